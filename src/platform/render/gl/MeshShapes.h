#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

// One vertex of a built-in shape: where it is, its normal, and a painted colour mixed over the
// material's (0 shows the material's colour, 1 the painted one: lane markings, a wheel's spoke).
struct ShapeVertex {
    Vector3 position;  // m, in the mesh's frame
    Vector3 normal;
    Color paint;
    float paintMix = 0.0f;
};

// The built-in shapes a renderer draws meshes with, as triangle lists in metres.
class MeshShapes {
public:
    enum class Shape {
        Box,
        Sphere,
        Cylinder,
        Capsule,
        Wheel,
        Quad,
        RoadTile,
        Ramp,
        CapsuleX,
        CapsuleZ,
        MotorbikeBody,
        Fork,
        SwingArm,
        Handlebar,
        Helmet,
        Saloon,
        Van,
        Truck,
    };

    // The shape a mesh name asks for: the name itself or, failing that, its last "_" word
    // ("saloon_wheel" is a wheel); a box for any other name.
    static Shape shapeFor(std::string_view meshName);

    // The shape filling a box of `size` around `center`. Cylinders and capsules stand along y
    // ("capsule_x" and "capsule_z" lie along x and z); a wheel turns about x, a tyre on a light
    // rim with spokes so its spin shows; a quad and a road tile lie flat, facing up, at the box's
    // middle height; a road tile carries lane markings every 3.5 m of its width; a ramp rises
    // along +z from the box's bottom to its top. The vehicles face +z: a motorbike's bodywork
    // ("bike_body": tank, fairing, seat, tail, engine, frame rails, exhaust, lamps), twin fork legs
    // ("fork", "fork_upper", "fork_lower"), a swing arm, a handlebar, a helmet with its visor, and
    // saloon, van and truck bodies (the test car's is a saloon) with cabins, windows, bumpers and
    // lamps. Their tank, fairing, tail, tyres and car bodies show the material's colour (the
    // paint); the other parts carry colours of their own.
    static std::vector<ShapeVertex> build(Shape shape, Vector3 center, Vector3 size);

    // Lane markings for a road strip given as vertex pairs (left edge, right edge, in driving
    // order), added to `out` a centimetre above it: solid edge lines and dashed lines between
    // lanes every 3.5 m of its width, the dashes measured along the strip from its start. Nothing
    // for an odd number of vertices.
    static void stripMarkings(const std::vector<Vector3>& pairs, std::vector<ShapeVertex>& out);
};

}  // namespace lanesplit
