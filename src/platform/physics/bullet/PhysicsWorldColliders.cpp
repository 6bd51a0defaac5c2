// The physics world: collider shapes, and where each collider takes part (a body's compound, or
// an object of its own).

#include <algorithm>
#include <cmath>

#include "platform/log/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BoundedPlaneShape.h"
#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/PhysicsWorld.h"
#include "platform/physics/bullet/PhysicsWorldCommon.h"
#include "platform/physics/bullet/SolidSize.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

using namespace physicsworld;

// Builds the Bullet shape with the object's present world scale baked into its sizes, so another
// scale needs another build. False means a mesh without its lists or without one usable triangle;
// attachCollider then stops before anything reaches a body or Bullet's world.
bool PhysicsWorld::buildShape(ColliderRecord& record) {
    const ColliderShape shape = record.collider->shape();
    const Vector3 scale = absoluteScale(record.collider->transform().lossyScale());
    record.kind = shape.kind;
    record.rayGrid.reset();
    record.shapeOffset.setIdentity();
    record.volume = 0.0f;
    const Vector3 center = Vector3::scale(shape.center, scale);
    // Only a shape with a solid size gets its centre as shapeOffset. The plane case below folds
    // the centre into its plane constant instead.
    if (const std::optional<SolidSize> size = solidSize(shape, scale)) {
        record.dimensions = size->dimensions;
        record.volume = size->volume;
        record.shapeOffset.setOrigin(toBt(center));
    }
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            const Vector3& edges = record.dimensions;
            // Dimensions hold full edges while Bullet takes half extents: edges 2, 1, 4 become 1,
            // 0.5, 2.
            record.shape = std::make_unique<btBoxShape>(btVector3(edges.x * 0.5f, edges.y * 0.5f, edges.z * 0.5f));
            break;
        }
        case ColliderShape::Kind::Sphere:
            record.shape = std::make_unique<btSphereShape>(record.dimensions.x);
            break;
        case ColliderShape::Kind::Capsule: {
            // A capsule packs radius, length and axis number into one vector. Bullet's length runs
            // between the cap centres, so radius 0.5 with length 1 stands 2 tall.
            const float radius = record.dimensions.x;
            const float length = record.dimensions.y;
            const int axis = static_cast<int>(record.dimensions.z);
            if (axis == 0) record.shape = std::make_unique<btCapsuleShapeX>(radius, length);
            else if (axis == 1) record.shape = std::make_unique<btCapsuleShape>(radius, length);
            else record.shape = std::make_unique<btCapsuleShapeZ>(radius, length);
            break;
        }
        case ColliderShape::Kind::Plane: {
            // Normals take the inverse scale, so a squashed plane keeps its surface.
            Vector3 normal(shape.normal.x / std::max(scale.x, 1e-6f), shape.normal.y / std::max(scale.y, 1e-6f),
                           shape.normal.z / std::max(scale.z, 1e-6f));
            if (normal.sqrMagnitude() < 1e-12f) normal = Vector3::up();
            normal = normal.normalized();
            // Only the centre's part along the normal matters: normal (0, 1, 0) with scaled centre
            // (3, 2, 0) gives the constant 2.
            record.shape = std::make_unique<BoundedPlaneShape>(toBt(normal), Vector3::dot(normal, center));
            break;
        }
        case ColliderShape::Kind::Mesh: {
            if (!shape.vertices || !shape.triangles) return false;
            const std::vector<Vector3>& vertices = *shape.vertices;
            const std::vector<int>& triangles = *shape.triangles;
            auto mesh = std::make_unique<btTriangleMesh>();
            const int count = static_cast<int>(vertices.size());
            // One or two indices left over at the end are ignored: 7 indices make two triangles.
            for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
                const int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
                // A skipped triangle shifts the numbers of those after it. Contacts carry Bullet's
                // numbering, which is why pushOutOfTriangleFront reads corners from record.mesh
                // and not from the collider's own list.
                if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
                mesh->addTriangle(toBt(Vector3::scale(vertices[a], scale)), toBt(Vector3::scale(vertices[b], scale)),
                                  toBt(Vector3::scale(vertices[c], scale)));
            }
            if (mesh->getNumTriangles() == 0) return false;
            auto meshShape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
            record.rayGrid = MeshRayGrid::build(*meshShape);
            // The shape points into the mesh without owning it. Replacing the shape first means an
            // old shape is gone before the mesh it reads.
            record.shape = std::move(meshShape);
            record.mesh = std::move(mesh);
            break;
        }
    }
    return true;
}

// A solid on a body becomes a child of its compound and gets no object of its own; a trigger on a
// body gets a kinematic object that follows it; without a body the collider is a static object.
// Detach before attaching again, or the body would list the record twice.
void PhysicsWorld::attachCollider(ColliderRecord& record) {
    Collider& collider = *record.collider;
    record.trigger = collider.isTrigger();
    record.friction = collider.friction();
    record.frictionCombine = collider.frictionCombine();
    BodyRecord* body = bodyFor(collider.gameObject());
    const ColliderShape::Kind kind = collider.shape().kind;
    if (body && (kind == ColliderShape::Kind::Mesh || kind == ColliderShape::Kind::Plane)) {
        log_.error(collider.typeName() + " on \"" + collider.gameObject().name() +
                   "\": a static shape cannot move with the rigid body of \"" + body->body->gameObject().name() +
                   "\"; it takes no part in the simulation");
        return;
    }
    if (!buildShape(record)) return;
    Transform& transform = collider.transform();
    record.pushedPosition = transform.position();
    record.pushedRotation = transform.rotation();
    const btTransform objectPoseWorld = toBt(record.pushedPosition, record.pushedRotation);

    if (body) {
        record.body = body;
        // The offset within the body is the hierarchy's, so both poses come from the transforms.
        Transform& bodyTransform = body->body->transform();
        // Measured from the body object's origin, not its centre of mass, which rebuildCompound
        // subtracts later. With no rotation, a body at (10, 0, 0), a collider at (12, 0, 0) and an
        // offset of (0, 1, 0) give (2, 1, 0).
        record.inBody =
            toBt(bodyTransform.position(), bodyTransform.rotation()).inverse() * objectPoseWorld * record.shapeOffset;
        record.centroidInBody = fromBt(record.inBody.getOrigin());
        if (!record.trigger) {
            // Listed before the rebuild, which takes the compound's children and their childIndex
            // from this list.
            body->solids.push_back(&record);
            rebuildCompound(*body);
            return;
        }
    }

    record.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *record.object;
    object.setCollisionShape(record.shape.get());
    object.setUserPointer(&record);
    object.setUserIndex(kTagCollider);
    object.setFriction(record.friction);
    object.setRestitution(0.0f);
    // Bullet skips a pair when neither object is active, so this keeps contacts with a sleeping
    // body coming.
    object.setActivationState(DISABLE_DEACTIVATION);
    int flags = object.getCollisionFlags();
    // Contacts are still found, for collectTouching to report, but the solver applies no push.
    if (record.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (body) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        object.setIgnoreCollisionCheck(body->rigid.get(), true);
        body->triggers.push_back(&record);
        object.setCollisionFlags(flags);
        record.bounds.active = false;
        // Placed before it is added, because Bullet takes the first broadphase bounds from the
        // transform at that moment.
        placeTrigger(*body, record);
        world_->addCollisionObject(&object, kGroupMovingTrigger, kMaskAll);
        return;
    }
    object.setCollisionFlags(flags);
    object.setWorldTransform(objectPoseWorld * record.shapeOffset);
    // Static triggers also meet kinematic bodies; static solids do not.
    if (record.trigger) world_->addCollisionObject(&object, kGroupStaticTrigger, kMaskStaticTrigger);
    else world_->addCollisionObject(&object, kGroupStatic, kMaskStatic);
}

void PhysicsWorld::detachCollider(ColliderRecord& record) {
    // Bullet's world holds a plain pointer, so the object leaves it before being freed.
    if (record.object) world_->removeCollisionObject(record.object.get());
    record.object.reset();
    if (BodyRecord* body = record.body) {
        record.body = nullptr;
        // The flag copied at attach time, not the collider's current one, names the list that
        // holds this record.
        if (record.trigger) {
            eraseValue(body->triggers, &record);
        } else {
            eraseValue(body->solids, &record);
            // Drops the compound's pointer to this shape, so it has to run before the shape is
            // freed below.
            rebuildCompound(*body);
        }
    }
    // Negative means no compound child; the push-out filters return early on it.
    record.childIndex = -1;
    record.rayGrid.reset();
    record.shape.reset();
    record.mesh.reset();
}

// Needs the trigger's own object to exist. The pose comes from objectPose because inBody is
// relative to the object's origin, while the rigid body's transform sits at the centre of mass.
void PhysicsWorld::placeTrigger(const BodyRecord& body, ColliderRecord& trigger) {
    Vector3 position;
    Quaternion rotation;
    objectPose(body, position, rotation);
    btCollisionObject& object = *trigger.object;
    object.setWorldTransform(toBt(position, rotation) * trigger.inBody);
    giveBounds(object, trigger.bounds, body.rigid->getLinearVelocity());
}

}  // namespace lanesplit
