#pragma once

// The Bullet world behind the Physics service. Private to the physics layer: game code never sees
// a Bullet type.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Collision.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/bullet/BodyRecord.h"
#include "platform/physics/bullet/ColliderRecord.h"
#include "platform/physics/bullet/CountingBroadphase.h"
#include "platform/physics/bullet/JointRecord.h"

namespace lanesplit {

class Collider;
class ContactDispatcher;
class GameObject;
class Joint;
class Log;
class Rigidbody;
class WheelCollider;
class WheelStepper;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Log& log);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Log& log() { return log_; }

    // Registration. `notify` is false when the scene is torn down without handlers: nothing is
    // delivered and nothing is looked up in the scene graph.
    void addBody(Rigidbody& body);
    void removeBody(Rigidbody& body, bool notify);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider, bool notify);
    void refreshCollider(Collider& collider);
    void addWheel(WheelCollider& wheel);
    void removeWheel(WheelCollider& wheel);
    void addJoint(Joint& joint);
    void removeJoint(Joint& joint);

    // Body settings that must reach Bullet.
    void updateMassProperties(BodyRecord& body);
    void updateMotionType(BodyRecord& body);
    void updateGravity(BodyRecord& body);
    void updateFactors(BodyRecord& body);
    void sleepBody(BodyRecord& body);
    void wakeBody(BodyRecord& body);
    static bool sleeping(const BodyRecord& body);
    void moveCenterOfMass(BodyRecord& body, Vector3 localCenter);
    // Back to the values the colliders give.
    void refreshCenterOfMass(BodyRecord& body);
    void refreshInertia(BodyRecord& body);
    // Pose of the body's object as simulated.
    void objectPose(const BodyRecord& body, Vector3& position, Quaternion& rotation) const;
    // Puts the body in Bullet where its object is; `carried`: with the velocity of the nearest
    // simulated body above it in the hierarchy (none: at rest).
    void takeObjectPose(BodyRecord& body, bool carried);

    Vector3 gravity() const { return gravity_; }
    void setGravity(Vector3 gravity);

    bool raycast(Vector3 origin, Vector3 direction, float maxDistance, int layerMask, const BodyRecord* excluded,
                 RaycastHit* hit);
    // Static solids only (colliders on no body, triggers skipped): the nearest one a sphere swept
    // from `origin` meets, and whether a sphere at `center` overlaps one.
    bool sphereCastStatic(Vector3 origin, float radius, Vector3 direction, float maxDistance, int layerMask,
                          RaycastHit* hit);
    bool overlapsStatic(Vector3 center, float radius, int layerMask);
    void ignoreCollision(const Collider& a, const Collider& b, bool ignore);
    bool ignored(const Collider& a, const Collider& b) const;
    // Counts the times ignored pairs were dropped (set touching again, or forgotten with a collider
    // that left the world).
    std::uint64_t ignoredPairsDropped() const { return ignoredPairsDropped_; }
    // Whether any solid part of `body` ignores `collider`.
    bool ignoredBy(const BodyRecord& body, const ColliderRecord& collider) const;

    void step(float dt);
    void deliverEvents();

    // Called by the dispatcher after the narrow phase, before the solver: drops contact points of
    // pairs that must not touch, sets each point's friction from its two colliders and turns pushes
    // through buried faces of static boxes and through the backs of static mesh triangles.
    void filterContacts();
    // Static boxes placed side by side meet in faces buried inside the wall they make; a push out
    // through such a face runs along the wall. It is turned to this box's open face nearest the
    // moving part instead.
    void pushOutOfExposedFace(btPersistentManifold& manifold, btManifoldPoint& point, const ColliderRecord& fixed,
                              const ColliderRecord& moving, bool fixedIsB);
    bool insideOtherStaticBox(const btVector3& point, const ColliderRecord& except) const;
    // A static mesh's faces are one-sided: what lies behind a face is inside the ground it bounds.
    // Bullet pushes a part caught half behind a triangle out through the nearer side, which from
    // behind is the back; such a push is turned out of the triangle's front, as deep as the part
    // reaches behind it.
    void pushOutOfTriangleFront(btPersistentManifold& manifold, btManifoldPoint& point, const ColliderRecord& fixed,
                                int triangle, const ColliderRecord& moving, bool fixedIsB);

    // Wheel stepping support.
    BodyRecord* bodyFor(GameObject& object) const;
    long bodyGeneration() const { return bodyGeneration_; }
    long stepIndex() const { return stepIndex_; }
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }
    // The body a registered collider moves with, none when static.
    static BodyRecord* bodyOf(const Collider& collider);
    static BodyRecord* recordOf(const Rigidbody& body);
    // The collider a contact or ray touched: a body's compound child or a collider's own object.
    ColliderRecord* resolve(const btCollisionObject* object, int childIndex) const;

private:
    using PairKey = std::pair<int, int>;  // collider ids, smaller first
    bool ignoredPair(int a, int b) const;
    struct PairState {
        PairKey key;
        bool trigger = false;
        bool ended = false;   // its end was told when a collider left the simulation
        Ref<Collider> first;  // the collider with the smaller id
        Ref<Collider> second;
        Ref<Rigidbody> firstBody;  // the bodies they moved with when the pair was seen
        Ref<Rigidbody> secondBody;
        // Its contact points, seen from `first`: a run of the buffer's contact list.
        std::size_t contactBegin = 0;
        std::size_t contactCount = 0;
        Vector3 relativeVelocity;  // of `first` against `second`
    };
    enum class EventKind { Enter, Stay, Exit };
    // One touching contact point as the step left it, before grouping by pair.
    struct TouchPoint {
        PairKey key;
        ColliderRecord* first = nullptr;
        ColliderRecord* second = nullptr;
        bool trigger = false;
        btVector3 at{0, 0, 0};
        btVector3 normal{0, 0, 0};  // seen from `first`
        float separation = 0.0f;
    };
    struct PendingEvent {
        EventKind kind;
        int buffer;  // which of pairBuffers_ holds the pair
        std::size_t index;
    };
    // A collision told to both parties; one per nesting level of delivery, kept for their storage.
    struct Delivery {
        Collision forFirst;
        Collision forSecond;
    };

    void attachCollider(ColliderRecord& record);
    void detachCollider(ColliderRecord& record);
    bool buildShape(ColliderRecord& record);
    void rebuildCompound(BodyRecord& body);
    void addBodyToWorld(BodyRecord& body);
    void removeBodyFromWorld(BodyRecord& body);
    void cleanPairs(btCollisionObject& object);
    void placeTrigger(const BodyRecord& body, ColliderRecord& trigger);
    // A ray against every collision object, with the leaves met in the broadphase's own order.
    void rayTest(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& callback);
    btTransform bodyTransform(Vector3 objectPosition, Quaternion objectRotation, Vector3 center) const;
    void releaseJoint(JointRecord& joint);
    void buildJoint(JointRecord& joint);
    void buildPendingJoints();
    void relinkBodies();
    // Puts bodies that drifted from their joints' pivots back within the joints' projection
    // distance.
    void projectJoints();

    void pushTransforms(float dt);
    void applyDrag(float dt);
    void freezeAxes();
    void recordStepVelocities();
    void predictBodyBounds();
    // Gives the broadphase bounds ahead of a moving part (see PredictedBounds).
    void giveBounds(btCollisionObject& object, PredictedBounds& bounds, const btVector3& velocity);
    // Substeps the simulated bodies ask for this step: the most any fast enough body asks for.
    int substepsWanted() const;
    // Continuous collision: a body that moved far in the step is put back where it first met a
    // static solid.
    void sweepFastBodies();
    void writeBack();
    // Fills the buffer after the current one with the pairs touching now, in key order.
    void collectTouching(int buffer);
    // `contacts` are the pair's points (none are read for an end).
    void deliver(EventKind kind, const PairState& pair, std::span<const ContactPoint> contacts);
    void deliverCollision(EventKind kind, const PairState& pair, std::span<const ContactPoint> contacts,
                          Collider& first, Collider& second);
    std::vector<PairState>& currentPairs() { return pairBuffers_[currentPairs_]; }

    Log& log_;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<btDefaultCollisionConfiguration> configuration_;
    std::unique_ptr<ContactDispatcher> dispatcher_;
    std::unique_ptr<CountingBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    std::unique_ptr<WheelStepper> wheelStepper_;

    std::vector<std::unique_ptr<BodyRecord>> bodies_;  // registration order
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::vector<std::unique_ptr<ColliderRecord>> spareColliders_;  // of colliders that left, for reuse
    std::vector<std::unique_ptr<JointRecord>> joints_;
    std::vector<WheelCollider*> wheels_;
    // Collider id pairs kept from touching, sorted: looked up by every contact and wheel ray that
    // meets a collider, so they are searched in one contiguous run.
    std::vector<PairKey> ignoredPairs_;
    std::uint64_t ignoredPairsDropped_ = 0;
    std::set<std::pair<int, int>> linkedBodies_;  // body ids joined without collision
    // Touching pairs in key order: the current buffer as of the last delivered step, the other
    // the step before (its pairs still told as ended while the events run). Each buffer keeps its
    // pairs' contact points in one list, so the storage grows only with the most points seen at
    // once, never with the order the pairs come in.
    std::vector<PairState> pairBuffers_[2];
    std::vector<ContactPoint> contactBuffers_[2];
    std::size_t pairCounts_[2] = {0, 0};
    int currentPairs_ = 0;
    std::vector<TouchPoint> touchPoints_;
    std::vector<std::pair<PairKey, std::size_t>> touchOrder_;  // (pair, place in touchPoints_), sorted
    std::vector<PendingEvent> pendingEvents_;
    std::vector<std::unique_ptr<Delivery>> deliveries_;
    int deliveryDepth_ = 0;
    std::vector<BodyRecord*> fastBodies_;                  // this step's bodies to sweep
    std::vector<const btCollisionObject*> sweepTouched_;   // what they touch, a run per body
    std::vector<std::pair<int, BodyRecord*>> writeOrder_;  // (depth, body), parents first
    std::vector<const btDbvtNode*> rayStack_;              // broadphase tree nodes a ray test has yet to visit
    // The broadphase leaves the last walk of the trees met with a box round its ray grown on
    // every side, in the walk's order, while the trees stay as they were: a ray whose own box lies
    // in that box meets the same leaves that meet its box, in the same order (a car's wheels).
    std::vector<const btDbvtNode*> rayLeaves_;
    btDbvtVolume rayLeavesBox_;
    long rayLeavesAt_ = -1;  // the broadphase's change count at that walk
    long bodyGeneration_ = 0;
    long stepIndex_ = 0;
};

}  // namespace lanesplit
