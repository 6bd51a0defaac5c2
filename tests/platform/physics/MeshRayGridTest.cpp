// The mesh ray grid against Bullet's own ray walk of the same mesh: over many rays, the same
// triangles report hits, in the same order, with bit-identical fractions and normals.

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <ostream>
#include <random>
#include <vector>

#include "platform/physics/bullet/MeshRayGrid.h"

namespace lanesplit {
namespace {

struct Report {
    int part;
    int triangle;
    float fraction;
    float normal[3];
};

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Records every hit the ray test reports, and keeps the nearest as Bullet's callers do.
struct Recorder : btTriangleRaycastCallback {
    Recorder(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    btScalar reportHit(const btVector3& normal, btScalar fraction, int part, int triangle) override {
        reports.push_back({part, triangle, fraction, {normal.getX(), normal.getY(), normal.getZ()}});
        return fraction;
    }
    std::vector<Report> reports;
};

// A road strip as the scenes lay it: quads between two edge polylines, 1 m apart along a
// centre line that bends (radius in metres; 0 is straight) and rises, each quad split in two.
std::unique_ptr<btTriangleMesh> strip(float heading, float radius, float width, int quads, float rise) {
    auto mesh = std::make_unique<btTriangleMesh>();
    btVector3 at(3.0f, 0.2f, -7.0f);
    std::vector<btVector3> left, right;
    for (int i = 0; i <= quads; ++i) {
        const btVector3 forward(std::sin(heading), 0.0f, std::cos(heading));
        const btVector3 across(std::cos(heading), 0.0f, -std::sin(heading));
        left.push_back(at - across * (width / 2.0f));
        right.push_back(at + across * (width / 2.0f));
        at += forward + btVector3(0.0f, rise, 0.0f);
        if (radius > 0.0f) heading += 1.0f / radius;
    }
    for (int i = 0; i < quads; ++i) {
        mesh->addTriangle(left[i], left[i + 1], right[i]);
        mesh->addTriangle(right[i], left[i + 1], right[i + 1]);
    }
    return mesh;
}

// Uneven ground: a height field of random heights, with a few vertical walls standing on it.
std::unique_ptr<btTriangleMesh> bumps(std::mt19937& random) {
    auto mesh = std::make_unique<btTriangleMesh>();
    std::uniform_real_distribution<float> height(-0.5f, 0.5f);
    constexpr int kSide = 12;
    std::vector<float> h(static_cast<std::size_t>(kSide + 1) * (kSide + 1));
    for (float& value : h) value = height(random);
    auto point = [&](int x, int z) { return btVector3(1.5f * x, h[z * (kSide + 1) + x], 1.5f * z); };
    for (int z = 0; z < kSide; ++z) {
        for (int x = 0; x < kSide; ++x) {
            mesh->addTriangle(point(x, z), point(x, z + 1), point(x + 1, z));
            mesh->addTriangle(point(x + 1, z), point(x, z + 1), point(x + 1, z + 1));
        }
    }
    for (int wall = 0; wall < 4; ++wall) {
        const btVector3 a(2.0f + 3.0f * wall, -1.0f, 4.0f), b(4.0f + 3.0f * wall, -1.0f, 7.0f);
        const btVector3 up(0.0f, 2.0f, 0.0f);
        mesh->addTriangle(a, b, a + up);
        mesh->addTriangle(b, b + up, a + up);
    }
    return mesh;
}

// How many of the mesh's triangles the ray hits, each tested on its own.
int trianglesHitAlone(btTriangleMesh& mesh, const btVector3& from, const btVector3& to) {
    struct Each : btInternalTriangleIndexCallback {
        Each(const btVector3& from, const btVector3& to) : from(from), to(to) {}
        void internalProcessTriangleIndex(btVector3* triangle, int part, int index) override {
            Recorder alone(from, to);
            alone.processTriangle(triangle, part, index);
            count += alone.reports.empty() ? 0 : 1;
        }
        btVector3 from, to;
        int count = 0;
    } each(from, to);
    const btVector3 huge(1e6f, 1e6f, 1e6f);
    mesh.InternalProcessAllTriangles(&each, -huge, huge);
    return each.count;
}

struct Case {
    const char* name;
    std::unique_ptr<btTriangleMesh> (*make)(std::mt19937&);
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class MeshRayGridTest : public testing::TestWithParam<Case> {};

TEST_P(MeshRayGridTest, HitsAsBulletsOwnWalk) {
    std::mt19937 random(7);
    std::unique_ptr<btTriangleMesh> mesh = GetParam().make(random);
    btBvhTriangleMeshShape shape(mesh.get(), true);
    std::unique_ptr<MeshRayGrid> grid = MeshRayGrid::build(shape);
    ASSERT_TRUE(grid);

    btVector3 low, high;
    shape.getAabb(btTransform::getIdentity(), low, high);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_real_distribution<float> tilt(-0.15f, 0.15f);
    const int triangles = mesh->getNumTriangles();
    int taken = 0, hits = 0, ties = 0;
    constexpr int kRays = 6000;
    for (int n = 0; n < kRays; ++n) {
        btVector3 target;
        if (n % 3 == 0) {
            // On a random triangle's edge or corner, where neighbours share the hit.
            const int t = static_cast<int>(unit(random) * triangles) % triangles;
            const unsigned char* vertices;
            const unsigned char* indices;
            int count, stride, indexStride, faces;
            PHY_ScalarType type, indexType;
            mesh->getLockedReadOnlyVertexIndexBase(&vertices, count, type, stride, &indices, indexStride, faces,
                                                   indexType, 0);
            const auto* face = reinterpret_cast<const unsigned int*>(indices + std::ptrdiff_t{t} * indexStride);
            auto corner = [&](int j) {
                const float* v = reinterpret_cast<const float*>(vertices + std::ptrdiff_t{face[j]} * stride);
                return btVector3(v[0], v[1], v[2]);
            };
            const float along = n % 2 == 0 ? 0.0f : unit(random);
            target = corner(n % 3) + (corner((n + 1) % 3) - corner(n % 3)) * along;
            mesh->unLockReadOnlyVertexBase(0);
        } else {
            target = btVector3(low.getX() - 1.0f + unit(random) * (high.getX() - low.getX() + 2.0f), 0.0f,
                               low.getZ() - 1.0f + unit(random) * (high.getZ() - low.getZ() + 2.0f));
            target.setY(low.getY() + unit(random) * (high.getY() - low.getY()));
        }
        // Mostly wheel rays (short, nearly down, from above), some rising, some long and slanted.
        btVector3 from, to;
        if (n % 10 == 9) {
            from = target + btVector3(tilt(random) * 40.0f, 3.0f, tilt(random) * 40.0f);
            to = target - (from - target);
        } else {
            const btVector3 down(tilt(random), -1.0f, tilt(random));
            from = target - down * (0.2f + unit(random) * 0.5f);
            to = target + down * (0.05f + unit(random) * 0.3f);
            if (n % 7 == 3) std::swap(from, to);
        }

        Recorder bullet(from, to);
        shape.performRaycast(&bullet, from, to);
        Recorder ours(from, to);
        if (!grid->raycast(from, to, ours)) continue;
        ++taken;
        hits += bullet.reports.empty() ? 0 : 1;
        if (n % 3 == 0 && !bullet.reports.empty()) ties += trianglesHitAlone(*mesh, from, to) > 1 ? 1 : 0;
        ASSERT_EQ(ours.reports.size(), bullet.reports.size()) << "ray " << n;
        for (std::size_t i = 0; i < bullet.reports.size(); ++i) {
            const Report& a = bullet.reports[i];
            const Report& b = ours.reports[i];
            EXPECT_EQ(a.triangle, b.triangle) << "ray " << n;
            EXPECT_TRUE(sameBits(a.fraction, b.fraction)) << "ray " << n;
            for (int k = 0; k < 3; ++k) EXPECT_TRUE(sameBits(a.normal[k], b.normal[k])) << "ray " << n;
        }
        EXPECT_TRUE(sameBits(bullet.m_hitFraction, ours.m_hitFraction)) << "ray " << n;
    }
    // The grid takes every short ray; many rays hit, and many of those on an edge or corner that
    // two or more triangles share.
    EXPECT_GT(taken, kRays * 85 / 100);
    EXPECT_GT(hits, kRays / 3);
    EXPECT_GT(ties, kRays / 50);
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, MeshRayGridTest,
    testing::Values(Case{"StraightRoad", [](std::mt19937&) { return strip(0.0f, 0.0f, 25.0f, 25, 0.0f); }},
                    Case{"DiagonalBend", [](std::mt19937&) { return strip(0.7f, 60.0f, 25.0f, 25, 0.0f); }},
                    Case{"RisingBend", [](std::mt19937&) { return strip(2.0f, 40.0f, 8.0f, 40, 0.05f); }},
                    Case{"UnevenGroundAndWalls", [](std::mt19937& random) { return bumps(random); }}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lanesplit
