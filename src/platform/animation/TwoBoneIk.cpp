#include "platform/animation/TwoBoneIk.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

constexpr float kTiny = 1e-6f;   // m: shorter vectors have no direction
constexpr float kSlack = 1e-4f;  // m kept off full stretch and full fold

// Turns a bone so that the world vector `from` (a child's offset as it is) points along `to`.
void aim(Transform& bone, Vector3 from, Vector3 to) {
    if (from.sqrMagnitude() < kTiny * kTiny || to.sqrMagnitude() < kTiny * kTiny) return;
    bone.setRotation(Quaternion::fromToRotation(from, to) * bone.rotation());
}

}  // namespace

void TwoBoneIk::solve(Transform& upper, Transform& lower, Transform& end, Vector3 goalPosition, Quaternion goalRotation,
                      float positionWeight, float rotationWeight, Vector3 bendHint) {
    if (positionWeight > 0.0f) {
        const Vector3 a = upper.position();
        const Vector3 b = lower.position();
        const Vector3 c = end.position();
        const Vector3 goal = Vector3::lerp(c, goalPosition, positionWeight);
        const float upperLength = (b - a).magnitude();
        const float lowerLength = (c - b).magnitude();
        const Vector3 toGoal = goal - a;
        const float reach = toGoal.magnitude();
        if (upperLength > kTiny && lowerLength > kTiny && reach > kTiny) {
            const Vector3 along = toGoal / reach;
            const float distance =
                std::clamp(reach, std::fabs(upperLength - lowerLength) + kSlack, upperLength + lowerLength - kSlack);
            const float cosine =
                std::clamp((upperLength * upperLength + distance * distance - lowerLength * lowerLength) /
                               (2.0f * upperLength * distance),
                           -1.0f, 1.0f);
            const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
            // The middle joint goes to the side of the reach line the hint points to; a hint along
            // the line keeps the side the joint is on now.
            Vector3 side = bendHint - along * Vector3::dot(bendHint, along);
            if (side.sqrMagnitude() < kTiny) side = (b - a) - along * Vector3::dot(b - a, along);
            if (side.sqrMagnitude() >= kTiny * kTiny) {
                side = side.normalized();
                const Vector3 middle = a + (along * cosine + side * sine) * upperLength;
                aim(upper, b - a, middle - a);
                const Vector3 joint = lower.position();
                aim(lower, end.position() - joint, a + along * distance - joint);
            }
        }
    }
    if (rotationWeight > 0.0f) end.setRotation(Quaternion::slerp(end.rotation(), goalRotation, rotationWeight));
}

}  // namespace lanesplit
