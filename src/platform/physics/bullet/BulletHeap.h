#pragma once

// Where Bullet takes its memory from: free lists by block size, filled from the heap on first
// need and reused after, so the pair caches and collision algorithms Bullet makes and drops as
// bodies come near each other cost no heap call once the lists hold enough blocks. Blocks go
// back to the lists, never to the heap. Private to the physics layer.

namespace lanesplit {

class BulletHeap {
public:
    // Hands Bullet's allocation to the free lists; the first call does it, later ones nothing.
    // Blocks Bullet took from the heap before are still given back to the heap.
    static void install();
};

}  // namespace lanesplit
