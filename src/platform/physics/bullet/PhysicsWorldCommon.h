#pragma once

// What the physics world's source files share: the tags and broadphase groups of its Bullet
// objects, the contact offset, and small helpers. Private to the physics layer.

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

inline bool exactlyEqual(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool exactlyEqual(Quaternion a, Quaternion b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

template <class T>
void eraseValue(std::vector<T>& values, const T& value) {
    values.erase(std::remove(values.begin(), values.end(), value), values.end());
}

}  // namespace lanesplit::physicsworld
