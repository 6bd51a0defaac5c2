/*
 * Generates triangle lists for simple solids and flat pieces in a unit box from -0.5 to 0.5 and
 * stretches them to the requested box as each vertex is stored. build() picks a generator, and the
 * generators work through Builder, whose vertex() is the one place that maps position and normal.
 * Triangles share no vertices, so neighbouring faces can keep different normals and paint.
 * shapeFor() stands apart and turns a mesh name into the shape to build.
 */
#include "platform/render/gl/MeshShapes.h"

#include <algorithm>
#include <cmath>

namespace lanesplit {

namespace {

constexpr float kPi = 3.14159265f;
constexpr Color kMarking{0.95f, 0.95f, 0.9f, 1.0f};
constexpr Color kSpoke{0.85f, 0.85f, 0.8f, 1.0f};
constexpr float kLaneWidth = 3.5f;      // m between lane markings
constexpr float kMarkingWidth = 0.15f;  // m
constexpr float kDashLength = 3.0f;     // m of paint, then twice that of gap

// Collects vertices for one box. The members are filled by position in braces, so their order
// matters to build() and wheel().
struct Builder {
    std::vector<ShapeVertex> out;
    Vector3 center;
    Vector3 size;

    Vector3 place(Vector3 unit) const { return center + Vector3::scale(unit, size); }
    // A unit normal transformed by the inverse scale stays perpendicular to the stretched surface.
    Vector3 normalOf(Vector3 unit) const {
        // The floor keeps a flat box from dividing by zero. A size of (2, 1, 1) turns the normal
        // (1, 1, 0) into (0.5, 1, 0) before it is normalised.
        const Vector3 n{unit.x / std::max(size.x, 1e-6f), unit.y / std::max(size.y, 1e-6f),
                        unit.z / std::max(size.z, 1e-6f)};
        return n.normalized();
    }
    void vertex(Vector3 unit, Vector3 unitNormal, Color paint = Color::clear(), float mix = 0.0f) {
        out.push_back({place(unit), normalOf(unitNormal), paint, mix});
    }
    // A quad a-b-c-d (unit coordinates) with one normal.
    void quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n, Color paint = Color::clear(), float mix = 0.0f) {
        // Two triangles that share the diagonal a-c, so the corners must be given in order around
        // the edge.
        for (Vector3 p : {a, b, c, a, c, d}) vertex(p, n, paint, mix);
    }
    // Each component of lo must lie below that of hi, since the normals are fixed per face and
    // would otherwise point inwards.
    void box(Vector3 lo, Vector3 hi, Color paint = Color::clear(), float mix = 0.0f) {
        const float x0 = lo.x, y0 = lo.y, z0 = lo.z, x1 = hi.x, y1 = hi.y, z1 = hi.z;
        quad({x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}, Vector3::right(), paint, mix);
        quad({x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}, Vector3::left(), paint, mix);
        quad({x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}, Vector3::up(), paint, mix);
        quad({x0, y0, z1}, {x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, Vector3::down(), paint, mix);
        quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, Vector3::forward(), paint, mix);
        quad({x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, Vector3::back(), paint, mix);
    }
    // A body of revolution about y: rings of (radius, height, normal radius, normal height).
    struct Ring {
        float r, y, nr, ny;
    };
    // Joins each ring to the next with a band of quads, so fewer than two rings give nothing. A
    // ring of radius 0 closes the end, where one triangle of each quad collapses to a line.
    void lathe(const std::vector<Ring>& rings, int segments) {
        for (std::size_t i = 0; i + 1 < rings.size(); ++i) {
            for (int s = 0; s < segments; ++s) {
                const float a0 = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
                const float a1 = 2.0f * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
                auto at = [&](const Ring& ring, float a) {
                    return Vector3{ring.r * std::cos(a), ring.y, ring.r * std::sin(a)};
                };
                auto normal = [&](const Ring& ring, float a) {
                    return Vector3{ring.nr * std::cos(a), ring.ny, ring.nr * std::sin(a)};
                };
                const Ring& lo = rings[i];
                const Ring& hi = rings[i + 1];
                const Vector3 p[4] = {at(lo, a0), at(lo, a1), at(hi, a1), at(hi, a0)};
                const Vector3 n[4] = {normal(lo, a0), normal(lo, a1), normal(hi, a1), normal(hi, a0)};
                // Normals are taken per corner, which shades the surface smoothly around the axis.
                for (int k : {0, 1, 2, 0, 2, 3}) vertex(p[k], n[k]);
            }
        }
    }
};

// Three separate lathes, so that the rims have one normal for the cap and another for the side and
// stay sharp. With 20 segments that makes 3 * 20 * 6 = 360 vertices.
void cylinder(Builder& b, int segments) {
    b.lathe({{0.0f, -0.5f, 0.0f, -1.0f}, {0.5f, -0.5f, 0.0f, -1.0f}}, segments);
    b.lathe({{0.5f, -0.5f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f, 0.0f}}, segments);
    b.lathe({{0.5f, 0.5f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f, 1.0f}}, segments);
}

void sphere(Builder& b, float capHeight, float straightHalf) {
    // Rings from the bottom pole to the top one; the caps take capHeight of the unit height each.
    std::vector<Builder::Ring> rings;
    constexpr int kSteps = 8;
    for (int i = 0; i <= kSteps; ++i) {
        const float a = -kPi / 2.0f + kPi * static_cast<float>(i) / kSteps;
        const float y = std::sin(a);
        // Moves the lower cap down and the upper one up by half the straight part. capHeight and
        // straightHalf must add up to 0.5 for the shape to fill the unit height.
        const float offset = a < 0.0f ? -straightHalf : straightHalf;
        // The middle step, 4 of 8, is the equator. With a straight part it becomes two rings, one
        // at each end of it, so a capsule has 10 rings where a sphere has 9.
        if (i == kSteps / 2 && straightHalf > 0.0f) {
            rings.push_back({0.5f, -straightHalf, 1.0f, 0.0f});
            rings.push_back({0.5f, straightHalf, 1.0f, 0.0f});
            continue;
        }
        rings.push_back({0.5f * std::cos(a), offset + capHeight * y, std::cos(a), y});
    }
    b.lathe(rings, 16);
}

void wheel(Builder& b) {
    // A cylinder about x: build about y, then swap axes (y -> x, x -> y).
    Builder tyre{{}, {}, {1.0f, 1.0f, 1.0f}};
    // Built at unit size, so the vertices come back in unit coordinates and b applies the real box
    // just once.
    cylinder(tyre, 20);
    for (ShapeVertex& v : tyre.out) {
        // Swapping two axes also reverses the winding; Renderer::draw() turns face culling off, so
        // both windings are drawn.
        b.vertex({v.position.y, v.position.x, v.position.z}, {v.normal.y, v.normal.x, v.normal.z});
    }
    // The spoke: a bar across both faces, standing just proud of them, and a hub.
    for (float side : {-1.0f, 1.0f}) {
        const float x0 = side * 0.5f;
        // On a wheel 0.2 m wide the spoke stands out by 0.02 * 0.2 m = 4 mm. On the negative side
        // x1 lies below x0, hence the min and max below.
        const float x1 = side * 0.52f;
        b.box({std::min(x0, x1), -0.45f, -0.06f}, {std::max(x0, x1), 0.45f, 0.06f}, kSpoke, 1.0f);
        // Hub and bar share their outer plane, but also their paint, so it does not show which of
        // them wins the depth test.
        b.box({std::min(x0, x1), -0.12f, -0.12f}, {std::max(x0, x1), 0.12f, 0.12f}, kSpoke, 1.0f);
    }
}

void roadTile(Builder& b) {
    b.quad({-0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, -0.5f}, Vector3::up());
    // Markings in metres: solid edges, dashed lines between lanes, lifted a centimetre.
    const float width = b.size.x;
    const float length = b.size.z;
    // stripe() divides by both, so a tile without area gets no markings.
    if (width <= 0.0f || length <= 0.0f) return;
    // A width of 7 m gives two lanes and one dashed line; anything under 5.25 m counts as one lane
    // and gets none.
    const int lanes = std::max(1, static_cast<int>(std::lround(width / kLaneWidth)));
    // Divided by the height because place() multiplies by it again: a tile 0.1 m high needs 0.1
    // units to rise 1 cm.
    const float lift = 0.01f / std::max(b.size.y, 1e-3f);
    auto stripe = [&](float xMetres, float z0Metres, float z1Metres) {
        const float x0 = (xMetres - kMarkingWidth / 2.0f) / width;
        const float x1 = (xMetres + kMarkingWidth / 2.0f) / width;
        const float z0 = z0Metres / length;
        const float z1 = z1Metres / length;
        b.quad({x0, lift, z0}, {x0, lift, z1}, {x1, lift, z1}, {x1, lift, z0}, Vector3::up(), kMarking, 1.0f);
    };
    const float half = width / 2.0f;
    // The line's centre lies 0.15 m inside the edge, so the paint runs from 0.075 to 0.225 m.
    stripe(-half + kMarkingWidth, -length / 2.0f, length / 2.0f);
    stripe(half - kMarkingWidth, -length / 2.0f, length / 2.0f);
    for (int lane = 1; lane < lanes; ++lane) {
        // The true width is shared out evenly, so 8 m makes two lanes of 4 m.
        const float x = -half + width * static_cast<float>(lane) / static_cast<float>(lanes);
        // One dash every 9 m from the tile's -z end. A 20 m tile starts them at -10, -1 and 8, and
        // the last is cut off at 10.
        for (float z = -length / 2.0f; z < length / 2.0f; z += 3.0f * kDashLength) {
            stripe(x, z, std::min(z + kDashLength, length / 2.0f));
        }
    }
}

void ramp(Builder& b) {
    const Vector3 a{-0.5f, -0.5f, -0.5f}, c{0.5f, -0.5f, -0.5f};  // low edge
    const Vector3 d{-0.5f, 0.5f, 0.5f}, e{0.5f, 0.5f, 0.5f};      // lip
    const Vector3 f{-0.5f, -0.5f, 0.5f}, g{0.5f, -0.5f, 0.5f};    // foot of the back face
    // Perpendicular to the slope of the unit cube; vertex() corrects it for the real size. A box
    // of (2, 1, 4) gives (0, 1, -0.25), which is perpendicular to the slope's direction (0, 1, 4).
    b.quad(a, d, e, c, Vector3{0.0f, 1.0f, -1.0f});               // riding surface
    b.quad(f, g, e, d, Vector3::forward());                       // back face
    b.quad(a, c, g, f, Vector3::down());
    for (Vector3 p : {a, f, d}) b.vertex(p, Vector3::left());
    for (Vector3 p : {c, e, g}) b.vertex(p, Vector3::right());
}

}  // namespace

MeshShapes::Shape MeshShapes::shapeFor(std::string_view meshName) {
    struct Named {
        std::string_view name;
        Shape shape;
    };
    static constexpr Named kNames[] = {
        {"box", Shape::Box},           {"cube", Shape::Box},        {"sphere", Shape::Sphere},
        {"cylinder", Shape::Cylinder}, {"capsule", Shape::Capsule}, {"wheel", Shape::Wheel},
        {"quad", Shape::Quad},         {"decal", Shape::Quad},      {"road_tile", Shape::RoadTile},
        {"tile", Shape::RoadTile},     {"ramp", Shape::Ramp},
    };
    // The whole name goes first, so "road_tile" matches as it stands. Without a "_" the search
    // yields npos, and npos + 1 wraps to 0, which tries the whole name again. A name ending in "_"
    // leaves an empty word and falls through to the box. Case matters.
    for (std::string_view name : {meshName, meshName.substr(meshName.find_last_of('_') + 1)}) {
        for (const Named& named : kNames) {
            if (named.name == name) return named.shape;
        }
    }
    return Shape::Box;
}

std::vector<ShapeVertex> MeshShapes::build(Shape shape, Vector3 center, Vector3 size) {
    Builder b{{}, center, size};
    switch (shape) {
        case Shape::Box:
            b.box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f});
            break;
        case Shape::Sphere:
            sphere(b, 0.5f, 0.0f);
            break;
        case Shape::Cylinder:
            cylinder(b, 20);
            break;
        case Shape::Capsule: {
            // Hemispheres as round as the width allows, a straight part between them.
            const float cap = std::min(0.5f, 0.5f * size.x / std::max(size.y, 1e-6f));
            // A box 0.5 wide and 2 high gives a cap of 0.125 and a straight half of 0.375; the cap
            // is then 0.25 m high, equal to the radius. Once the width reaches the height, the cap
            // is 0.5 and no straight part is left.
            sphere(b, cap, 0.5f - cap);
            break;
        }
        case Shape::Wheel:
            wheel(b);
            break;
        case Shape::Quad:
            b.quad({-0.5f, 0.0f, -0.5f}, {-0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, 0.5f}, {0.5f, 0.0f, -0.5f}, Vector3::up());
            break;
        case Shape::RoadTile:
            roadTile(b);
            break;
        case Shape::Ramp:
            ramp(b);
            break;
    }
    // A member is not moved out implicitly on return, so without std::move the vertices would be
    // copied.
    return std::move(b.out);
}

}  // namespace lanesplit
