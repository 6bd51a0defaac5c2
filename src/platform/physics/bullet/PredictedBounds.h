#pragma once

// Broadphase bounds given to Bullet ahead of a moving part. Private to the physics layer.

#include <btBulletDynamicsCommon.h>

namespace lanesplit {

// Bullet widens a moving part's broadphase leaf by a few centimetres only, so a car at speed
// leaves it, and the broadphase moves it and looks for new pairs, every step. Parts faster than
// kSpeed are given bounds that reach kLookAhead seconds ahead along their motion instead, and
// Bullet's own update then finds them inside until they leave; a part that slows below kSpeed
// gets its tight bounds back, so a settling body's leaf (and the pairs and simulation islands
// made from it) is as Bullet would keep it.
struct PredictedBounds {
    static constexpr float kSpeed = 5.0f;      // m/s
    static constexpr float kLookAhead = 0.1f;  // s of travel
    static constexpr float kSpare = 0.05f;     // m on every side

    btVector3 low{0, 0, 0};
    btVector3 high{0, 0, 0};
    bool active = false;  // the broadphase holds these bounds
};

}  // namespace lanesplit
