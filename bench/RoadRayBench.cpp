// Wheel rays against the highway's road tiles: Bullet's own walk of each tile's triangle tree beside
// the physics layer's grid over the same tile, on the same rays; and the same rays cast through
// the physics world (its broadphase, then the grid). A wheel ray is short (0.65 m) and nearly
// vertical, from 0.35 m above the road; rays fall anywhere on the road, on its bends as often as
// their share of the road.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/bullet/MeshRayGrid.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {
namespace {

constexpr float kAbove = 0.35f;   // m: ray start above the road
constexpr float kLength = 0.65f;  // m
constexpr float kTilt = 0.1f;     // most sideways component of the ray's direction per unit down
constexpr int kRays = 4096;

// Keeps the nearest hit, as the world's ray callback does.
struct Nearest : btTriangleRaycastCallback {
    Nearest(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
    btScalar reportHit(const btVector3&, btScalar fraction, int, int triangle) override {
        nearest = triangle;
        return fraction;
    }
    int nearest = -1;
};

struct Tile {
    std::unique_ptr<btTriangleMesh> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    std::unique_ptr<MeshRayGrid> grid;
};

struct Ray {
    int tile;
    btVector3 from;  // tile frame; the road lies in the world frame's axes there
    btVector3 to;
    Vector3 origin;  // world
    Vector3 direction;
};

// The highway's road tiles as the physics layer builds them, and rays on them.
struct Road {
    Road() {
        registerBuiltInScenes(engine.scenes());
        engine.loadSceneNow("highway");
        std::mt19937 random(3);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<std::pair<const MeshCollider*, Vector3>> colliders;
        for (const auto& object : engine.scene().objects()) {
            const MeshCollider* collider = object->getComponent<MeshCollider>();
            if (!collider) continue;
            Tile tile;
            tile.mesh = std::make_unique<btTriangleMesh>();
            const auto& v = collider->vertices();
            const auto& t = collider->triangles();
            for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
                auto bt = [&](int k) { return btVector3(v[k].x, v[k].y, v[k].z); };
                tile.mesh->addTriangle(bt(t[i]), bt(t[i + 1]), bt(t[i + 2]));
            }
            tile.shape = std::make_unique<btBvhTriangleMeshShape>(tile.mesh.get(), true);
            tile.grid = MeshRayGrid::build(*tile.shape);
            tiles.push_back(std::move(tile));
            colliders.emplace_back(collider, collider->transform().position());
        }
        for (int n = 0; n < kRays; ++n) {
            // A point on a random triangle of a random tile, weighted by the tiles' triangles.
            const int tileIndex = static_cast<int>(unit(random) * float(tiles.size())) % int(tiles.size());
            const MeshCollider& collider = *colliders[tileIndex].first;
            const auto& v = collider.vertices();
            const auto& t = collider.triangles();
            const std::size_t faces = t.size() / 3;
            const std::size_t face = 3 * (static_cast<std::size_t>(unit(random) * static_cast<float>(faces)) % faces);
            float a = unit(random), b = unit(random);
            if (a + b > 1.0f) a = 1.0f - a, b = 1.0f - b;
            const Vector3 on = v[t[face]] + (v[t[face + 1]] - v[t[face]]) * a + (v[t[face + 2]] - v[t[face]]) * b;
            const Vector3 down =
                Vector3{kTilt * (2.0f * unit(random) - 1.0f), -1.0f, kTilt * (2.0f * unit(random) - 1.0f)}.normalized();
            const Vector3 from = on - down * kAbove;
            const Vector3 to = from + down * kLength;
            const Vector3 offset = colliders[tileIndex].second;
            rays.push_back(
                {tileIndex, btVector3(from.x, from.y, from.z), btVector3(to.x, to.y, to.z), from + offset, down});
        }
    }
    Engine engine;
    std::vector<Tile> tiles;
    std::vector<Ray> rays;
};

Road& road() {
    static Road instance;
    return instance;
}

void BM_RoadRayBulletTree(benchmark::State& state) {
    Road& r = road();
    std::size_t n = 0;
    for (auto _ : state) {
        const Ray& ray = r.rays[n++ % r.rays.size()];
        Nearest hit(ray.from, ray.to);
        r.tiles[ray.tile].shape->performRaycast(&hit, ray.from, ray.to);
        benchmark::DoNotOptimize(hit.nearest);
    }
    state.counters["tiles"] = double(r.tiles.size());
}
BENCHMARK(BM_RoadRayBulletTree);

void BM_RoadRayGrid(benchmark::State& state) {
    Road& r = road();
    std::size_t n = 0, taken = 0, hits = 0;
    for (auto _ : state) {
        const Ray& ray = r.rays[n++ % r.rays.size()];
        Nearest hit(ray.from, ray.to);
        if (r.tiles[ray.tile].grid->raycast(ray.from, ray.to, hit)) ++taken;
        hits += hit.nearest >= 0;
        benchmark::DoNotOptimize(hit.nearest);
    }
    state.counters["taken"] = double(taken) / double(n);
    state.counters["hit"] = double(hits) / double(n);
    long cells = 0, entries = 0;
    for (const Tile& tile : r.tiles) {
        cells += long(tile.grid->columns()) * tile.grid->rows();
        entries += tile.grid->entries();
    }
    state.counters["triangles_per_cell"] = double(entries) / double(cells);
}
BENCHMARK(BM_RoadRayGrid);

// The grids of all the road's tiles, made as the physics layer makes them when the scene loads.
void BM_RoadGridBuild(benchmark::State& state) {
    Road& r = road();
    for (auto _ : state) {
        for (Tile& tile : r.tiles) benchmark::DoNotOptimize(MeshRayGrid::build(*tile.shape));
    }
}
BENCHMARK(BM_RoadGridBuild)->Unit(benchmark::kMillisecond);

// Through the world: the broadphase walk to the tile, then the grid (the wheel rays' whole query).
void BM_RoadRayWorld(benchmark::State& state) {
    Road& r = road();
    Physics& physics = r.engine.service<Physics>();
    std::size_t n = 0;
    for (auto _ : state) {
        const Ray& ray = r.rays[n++ % r.rays.size()];
        RaycastHit hit;
        benchmark::DoNotOptimize(physics.raycast(ray.origin, ray.direction, hit, kLength));
    }
}
BENCHMARK(BM_RoadRayWorld);

}  // namespace
}  // namespace lanesplit

BENCHMARK_MAIN();
