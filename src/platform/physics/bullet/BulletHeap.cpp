#include "platform/physics/bullet/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LANESPLIT_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef LANESPLIT_ADDRESS_SANITIZER
#define LANESPLIT_ADDRESS_SANITIZER 0
#endif

namespace lanesplit {

namespace {

// Block sizes of the lists, bytes, header included; larger requests go straight to the heap.
constexpr std::size_t kClassSizes[] = {64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384};
constexpr int kClasses = static_cast<int>(sizeof(kClassSizes) / sizeof(kClassSizes[0]));
constexpr int kStraight = -1;  // the class of a block taken straight from the heap
// Marks a block made here, so a block Bullet had from the heap before install() is told apart.
constexpr std::uint64_t kMagic = 0x4c616e6553706c74ull;

// Kept in front of every block, 16 bytes so what follows keeps malloc's alignment.
struct alignas(16) Header {
    std::uint64_t magic;
    std::int64_t sizeClass;
};
static_assert(sizeof(Header) == 16);

struct FreeBlock {
    FreeBlock* next;
};

FreeBlock* freeLists[kClasses] = {};

int classFor(std::size_t bytes) {
    for (int i = 0; i < kClasses; ++i) {
        if (bytes <= kClassSizes[i]) return i;
    }
    return kStraight;
}

[[maybe_unused]] void* allocate(std::size_t size) {
    const int sizeClass = classFor(size + sizeof(Header));
    void* memory = nullptr;
    if (sizeClass != kStraight && freeLists[sizeClass]) {
        FreeBlock* block = freeLists[sizeClass];
        freeLists[sizeClass] = block->next;
        memory = block;
    } else {
        memory = std::malloc(sizeClass == kStraight ? size + sizeof(Header) : kClassSizes[sizeClass]);
        if (!memory) return nullptr;
    }
    auto* header = static_cast<Header*>(memory);
    header->magic = kMagic;
    header->sizeClass = sizeClass;
    return header + 1;
}

[[maybe_unused]] void release(void* pointer) {
    if (!pointer) return;
    Header* header = static_cast<Header*>(pointer) - 1;
    if (header->magic != kMagic || header->sizeClass < kStraight || header->sizeClass >= kClasses) {
        std::free(pointer);  // Bullet's own, from before install()
        return;
    }
    header->magic = 0;
    if (header->sizeClass == kStraight) {
        std::free(header);
        return;
    }
    auto* block = reinterpret_cast<FreeBlock*>(header);
    block->next = freeLists[header->sizeClass];
    freeLists[header->sizeClass] = block;
}

}  // namespace

void BulletHeap::install() {
#if defined(__SANITIZE_ADDRESS__) || LANESPLIT_ADDRESS_SANITIZER
    // The sanitizer watches Bullet's blocks one by one only while they come from the heap.
    return;
#else
    static const bool installed = [] {
        btAlignedAllocSetCustom(allocate, release);
        return true;
    }();
    (void)installed;
#endif
}

}  // namespace lanesplit
