#pragma once

// What the physics world's source files share: the tags and broadphase groups of its Bullet
// objects, the contact offset, and small helpers. Private to the physics layer.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace lanesplit::physicsworld {

// What a Bullet collision object stands for (its user pointer's type).
constexpr int kTagBody = 1;
constexpr int kTagCollider = 2;

// Broadphase groups: static parts never pair with each other, kinematic bodies only meet dynamic
// bodies and triggers.
constexpr int kGroupDynamic = 1 << 6;
constexpr int kGroupKinematic = 1 << 7;
constexpr int kGroupStatic = 1 << 8;
constexpr int kGroupStaticTrigger = 1 << 9;
constexpr int kGroupMovingTrigger = 1 << 10;
constexpr int kMaskAll = -1;
constexpr int kMaskKinematic = kGroupDynamic | kGroupStaticTrigger | kGroupMovingTrigger;
constexpr int kMaskStatic = kGroupDynamic | kGroupMovingTrigger;
constexpr int kMaskStaticTrigger = kGroupDynamic | kGroupKinematic | kGroupMovingTrigger;

// Two solids touch while their surfaces are this close (metres); triggers only when overlapping.
constexpr float kContactOffset = 0.01f;

// Predicted broadphase bounds of a moving part reach this far along its motion (seconds of
// travel) and this much further on every side (metres).
constexpr float kBoundsLookAhead = 0.1f;
constexpr float kBoundsSpare = 0.05f;

// Whether the box low..high lies inside the box outerLow..outerHigh.
inline bool contains(const btVector3& outerLow, const btVector3& outerHigh, const btVector3& low,
                     const btVector3& high) {
    return outerLow.x() <= low.x() && outerLow.y() <= low.y() && outerLow.z() <= low.z() && high.x() <= outerHigh.x() &&
           high.y() <= outerHigh.y() && high.z() <= outerHigh.z();
}

// Widens the bounds low..high by the spare on every side and by the look-ahead travel at
// `velocity` on the side it moves toward.
inline void predictBounds(btVector3& low, btVector3& high, const btVector3& velocity) {
    const btVector3 travel = velocity * kBoundsLookAhead;
    const btVector3 spare(kBoundsSpare, kBoundsSpare, kBoundsSpare);
    low -= spare;
    high += spare;
    for (int axis = 0; axis < 3; ++axis) {
        if (travel[axis] < 0.0f) low[axis] += travel[axis];
        else high[axis] += travel[axis];
    }
}

inline bool exactlyEqual(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool exactlyEqual(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

template <class T>
void eraseValue(std::vector<T>& values, const T& value) {
    values.erase(std::remove(values.begin(), values.end(), value), values.end());
}

}  // namespace lanesplit::physicsworld
