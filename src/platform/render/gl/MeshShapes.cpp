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

// Parts of composite shapes: a unit shape (standing along y, filling -0.5..0.5) turned to lie along
// `axis` (0 x, 1 y, 2 z), fitted to a box of `size` around `at` in the outer shape's unit box, and
// painted (mix 0 keeps the material's colour).
enum Axis { kAlongX = 0, kAlongY = 1, kAlongZ = 2 };

Vector3 turned(Vector3 p, int axis) {
    if (axis == kAlongX) return {p.y, p.x, p.z};
    if (axis == kAlongZ) return {p.x, p.z, p.y};
    return p;
}

void place(Builder& b, const std::vector<ShapeVertex>& unit, Vector3 at, Vector3 size, int axis, Color paint,
           float mix) {
    for (const ShapeVertex& v : unit) {
        const Vector3 p = turned(v.position, axis);
        const Vector3 n = turned(v.normal, axis);
        const Vector3 scaled{n.x / std::max(size.x, 1e-6f), n.y / std::max(size.y, 1e-6f),
                             n.z / std::max(size.z, 1e-6f)};
        b.vertex(at + Vector3::scale(p, size), scaled.normalized(), v.paintMix > 0.0f ? v.paint : paint,
                 v.paintMix > 0.0f ? v.paintMix : mix);
    }
}

std::vector<ShapeVertex> unitOf(void (*make)(Builder&)) {
    Builder unit{{}, {}, {1.0f, 1.0f, 1.0f}};
    make(unit);
    return std::move(unit.out);
}

void unitCylinder(Builder& b) { cylinder(b, 12); }
void unitSphere(Builder& b) { sphere(b, 0.5f, 0.0f); }
void unitBox(Builder& b) { b.box({-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}); }

// A part from its low and high corners in the outer unit box.
void partBox(Builder& b, Vector3 lo, Vector3 hi, Color paint = Color::clear(), float mix = 0.0f) {
    static const std::vector<ShapeVertex> kUnit = unitOf(unitBox);
    place(b, kUnit, (lo + hi) * 0.5f, hi - lo, kAlongY, paint, mix);
}
void partCylinder(Builder& b, Vector3 at, Vector3 size, int axis, Color paint = Color::clear(), float mix = 0.0f) {
    static const std::vector<ShapeVertex> kUnit = unitOf(unitCylinder);
    place(b, kUnit, at, size, axis, paint, mix);
}
void partSphere(Builder& b, Vector3 at, Vector3 size, Color paint = Color::clear(), float mix = 0.0f) {
    static const std::vector<ShapeVertex> kUnit = unitOf(unitSphere);
    place(b, kUnit, at, size, kAlongY, paint, mix);
}

// Painted colours of the vehicles' fixed parts, 0..1 per channel.
constexpr Color kRubber{0.06f, 0.06f, 0.07f, 1.0f};
constexpr Color kRim{0.72f, 0.73f, 0.75f, 1.0f};
constexpr Color kEngine{0.22f, 0.22f, 0.24f, 1.0f};
constexpr Color kChrome{0.8f, 0.8f, 0.82f, 1.0f};
constexpr Color kSeat{0.07f, 0.07f, 0.08f, 1.0f};
constexpr Color kHeadlamp{1.0f, 0.97f, 0.8f, 1.0f};
constexpr Color kTailLamp{0.85f, 0.05f, 0.05f, 1.0f};
constexpr Color kGlass{0.12f, 0.16f, 0.2f, 1.0f};
constexpr Color kVisor{0.05f, 0.06f, 0.08f, 1.0f};

// A wheel about x: a tyre with rounded shoulders in the material's colour (a wheel's own material
// shows its brake), a light rim with five spokes so its spin shows, and a hub.
void wheel(Builder& b) {
    // The tyre's cross-section about y (then turned to x): inner edge, shoulders, tread.
    Builder tyre{{}, {}, {1.0f, 1.0f, 1.0f}};
    tyre.lathe({{0.36f, -0.5f, 0.0f, -1.0f},
                {0.45f, -0.5f, 0.3f, -1.0f},
                {0.5f, -0.3f, 1.0f, -0.3f},
                {0.5f, 0.3f, 1.0f, 0.3f},
                {0.45f, 0.5f, 0.3f, 1.0f},
                {0.36f, 0.5f, 0.0f, 1.0f}},
               20);
    place(b, tyre.out, {}, {1.0f, 1.0f, 1.0f}, kAlongX, Color::clear(), 0.0f);
    // The rim: a band inside the tyre, its faces set in a little, spokes and hub between them.
    Builder rim{{}, {}, {1.0f, 1.0f, 1.0f}};
    rim.lathe({{0.36f, -0.4f, -1.0f, 0.0f}, {0.36f, 0.4f, -1.0f, 0.0f}}, 20);
    place(b, rim.out, {}, {1.0f, 1.0f, 1.0f}, kAlongX, kRim, 1.0f);
    for (int spoke = 0; spoke < 5; ++spoke) {
        const float a = 2.0f * kPi * static_cast<float>(spoke) / 5.0f;
        const float c = std::cos(a);
        const float s = std::sin(a);
        // A spoke from the hub to the rim, a box turned about x by the angle.
        for (const ShapeVertex& v : unitOf(unitBox)) {
            const Vector3 p{v.position.x * 0.3f, 0.08f + (v.position.y + 0.5f) * 0.3f, v.position.z * 0.07f};
            const Vector3 n{v.normal.x / 0.3f, v.normal.y / 0.3f, v.normal.z / 0.07f};
            b.vertex({p.x, p.y * c - p.z * s, p.y * s + p.z * c}, {n.x, n.y * c - n.z * s, n.y * s + n.z * c}, kSpoke,
                     1.0f);
        }
    }
    partCylinder(b, {}, {0.5f, 0.2f, 0.2f}, kAlongX, kChrome, 1.0f);
}

// A motorbike's bodywork in its box (x across, y up, z forward): tank and fairing in the
// material's colour (the paint), a dark seat behind the tank, the engine low in the middle, frame
// rails, an exhaust along the right side, a headlamp at the front and a tail lamp at the back.
void motorbikeBody(Builder& b) {
    partSphere(b, {0.0f, 0.18f, 0.12f}, {0.75f, 0.42f, 0.46f});                             // tank
    partBox(b, {-0.42f, 0.0f, 0.3f}, {0.42f, 0.48f, 0.47f});                                // fairing
    partBox(b, {-0.12f, 0.3f, 0.34f}, {0.12f, 0.5f, 0.42f}, kGlass, 1.0f);                  // screen
    partBox(b, {-0.32f, 0.1f, -0.42f}, {0.32f, 0.3f, -0.05f}, kSeat, 1.0f);                 // seat
    partBox(b, {-0.22f, 0.05f, -0.48f}, {0.22f, 0.28f, -0.38f});                            // tail
    partBox(b, {-0.12f, 0.1f, -0.5f}, {0.12f, 0.2f, -0.47f}, kTailLamp, 1.0f);              // tail lamp
    partCylinder(b, {0.0f, 0.26f, 0.48f}, {0.34f, 0.2f, 0.04f}, kAlongZ, kHeadlamp, 1.0f);  // headlamp
    partBox(b, {-0.38f, -0.5f, -0.12f}, {0.38f, 0.02f, 0.3f}, kEngine, 1.0f);               // engine
    partCylinder(b, {0.0f, -0.32f, 0.0f}, {0.9f, 0.28f, 0.28f}, kAlongX, kEngine, 1.0f);    // crankcase
    for (float side : {-1.0f, 1.0f}) {
        partBox(b, {side * 0.34f - 0.05f, -0.05f, -0.3f}, {side * 0.34f + 0.05f, 0.1f, 0.35f}, kEngine, 1.0f);
    }
    partCylinder(b, {0.4f, -0.36f, -0.25f}, {0.16f, 0.16f, 0.5f}, kAlongZ, kChrome, 1.0f);   // exhaust pipe
    partCylinder(b, {0.39f, -0.3f, -0.42f}, {0.22f, 0.22f, 0.16f}, kAlongZ, kEngine, 1.0f);  // silencer end
}

// Twin fork legs standing along y at the box's sides.
void fork(Builder& b) {
    for (float side : {-1.0f, 1.0f}) partCylinder(b, {side * 0.4f, 0.0f, 0.0f}, {0.2f, 1.0f, 1.0f}, kAlongY);
}

// A swing arm: two arms along z at the box's sides and a cross tube at the pivot.
void swingArm(Builder& b) {
    for (float side : {-1.0f, 1.0f})
        partBox(b, {side * 0.38f - 0.12f, -0.5f, -0.5f}, {side * 0.38f + 0.12f, 0.5f, 0.5f});
    partCylinder(b, {0.0f, 0.0f, 0.45f}, {1.0f, 0.6f, 0.1f}, kAlongX);
}

// A handlebar across x with dark grips at its ends.
void handlebar(Builder& b) {
    partCylinder(b, {}, {0.7f, 1.0f, 1.0f}, kAlongX);
    for (float side : {-1.0f, 1.0f})
        partCylinder(b, {side * 0.42f, 0.0f, 0.0f}, {0.16f, 1.0f, 1.0f}, kAlongX, kSeat, 1.0f);
}

// A helmet: round, with a dark visor across its front (+z).
void helmet(Builder& b) {
    partSphere(b, {}, {1.0f, 1.0f, 1.0f});
    partSphere(b, {0.0f, 0.02f, 0.08f}, {0.86f, 0.36f, 0.84f}, kVisor, 1.0f);
}

enum class CarBody { Saloon, Van, Truck };

// A car in its box: the lower body in the material's colour, a cabin with dark windows all round,
// bumpers, two headlamps at the front (+z) and two tail lamps at the back.
void car(Builder& b, CarBody kind) {
    const float waist = kind == CarBody::Saloon ? 0.05f : kind == CarBody::Van ? -0.05f : -0.1f;  // top of the body
    partBox(b, {-0.5f, -0.35f, -0.49f}, {0.5f, waist, 0.49f});
    // The cabin, and the glass bands set a hair proud of its sides.
    Vector3 lo{-0.44f, waist, -0.3f};
    Vector3 hi{0.44f, 0.5f, 0.22f};
    if (kind == CarBody::Van) {
        lo = {-0.48f, waist, -0.49f};
        hi = {0.48f, 0.5f, 0.3f};
    } else if (kind == CarBody::Truck) {
        lo = {-0.48f, waist, 0.22f};
        hi = {0.48f, 0.42f, 0.49f};
        partBox(b, {-0.5f, waist, -0.5f}, {0.5f, 0.5f, 0.18f}, {0.85f, 0.85f, 0.82f, 1.0f}, 1.0f);  // cargo box
    }
    partBox(b, lo, hi);
    const float glassLo = waist + (hi.y - waist) * 0.3f;
    const float glassHi = hi.y - (hi.y - waist) * 0.12f;
    const float e = 0.005f;
    partBox(b, {lo.x - e, glassLo, lo.z + 0.04f}, {hi.x + e, glassHi, hi.z - 0.04f}, kGlass, 1.0f);      // sides
    partBox(b, {lo.x + 0.04f, glassLo, hi.z - 0.02f}, {hi.x - 0.04f, glassHi, hi.z + e}, kGlass, 1.0f);  // front
    if (kind != CarBody::Truck) {
        partBox(b, {lo.x + 0.06f, glassLo, lo.z - e}, {hi.x - 0.06f, glassHi, lo.z + 0.02f}, kGlass, 1.0f);  // back
    }
    partBox(b, {-0.5f, -0.5f, 0.44f}, {0.5f, -0.35f, 0.5f}, kRubber, 1.0f);  // bumpers
    partBox(b, {-0.5f, -0.5f, -0.5f}, {0.5f, -0.35f, -0.44f}, kRubber, 1.0f);
    for (float side : {-1.0f, 1.0f}) {
        partBox(b, {side * 0.36f - 0.1f, -0.22f, 0.49f}, {side * 0.36f + 0.1f, -0.08f, 0.5f}, kHeadlamp, 1.0f);
        partBox(b, {side * 0.38f - 0.08f, -0.2f, -0.5f}, {side * 0.38f + 0.08f, -0.06f, -0.49f}, kTailLamp, 1.0f);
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

void MeshShapes::stripMarkings(const std::vector<Vector3>& pairs, std::vector<ShapeVertex>& out) {
    if (pairs.size() < 4 || pairs.size() % 2 != 0) return;
    const Vector3 lift{0.0f, 0.01f, 0.0f};
    // A stripe across the strip's width from `share - half` to `share + half` (shares of the
    // width at each end of a segment), between two cross sections.
    auto stripe = [&](std::size_t i, float t0, float t1, float across) {
        const Vector3 l0 = Vector3::lerp(pairs[2 * i], pairs[2 * i + 2], t0);
        const Vector3 r0 = Vector3::lerp(pairs[2 * i + 1], pairs[2 * i + 3], t0);
        const Vector3 l1 = Vector3::lerp(pairs[2 * i], pairs[2 * i + 2], t1);
        const Vector3 r1 = Vector3::lerp(pairs[2 * i + 1], pairs[2 * i + 3], t1);
        const float w0 = std::max(Vector3::distance(l0, r0), 1e-3f);
        const float w1 = std::max(Vector3::distance(l1, r1), 1e-3f);
        const float h0 = kMarkingWidth / 2.0f / w0;
        const float h1 = kMarkingWidth / 2.0f / w1;
        const Vector3 a = Vector3::lerp(l0, r0, across - h0) + lift;
        const Vector3 b = Vector3::lerp(l0, r0, across + h0) + lift;
        const Vector3 c = Vector3::lerp(l1, r1, across + h1) + lift;
        const Vector3 d = Vector3::lerp(l1, r1, across - h1) + lift;
        const Vector3 n = Vector3::cross(d - a, b - a).normalized();
        for (Vector3 p : {a, b, c, a, c, d}) out.push_back({p, n.y < 0.0f ? n * -1.0f : n, kMarking, 1.0f});
    };
    float along = 0.0f;  // m from the strip's start to the segment's start
    for (std::size_t i = 0; i + 1 < pairs.size() / 2; ++i) {
        const Vector3 middle0 = (pairs[2 * i] + pairs[2 * i + 1]) * 0.5f;
        const Vector3 middle1 = (pairs[2 * i + 2] + pairs[2 * i + 3]) * 0.5f;
        const float length = Vector3::distance(middle0, middle1);
        if (length <= 0.0f) continue;
        const float width = Vector3::distance(pairs[2 * i], pairs[2 * i + 1]);
        const float edge = std::min(0.5f, kMarkingWidth / std::max(width, 1e-3f));
        stripe(i, 0.0f, 1.0f, edge);
        stripe(i, 0.0f, 1.0f, 1.0f - edge);
        const int lanes = std::max(1, static_cast<int>(std::lround(width / kLaneWidth)));
        // The dashes: kDashLength of paint, then twice that of gap, clipped to the segment.
        const float period = 3.0f * kDashLength;
        for (float start = std::floor(along / period) * period; start < along + length; start += period) {
            const float t0 = std::clamp((start - along) / length, 0.0f, 1.0f);
            const float t1 = std::clamp((start + kDashLength - along) / length, 0.0f, 1.0f);
            if (t1 <= t0) continue;
            for (int lane = 1; lane < lanes; ++lane) {
                stripe(i, t0, t1, static_cast<float>(lane) / static_cast<float>(lanes));
            }
        }
        along += length;
    }
}

MeshShapes::Shape MeshShapes::shapeFor(std::string_view meshName) {
    struct Named {
        std::string_view name;
        Shape shape;
    };
    static constexpr Named kNames[] = {
        {"box", Shape::Box},
        {"cube", Shape::Box},
        {"sphere", Shape::Sphere},
        {"cylinder", Shape::Cylinder},
        {"capsule", Shape::Capsule},
        {"wheel", Shape::Wheel},
        {"quad", Shape::Quad},
        {"decal", Shape::Quad},
        {"road_tile", Shape::RoadTile},
        {"tile", Shape::RoadTile},
        {"ramp", Shape::Ramp},
        {"capsule_x", Shape::CapsuleX},
        {"capsule_z", Shape::CapsuleZ},
        {"bike_body", Shape::MotorbikeBody},
        {"fork", Shape::Fork},
        {"fork_upper", Shape::Fork},
        {"fork_lower", Shape::Fork},
        {"swing_arm", Shape::SwingArm},
        {"handlebar", Shape::Handlebar},
        {"helmet", Shape::Helmet},
        {"saloon_body", Shape::Saloon},
        {"test_car_body", Shape::Saloon},
        {"van_body", Shape::Van},
        {"truck_body", Shape::Truck},
    };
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
        case Shape::CapsuleX:
        case Shape::CapsuleZ: {
            // A capsule along y, turned to lie along its long axis.
            const bool alongX = shape == Shape::CapsuleX;
            const float length = std::max(alongX ? size.x : size.z, 1e-6f);
            const float cap = std::min(0.5f, 0.5f * size.y / length);
            Builder unit{{}, {}, {1.0f, 1.0f, 1.0f}};
            sphere(unit, cap, 0.5f - cap);
            place(b, unit.out, {}, {1.0f, 1.0f, 1.0f}, alongX ? kAlongX : kAlongZ, Color::clear(), 0.0f);
            break;
        }
        case Shape::MotorbikeBody:
            motorbikeBody(b);
            break;
        case Shape::Fork:
            fork(b);
            break;
        case Shape::SwingArm:
            swingArm(b);
            break;
        case Shape::Handlebar:
            handlebar(b);
            break;
        case Shape::Helmet:
            helmet(b);
            break;
        case Shape::Saloon:
            car(b, CarBody::Saloon);
            break;
        case Shape::Van:
            car(b, CarBody::Van);
            break;
        case Shape::Truck:
            car(b, CarBody::Truck);
            break;
    }
    return std::move(b.out);
}

}  // namespace lanesplit
