/*
 * Works out a body's centre of mass and inertia from its solid colliders, treating them as one
 * density so that mass splits by volume. centroid() averages the shapes' centres; inertia() turns
 * each shape's own moments into the body's frame and shifts them to the given centre. Both read
 * the measured fields of ColliderRecord. inertiaOutOfWorld() fills temporary records through
 * measure(), then runs the two in that order, since inertia() needs the centroid.
 */
#include "platform/physics/MassProperties.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/ColliderRecord.h"
#include "platform/physics/bullet/SolidSize.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

constexpr float kPi = 3.14159265f;

float totalVolume(const std::vector<ColliderRecord*>& solids) {
    float total = 0.0f;
    for (const ColliderRecord* solid : solids) total += solid->volume;
    return total;
}

// Principal moments of one shape about its own centre, along its own axes.
btVector3 shapeMoments(const ColliderRecord& solid, float mass) {
    // The meaning of the dimensions depends on the kind: a box has full edge lengths, a sphere its
    // radius in x. A 12 kg box of 1 x 2 x 3 m gives (13, 10, 5) kg m^2.
    const Vector3 d = solid.dimensions;
    switch (solid.kind) {
        case ColliderShape::Kind::Box:
            return btVector3(d.y * d.y + d.z * d.z, d.x * d.x + d.z * d.z, d.x * d.x + d.y * d.y) * (mass / 12.0f);
        case ColliderShape::Kind::Sphere: {
            const float i = 0.4f * mass * d.x * d.x;
            return btVector3(i, i, i);
        }
        case ColliderShape::Kind::Capsule: {
            // A cylinder of length d.y with two half spheres of radius d.x, along axis d.z.
            const float r = d.x;
            const float h = d.y;
            const float cylinder = kPi * r * r * h;
            const float caps = 4.0f / 3.0f * kPi * r * r * r;
            // The floor avoids dividing by zero for a capsule without size. Mass then splits by
            // volume: with r = 1 and h = 4/3 the cylinder and the caps get half each.
            const float total = std::max(cylinder + caps, 1e-9f);
            const float mc = mass * cylinder / total;
            const float ms = mass * caps / total;
            const float along = mc * r * r / 2.0f + ms * 0.4f * r * r;
            // The caps' last two terms move the half spheres out to the cylinder's ends. With h =
            // 0 the cylinder has no mass, and both moments become the sphere's 0.4 m r^2.
            const float across =
                mc * (r * r / 4.0f + h * h / 12.0f) + ms * (0.4f * r * r + h * h / 4.0f + 3.0f * h * r / 8.0f);
            btVector3 moments(across, across, across);
            // Here d.z is an axis index held as a float, so it must be 0, 1 or 2.
            moments[static_cast<int>(d.z)] = along;
            return moments;
        }
        case ColliderShape::Kind::Mesh:
        case ColliderShape::Kind::Plane:
            break;
    }
    return btVector3(0, 0, 0);
}

// The body whose compound a collider on `object` joins: the nearest Rigidbody up the hierarchy.
const Rigidbody* owningBody(const GameObject& object) {
    // The search starts at the object itself, so a collider beside a Rigidbody belongs to that one
    // and not to a body further up.
    for (const GameObject* at = &object; at; at = at->parentObject()) {
        if (const Rigidbody* body = at->getComponent<Rigidbody>()) return body;
    }
    return nullptr;
}

// The shape's kind, dimensions, volume and pose in the body's frame, with the sizes and scaling
// the world gives the shape it builds; false for shapes a body cannot carry.
bool measure(const Collider& collider, const Transform& bodyFrame, ColliderRecord& record) {
    const ColliderShape shape = collider.shape();
    const Transform& transform = collider.transform();
    const Vector3 scale = absoluteScale(transform.lossyScale());
    const std::optional<SolidSize> size = solidSize(shape, scale);
    if (!size) return false;
    record.kind = shape.kind;
    record.dimensions = size->dimensions;
    record.volume = size->volume;
    btTransform offset = btTransform::getIdentity();
    // The centre is scaled by hand because the rigid transforms below carry no scale.
    offset.setOrigin(toBt(Vector3::scale(shape.center, scale)));
    // Read from right to left: shape centre to collider, collider to world, world to body. Without
    // rotation, a body at y = 10, a collider at y = 12 and an offset of 1 give y = 3.
    record.inBody = toBt(bodyFrame.position(), bodyFrame.rotation()).inverse() *
                    toBt(transform.position(), transform.rotation()) * offset;
    record.centroidInBody = fromBt(record.inBody.getOrigin());
    return true;
}

}  // namespace

Vector3 MassProperties::inertiaOutOfWorld(const Rigidbody& body) {
    std::vector<ColliderRecord> measured;
    for (const Collider* collider : body.gameObject().getComponentsInChildren<Collider>(true)) {
        if (!collider->enabled() || collider->isTrigger()) continue;
        // The search through the children also reaches colliders under a nested Rigidbody; those
        // count towards that body instead.
        if (owningBody(collider->gameObject()) != &body) continue;
        ColliderRecord record;
        if (measure(*collider, body.transform(), record)) measured.push_back(std::move(record));
    }
    std::vector<ColliderRecord*> solids;
    solids.reserve(measured.size());
    // Pointers are taken only after the last push_back, since a growing vector moves its records
    // and would leave them dangling.
    for (ColliderRecord& record : measured) solids.push_back(&record);
    return inertia(solids, body.mass(), centroid(solids));
}

Vector3 MassProperties::centroid(const std::vector<ColliderRecord*>& solids) {
    const float total = totalVolume(solids);
    // Without volume there is nothing to weight, and the division below would be by zero.
    // Otherwise volumes 1 and 3 with centres at x = 0 and x = 4 give x = 3.
    if (total <= 0.0f) return Vector3::zero();
    Vector3 sum;
    for (const ColliderRecord* solid : solids) sum += solid->centroidInBody * (solid->volume / total);
    return sum;
}

Vector3 MassProperties::inertia(const std::vector<ColliderRecord*>& solids, float mass, Vector3 center) {
    const float total = totalVolume(solids);
    // A unit cube's moment is m (1 + 1) / 12, hence the sixth.
    if (total <= 0.0f) return Vector3::one() * (mass / 6.0f);
    btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (const ColliderRecord* solid : solids) {
        const float share = mass * solid->volume / total;
        const btVector3 moments = shapeMoments(*solid, share);
        const btMatrix3x3& r = solid->inBody.getBasis();
        const btMatrix3x3 local(moments.x(), 0, 0, 0, moments.y(), 0, 0, 0, moments.z());
        // The moments are along the shape's own axes; this product expresses them along the
        // body's, so a turned box counts correctly.
        sum += r * local * r.transpose();
        // Parallel axes: the shape's offset from the centre of mass.
        const btVector3 offset = solid->inBody.getOrigin() - toBt(center);
        const btScalar lengthSq = offset.length2();
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                const btScalar identity = row == col ? lengthSq : 0.0f;
                // A share of 2 kg at offset (3, 0, 0) adds 18 to the y and z moments and nothing
                // to x.
                sum[row][col] += share * (identity - offset[row] * offset[col]);
            }
        }
    }
    // Keeps each moment above zero, as the solver works with their inverses.
    const float floor = 1e-6f;
    return Vector3(std::max(sum[0][0], floor), std::max(sum[1][1], floor), std::max(sum[2][2], floor));
}

}  // namespace lanesplit
