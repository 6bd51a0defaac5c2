#include "platform/animation/TwoBoneIk.h"

#include <algorithm>
#include <cmath>

#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

constexpr float kTiny = 1e-6f;   // m: shorter vectors have no direction
constexpr float kSlack = 1e-4f;  // m kept off full stretch and full fold

// The shortest turn from one direction onto another, from the half-way vector: for unit a and b the
// quaternion (a x b, 1 + a . b) normalized turns a onto b, with no arc cosine, sine or cosine. Nearly
// opposite directions have no half-way vector and take the general turn.
Quaternion turnBetween(Vector3 from, Vector3 to) {
    const Vector3 a = from.normalized();
    const Vector3 b = to.normalized();
    const float cosine = std::clamp(Vector3::dot(a, b), -1.0f, 1.0f);
    if (cosine > 0.999999f) return Quaternion::identity();
    if (cosine < -0.999f) return Quaternion::fromToRotation(a, b);
    const Vector3 axis = Vector3::cross(a, b);
    return Quaternion(axis.x, axis.y, axis.z, 1.0f + cosine).normalized();
}

// Turns a bone so that the world vector `from` (a child's offset as it is) points along `to`.
void aim(Transform& bone, Vector3 from, Vector3 to) {
    if (from.sqrMagnitude() < kTiny * kTiny || to.sqrMagnitude() < kTiny * kTiny) return;
    bone.setRotation(turnBetween(from, to) * bone.rotation());
}

// The turn that brings `from` onto `to`, none for vectors too short to have a direction.
Quaternion aimTurn(Vector3 from, Vector3 to) {
    if (from.sqrMagnitude() < kTiny * kTiny || to.sqrMagnitude() < kTiny * kTiny) return Quaternion::identity();
    return turnBetween(from, to);
}

}  // namespace

void TwoBoneIk::endPose(Vector3 parentPosition, Quaternion parentRotation, const Transform& upper,
                        const Transform& lower, const Transform& end, Vector3& position, Quaternion& rotation) {
    // World rotation is the parent's times the local one, normalised at each joint so rounding
    // does not build up down the limb.
    const Quaternion qU = (parentRotation * upper.localRotation()).normalized();
    const Vector3 b = parentPosition + parentRotation * upper.localPosition() + qU * lower.localPosition();
    const Quaternion qL = (qU * lower.localRotation()).normalized();
    position = b + qL * end.localPosition();
    rotation = (qL * end.localRotation()).normalized();
}

void TwoBoneIk::solveFromParent(Vector3 parentPosition, Quaternion parentRotation, Transform& upper, Transform& lower,
                                Transform& end, Vector3 goalPosition, Quaternion goalRotation, float positionWeight,
                                float rotationWeight, Vector3 bendHint) {
    // a, b and c are the world positions of the limb's root, middle joint and end before bending.
    const Vector3 a = parentPosition + parentRotation * upper.localPosition();
    Quaternion qU = (parentRotation * upper.localRotation()).normalized();
    Vector3 b = a + qU * lower.localPosition();
    Quaternion qL = (qU * lower.localRotation()).normalized();
    Vector3 c = b + qL * end.localPosition();
    bool bent = false;
    if (positionWeight > 0.0f) {
        // The weight moves the goal, not the result: at 0.5 the limb is solved for the point
        // halfway between its end and the goal.
        const Vector3 goal = Vector3::lerp(c, goalPosition, positionWeight);
        const float upperLength = (b - a).magnitude();
        const float lowerLength = (c - b).magnitude();
        const Vector3 toGoal = goal - a;
        const float reach = toGoal.magnitude();
        // A bone without length, or a goal on the limb's root, gives no direction and would lead
        // to a division by zero, so the bend is skipped.
        if (upperLength > kTiny && lowerLength > kTiny && reach > kTiny) {
            const Vector3 along = toGoal / reach;
            // Keeps the triangle closable: bones of 0.4 and 0.3 m hold the distance to
            // 0.1001..0.6999 m, so a goal 1 m away gives a nearly straight limb pointing at it.
            const float distance =
                std::clamp(reach, std::fabs(upperLength - lowerLength) + kSlack, upperLength + lowerLength - kSlack);
            // Angle at the root: bones of 0.4 and 0.3 m at distance 0.5 give (0.16 + 0.25 - 0.09)
            // / 0.4 = 0.8, and a sine of 0.6. The middle joint then sits 0.32 m along the line and
            // 0.24 m to the side.
            const float cosine =
                std::clamp((upperLength * upperLength + distance * distance - lowerLength * lowerLength) /
                               (2.0f * upperLength * distance),
                           -1.0f, 1.0f);
            const float sine = std::sqrt(std::max(0.0f, 1.0f - cosine * cosine));
            Vector3 side = bendHint - along * Vector3::dot(bendHint, along);
            if (side.sqrMagnitude() < kTiny) side = (b - a) - along * Vector3::dot(b - a, along);
            // With no usable hint and the upper bone already on the reach line, no side can be
            // chosen, and the limb keeps its rotations.
            if (side.sqrMagnitude() >= kTiny * kTiny) {
                side = side.normalized();
                const Vector3 middle = a + (along * cosine + side * sine) * upperLength;
                qU = (aimTurn(b - a, middle - a) * qU).normalized();
                // Turning the upper bone carries the lower one along, so the joint, its rotation
                // and the end are worked out again before the lower bone is aimed.
                b = a + qU * lower.localPosition();
                qL = (qU * lower.localRotation()).normalized();
                c = b + qL * end.localPosition();
                qL = (aimTurn(c - b, a + along * distance - b) * qL).normalized();
                bent = true;
            }
        }
    }
    if (bent) {
        // Back from world to local: qU is parentRotation times the local rotation, so the inverse
        // on the left leaves the local part. The lower bone is taken relative to the new qU.
        upper.setLocalRotation(Quaternion::inverse(parentRotation) * qU);
        lower.setLocalRotation(Quaternion::inverse(qU) * qL);
    }
    if (rotationWeight > 0.0f) {
        // qL includes the bend if there was one, so the end is blended from its bent rotation and
        // reaches the goal's world rotation at weight 1.
        const Quaternion qE = (qL * end.localRotation()).normalized();
        end.setLocalRotation(Quaternion::inverse(qL) * Quaternion::slerp(qE, goalRotation, rotationWeight));
    }
}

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
                // Read again because turning the upper bone has moved the joint and the end; b and
                // c are out of date here.
                const Vector3 joint = lower.position();
                aim(lower, end.position() - joint, a + along * distance - joint);
            }
        }
    }
    if (rotationWeight > 0.0f) end.setRotation(Quaternion::slerp(end.rotation(), goalRotation, rotationWeight));
}

}  // namespace lanesplit
