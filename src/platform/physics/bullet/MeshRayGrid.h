#pragma once

// A grid over a static triangle mesh's triangles in its ground plane (the mesh frame's x and z),
// so a short ray finds the few triangles under it without walking the mesh's tree. Private to the
// physics layer.

#include <btBulletCollisionCommon.h>

#include <memory>
#include <vector>

namespace lanesplit {

class MeshRayGrid {
public:
    // Rays whose ground-plane footprint covers more cells than this go to the mesh's own tree.
    static constexpr int kMaxCells = 4;

    // Built from the leaves of the shape's quantized tree; none when the shape has no such tree.
    static std::unique_ptr<MeshRayGrid> build(btBvhTriangleMeshShape& shape);

    // Hands `callback` the triangles the tree's own ray walk would hand it and that the ray can
    // hit, in the walk's order, so the nearest hit and its ties come out exactly as the tree's.
    // The ray is in the mesh's frame. False (nothing handed) when the ray's footprint covers more
    // than kMaxCells cells: the caller walks the tree.
    bool raycast(const btVector3& from, const btVector3& to, btTriangleCallback& callback) const;

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    float cellSize() const { return cellSize_; }
    // Triangles listed in all cells together.
    int entries() const { return static_cast<int>(entries_.size()); }

private:
    // One leaf of the tree, in the walk's order, with its triangle as the walk reads it.
    struct Leaf {
        unsigned short low[3];
        unsigned short high[3];
        int part;
        int triangle;
        btVector3 bounds[2];  // the quantized bounds as the walk unquantizes them
        btVector3 corners[3];
    };

    explicit MeshRayGrid(const btQuantizedBvh& tree) : tree_(tree) {}
    // The walk's test of one leaf, then the triangle to `callback` if the leaf passes.
    void offer(const Leaf& leaf, const unsigned short* queryLow, const unsigned short* queryHigh, const btVector3& from,
               const btVector3& inverse, const unsigned int* signs, btScalar lambdaMax,
               btTriangleCallback& callback) const;

    const btQuantizedBvh& tree_;
    std::vector<Leaf> leaves_;
    float originX_ = 0.0f;  // m, mesh frame: the grid's lowest corner
    float originZ_ = 0.0f;
    float cellSize_ = 1.0f;  // m
    int columns_ = 0;        // cells along x
    int rows_ = 0;           // cells along z
    // Cell c lists leaves entries_[cellStart_[c]] to entries_[cellStart_[c + 1]], in ascending order.
    std::vector<int> cellStart_;
    std::vector<int> entries_;
};

}  // namespace lanesplit
