#pragma once

#include <string>

#include "platform/math/Vector3.h"

namespace lanesplit {

// A box collider of a rig: on the rig's root, or on a child object of the root of its own.
struct RigBox {
    std::string object;      // name of the child object that carries it; empty: the root itself
    Vector3 position;        // m, the child object's place in the root frame (unused on the root)
    Vector3 center;          // m, box centre in its object's frame
    Vector3 size;            // m, full edge lengths
    float friction = 0.0f;   // Coulomb friction coefficient, dimensionless
    bool isTrigger = false;  // a sensor volume: events only, no contact response
    std::string tag;         // the child object's tag (e.g. "AIVehicle"); empty: untagged. A box
                             // on the root carries the root's tag.
};

}  // namespace lanesplit
