#include "platform/physics/bullet/MeshRayGrid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace lanesplit {

namespace {

// Bullet's ray-triangle test takes a point up to 1e-4 of the triangle's heights outside an edge
// as on it, so a point it hits lies within 2e-4 of the longest edge of the triangle (near a sharp
// corner too, since the tolerance shrinks with the area). Cells list a triangle wherever it comes
// within five times that plus a millimetre, far beyond the rounding of either test.
constexpr double kEdgeReach = 1e-3;       // of the triangle's longest edge
constexpr double kReachSlack = 1e-3;      // m
constexpr float kFootprintSlack = 1e-3f;  // m round a ray's footprint, and this much of its coordinates
constexpr float kFootprintRelative = 1e-6f;
// Cells are about this fraction of the side of a square with the mean triangle's ground area:
// small enough that a cell lists a few triangles, large enough that a short ray meets one or two.
constexpr double kCellOfMeanSide = 0.35;
constexpr double kMinCellSize = 0.05;  // m
constexpr int kMaxCellsPerAxis = 2048;
constexpr long kMaxCellsPerLeaf = 64;  // cells in all per leaf of the tree, at most

struct Footprint {
    double x[3];
    double z[3];
    double reach;  // m
    double lowX, highX, lowZ, highZ;
};

// The x extent of the triangle's part within the band of z from `low` to `high`: the ends of its
// sides clipped to the band. False when the triangle misses the band.
bool extentInBand(const Footprint& t, double low, double high, double& fromX, double& toX) {
    fromX = std::numeric_limits<double>::max();
    toX = std::numeric_limits<double>::lowest();
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        double x0 = t.x[i], z0 = t.z[i], x1 = t.x[j], z1 = t.z[j];
        if (z0 > z1) {
            std::swap(x0, x1);
            std::swap(z0, z1);
        }
        if (z1 < low || z0 > high) continue;
        const double dz = z1 - z0;
        const double enter = dz > 0.0 && z0 < low ? (low - z0) / dz : 0.0;
        const double leave = dz > 0.0 && z1 > high ? (high - z0) / dz : 1.0;
        const double xa = x0 + (x1 - x0) * enter;
        const double xb = x0 + (x1 - x0) * leave;
        fromX = std::min({fromX, xa, xb});
        toX = std::max({toX, xa, xb});
    }
    return fromX <= toX;
}

}  // namespace

std::unique_ptr<MeshRayGrid> MeshRayGrid::build(btBvhTriangleMeshShape& shape) {
    btOptimizedBvh* tree = shape.getOptimizedBvh();
    if (!tree || !tree->isQuantized()) return nullptr;
    QuantizedNodeArray& nodes = tree->getQuantizedNodeArray();
    if (nodes.size() == 0) return nullptr;
    // The walk runs over the root's subtree, which its escape index spans; the array may hold
    // unused nodes after it.
    const int used = nodes[0].isLeafNode() ? 1 : nodes[0].getEscapeIndex();
    if (used <= 0 || used > nodes.size()) return nullptr;

    std::unique_ptr<MeshRayGrid> grid(new MeshRayGrid(*tree));
    btStridingMeshInterface& mesh = *shape.getMeshInterface();
    const btVector3& scaling = mesh.getScaling();
    std::vector<Footprint> footprints;
    for (int n = 0; n < used; ++n) {
        const btQuantizedBvhNode& node = nodes[n];
        if (!node.isLeafNode()) continue;
        Leaf leaf{};
        std::copy(node.m_quantizedAabbMin, node.m_quantizedAabbMin + 3, leaf.low);
        std::copy(node.m_quantizedAabbMax, node.m_quantizedAabbMax + 3, leaf.high);
        leaf.part = node.getPartId();
        leaf.triangle = node.getTriangleIndex();
        leaf.bounds[0] = tree->unQuantize(leaf.low);
        leaf.bounds[1] = tree->unQuantize(leaf.high);
        const unsigned char* vertexBase = nullptr;
        const unsigned char* indexBase = nullptr;
        int vertexCount = 0, stride = 0, indexStride = 0, faceCount = 0;
        PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
        mesh.getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, stride, &indexBase, indexStride,
                                              faceCount, indexType, leaf.part);
        const bool readable = vertexType == PHY_FLOAT && (indexType == PHY_INTEGER || indexType == PHY_SHORT) &&
                              leaf.triangle >= 0 && leaf.triangle < faceCount;
        if (readable) {
            // The corners as the tree's walk reads them for the ray test.
            const unsigned char* face = indexBase + static_cast<std::ptrdiff_t>(leaf.triangle) * indexStride;
            for (int j = 2; j >= 0; --j) {
                const int index = indexType == PHY_SHORT ? reinterpret_cast<const unsigned short*>(face)[j]
                                                         : reinterpret_cast<const unsigned int*>(face)[j];
                const float* v =
                    reinterpret_cast<const float*>(vertexBase + static_cast<std::ptrdiff_t>(index) * stride);
                leaf.corners[j] = btVector3(v[0] * scaling.getX(), v[1] * scaling.getY(), v[2] * scaling.getZ());
            }
        }
        mesh.unLockReadOnlyVertexBase(leaf.part);
        if (!readable) return nullptr;

        Footprint f{};
        double longest = 0.0;
        for (int j = 0; j < 3; ++j) {
            f.x[j] = leaf.corners[j].getX();
            f.z[j] = leaf.corners[j].getZ();
            longest = std::max(longest, static_cast<double>((leaf.corners[(j + 1) % 3] - leaf.corners[j]).length()));
        }
        if (!std::isfinite(longest)) return nullptr;
        f.reach = kEdgeReach * longest + kReachSlack;
        f.lowX = std::min({f.x[0], f.x[1], f.x[2]});
        f.highX = std::max({f.x[0], f.x[1], f.x[2]});
        f.lowZ = std::min({f.z[0], f.z[1], f.z[2]});
        f.highZ = std::max({f.z[0], f.z[1], f.z[2]});
        footprints.push_back(f);
        grid->leaves_.push_back(leaf);
    }
    if (footprints.empty()) return nullptr;

    double lowX = std::numeric_limits<double>::max(), lowZ = lowX;
    double highX = std::numeric_limits<double>::lowest(), highZ = highX;
    double area = 0.0;
    for (const Footprint& f : footprints) {
        lowX = std::min(lowX, f.lowX - f.reach);
        lowZ = std::min(lowZ, f.lowZ - f.reach);
        highX = std::max(highX, f.highX + f.reach);
        highZ = std::max(highZ, f.highZ + f.reach);
        area += 0.5 * std::abs((f.x[1] - f.x[0]) * (f.z[2] - f.z[0]) - (f.x[2] - f.x[0]) * (f.z[1] - f.z[0]));
    }
    const double spanX = highX - lowX;
    const double spanZ = highZ - lowZ;
    double cell = std::max(kMinCellSize, kCellOfMeanSide * std::sqrt(area / static_cast<double>(footprints.size())));
    cell = std::max({cell, spanX / kMaxCellsPerAxis, spanZ / kMaxCellsPerAxis});
    const double cellsWanted = (spanX / cell + 1.0) * (spanZ / cell + 1.0);
    const double cellsAllowed = static_cast<double>(kMaxCellsPerLeaf) * static_cast<double>(footprints.size());
    if (cellsWanted > cellsAllowed) cell *= std::sqrt(cellsWanted / cellsAllowed);
    grid->cellSize_ = static_cast<float>(cell);
    grid->originX_ = static_cast<float>(lowX);
    grid->originZ_ = static_cast<float>(lowZ);
    grid->columns_ = std::max(1, static_cast<int>(std::ceil(spanX / grid->cellSize_)));
    grid->rows_ = std::max(1, static_cast<int>(std::ceil(spanZ / grid->cellSize_)));

    // Two passes: count each cell's leaves, then list them; leaves go in the walk's order, so
    // every cell's list is ascending.
    const double size = grid->cellSize_;
    const double originX = grid->originX_;
    const double originZ = grid->originZ_;
    // A triangle is listed in every cell it comes within its reach of: row by row, the cells
    // that the triangle's part in the row's band (grown by the reach) spans, grown by the reach.
    auto forCells = [&](const Footprint& f, auto&& visit) {
        const int fromZ =
            std::clamp(static_cast<int>(std::floor((f.lowZ - f.reach - originZ) / size)), 0, grid->rows_ - 1);
        const int toZ =
            std::clamp(static_cast<int>(std::floor((f.highZ + f.reach - originZ) / size)), 0, grid->rows_ - 1);
        for (int z = fromZ; z <= toZ; ++z) {
            const double bandLow = originZ + z * size - f.reach;
            double lowX = 0.0, highX = 0.0;
            if (!extentInBand(f, bandLow, bandLow + size + 2.0 * f.reach, lowX, highX)) continue;
            const int fromX =
                std::clamp(static_cast<int>(std::floor((lowX - f.reach - originX) / size)), 0, grid->columns_ - 1);
            const int toX =
                std::clamp(static_cast<int>(std::floor((highX + f.reach - originX) / size)), 0, grid->columns_ - 1);
            for (int x = fromX; x <= toX; ++x) visit(z * grid->columns_ + x);
        }
    };
    const std::size_t cells = static_cast<std::size_t>(grid->columns_) * static_cast<std::size_t>(grid->rows_);
    grid->cellStart_.assign(cells + 1, 0);
    for (const Footprint& f : footprints) forCells(f, [&](int c) { ++grid->cellStart_[c + 1]; });
    for (std::size_t c = 0; c < cells; ++c) grid->cellStart_[c + 1] += grid->cellStart_[c];
    grid->entries_.resize(static_cast<std::size_t>(grid->cellStart_[cells]));
    std::vector<int> filled(grid->cellStart_.begin(), grid->cellStart_.end() - 1);
    for (std::size_t i = 0; i < footprints.size(); ++i) {
        forCells(footprints[i], [&](int c) { grid->entries_[filled[c]++] = static_cast<int>(i); });
    }
    return grid;
}

bool MeshRayGrid::raycast(const btVector3& from, const btVector3& to, btTriangleCallback& callback) const {
    const float slack = kFootprintSlack + kFootprintRelative * std::max({std::abs(from.getX()), std::abs(from.getZ()),
                                                                         std::abs(to.getX()), std::abs(to.getZ())});
    const float lowX = (std::min(from.getX(), to.getX()) - slack - originX_) / cellSize_;
    const float highX = (std::max(from.getX(), to.getX()) + slack - originX_) / cellSize_;
    const float lowZ = (std::min(from.getZ(), to.getZ()) - slack - originZ_) / cellSize_;
    const float highZ = (std::max(from.getZ(), to.getZ()) + slack - originZ_) / cellSize_;
    if (!(lowX <= highX && lowZ <= highZ)) return false;  // not a number
    // Off the grid: no triangle comes near enough to be hit.
    if (highX < 0.0f || highZ < 0.0f || lowX >= static_cast<float>(columns_) || lowZ >= static_cast<float>(rows_)) {
        return true;
    }
    const int fromX = static_cast<int>(std::max(lowX, 0.0f));
    const int toX = static_cast<int>(std::min(highX, static_cast<float>(columns_ - 1)));
    const int fromZ = static_cast<int>(std::max(lowZ, 0.0f));
    const int toZ = static_cast<int>(std::min(highZ, static_cast<float>(rows_ - 1)));
    if ((toX - fromX + 1) * (toZ - fromZ + 1) > kMaxCells) return false;

    // The tree walk's own ray set-up and leaf test (a box of quantized bounds round the ray, then
    // the ray against the leaf's bounds), so a leaf passes here exactly when it passes there.
    btVector3 direction = to - from;
    direction.safeNormalize();
    const btScalar lambdaMax = direction.dot(to - from);
    btVector3 inverse;
    unsigned int signs[3];
    for (int axis = 0; axis < 3; ++axis) {
        inverse[axis] = direction[axis] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / direction[axis];
        signs[axis] = inverse[axis] < 0.0;
    }
    btVector3 rayLow = from;
    btVector3 rayHigh = from;
    rayLow.setMin(to);
    rayHigh.setMax(to);
    unsigned short queryLow[3];
    unsigned short queryHigh[3];
    tree_.quantizeWithClamp(queryLow, rayLow, 0);
    tree_.quantizeWithClamp(queryHigh, rayHigh, 1);

    if (fromX == toX && fromZ == toZ) {
        const int c = fromZ * columns_ + fromX;
        for (int e = cellStart_[c]; e < cellStart_[c + 1]; ++e) {
            offer(leaves_[static_cast<std::size_t>(entries_[e])], queryLow, queryHigh, from, inverse, signs, lambdaMax,
                  callback);
        }
        return true;
    }
    // The cells' lists merged in ascending order, each leaf once.
    std::array<const int*, kMaxCells> next{};
    std::array<const int*, kMaxCells> end{};
    int lists = 0;
    for (int z = fromZ; z <= toZ; ++z) {
        for (int x = fromX; x <= toX; ++x) {
            const int c = z * columns_ + x;
            next[lists] = entries_.data() + cellStart_[c];
            end[lists] = entries_.data() + cellStart_[c + 1];
            ++lists;
        }
    }
    int last = -1;
    for (;;) {
        int index = std::numeric_limits<int>::max();
        for (int l = 0; l < lists; ++l) {
            while (next[l] != end[l] && *next[l] <= last) ++next[l];
            if (next[l] != end[l]) index = std::min(index, *next[l]);
        }
        if (index == std::numeric_limits<int>::max()) break;
        last = index;
        offer(leaves_[static_cast<std::size_t>(index)], queryLow, queryHigh, from, inverse, signs, lambdaMax, callback);
    }
    return true;
}

void MeshRayGrid::offer(const Leaf& leaf, const unsigned short* queryLow, const unsigned short* queryHigh,
                        const btVector3& from, const btVector3& inverse, const unsigned int* signs, btScalar lambdaMax,
                        btTriangleCallback& callback) const {
    if (!testQuantizedAabbAgainstQuantizedAabb(queryLow, queryHigh, leaf.low, leaf.high)) return;
    btScalar param = 1.0;
    if (!btRayAabb2(from, inverse, signs, leaf.bounds, param, 0.0f, lambdaMax)) return;
    btVector3 corners[3] = {leaf.corners[0], leaf.corners[1], leaf.corners[2]};
    callback.processTriangle(corners, leaf.part, leaf.triangle);
}

}  // namespace lanesplit
