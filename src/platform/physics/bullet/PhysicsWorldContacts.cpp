// The physics world: the contact filter run before the solver, and collision and trigger events.

#include "platform/physics/bullet/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/ContactDispatcher.h"
#include "platform/physics/bullet/PhysicsWorldCommon.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"

namespace lanesplit {

using namespace physicsworld;

namespace {

// How far past a static box's surface a push is looked along to tell a face buried in a
// neighbouring box (metres).
constexpr float kSeamProbe = 0.02f;

}  // namespace

void PhysicsWorld::filterContacts() {
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        for (int j = manifold->getNumContacts() - 1; j >= 0; --j) {
            btManifoldPoint& point = manifold->getContactPoint(j);
            ColliderRecord* a = resolve(manifold->getBody0(), point.m_index0);
            ColliderRecord* b = resolve(manifold->getBody1(), point.m_index1);
            bool drop = !a || !b || (a->body && a->body == b->body);
            if (!drop && !ignoredPairs_.empty()) {
                drop = ignoredPairs_.count({std::min(a->id, b->id), std::max(a->id, b->id)}) > 0;
            }
            if (!drop && !linkedBodies_.empty() && a->body && b->body) {
                const int x = a->body->id, y = b->body->id;
                drop = linkedBodies_.count({std::min(x, y), std::max(x, y)}) > 0;
            }
            if (drop) {
                manifold->removeContactPoint(j);
                continue;
            }
            point.m_combinedFriction = 0.5f * (a->friction + b->friction);
            if (b->body && !a->body) pushOutOfExposedFace(*manifold, point, *a, *b, false);
            else if (a->body && !b->body) pushOutOfExposedFace(*manifold, point, *b, *a, true);
        }
    }
}

bool PhysicsWorld::insideOtherStaticBox(const btVector3& point, const ColliderRecord& except) const {
    struct Probe : btBroadphaseAabbCallback {
        Probe(const btVector3& point, const ColliderRecord& except) : point(point), except(except) {}
        bool process(const btBroadphaseProxy* proxy) override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (object->getUserIndex() != kTagCollider) return true;
            const auto* record = static_cast<const ColliderRecord*>(object->getUserPointer());
            if (record == &except || record->body || record->trigger || record->kind != ColliderShape::Kind::Box) {
                return true;
            }
            const btVector3 local = object->getWorldTransform().invXform(point);
            const btVector3 half = static_cast<const btBoxShape*>(record->shape.get())->getHalfExtentsWithMargin();
            inside = inside || (std::fabs(local.x()) < half.x() && std::fabs(local.y()) < half.y() &&
                                std::fabs(local.z()) < half.z());
            return !inside;
        }
        btVector3 point;
        const ColliderRecord& except;
        bool inside = false;
    } probe(point, except);
    broadphase_->aabbTest(point, point, probe);
    return probe.inside;
}

void PhysicsWorld::pushOutOfExposedFace(btPersistentManifold& manifold, btManifoldPoint& point,
                                        const ColliderRecord& fixed, const ColliderRecord& moving, bool fixedIsB) {
    // Solid parts only: a trigger neither pushes nor is a compound child.
    if (fixed.kind != ColliderShape::Kind::Box || !fixed.object || fixed.trigger || moving.trigger ||
        moving.childIndex < 0) {
        return;
    }
    const auto* convex = dynamic_cast<const btConvexShape*>(moving.shape.get());
    if (!convex) return;
    const btTransform& box = fixed.object->getWorldTransform();
    const btVector3 half = static_cast<const btBoxShape*>(fixed.shape.get())->getHalfExtentsWithMargin();
    // Whether the face of `axis` on `side` is covered by a neighbour near `at`: looked at just past
    // the face, inside its edges (contact points often lie on an edge).
    auto buried = [&](int axis, btScalar side, const btVector3& at) {
        btVector3 local = box.invXform(at);
        for (int i = 0; i < 3; ++i) {
            local[i] = i == axis ? side * (half[i] + kSeamProbe)
                                 : std::clamp(local[i], -half[i] + kSeamProbe, half[i] - kSeamProbe);
        }
        return insideOtherStaticBox(box(local), fixed);
    };
    // Bullet's normal points from B to A; `out` points from the fixed box to the moving part. Only a
    // push straight out of a face can be one through a buried face.
    const btVector3 out = fixedIsB ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
    const btVector3 inBox = out * box.getBasis();
    const int outAxis = inBox.absolute().maxAxis();
    if (std::fabs(inBox[outAxis]) < 0.99f) return;
    const btVector3& onFixed = fixedIsB ? point.getPositionWorldOnB() : point.getPositionWorldOnA();
    if (!buried(outAxis, inBox[outAxis] > 0.0f ? 1.0f : -1.0f, onFixed)) return;

    // Push out of the open face the moving part reaches least deep past instead.
    const btTransform part = moving.body->rigid->getWorldTransform() *
                             moving.body->compound->getChildTransform(moving.childIndex);
    btScalar bestDepth = BT_LARGE_FLOAT;
    int bestAxis = -1;
    btScalar bestSide = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        for (btScalar side : {btScalar(1), btScalar(-1)}) {
            const btVector3 face = box.getBasis().getColumn(axis) * side;
            const btVector3 deepest = part(convex->localGetSupportingVertex(part.getBasis().transpose() * -face));
            const btScalar depth = face.dot(box.getOrigin()) + half[axis] - face.dot(deepest);
            if (depth >= bestDepth || buried(axis, side, deepest)) continue;
            bestDepth = depth;
            bestAxis = axis;
            bestSide = side;
        }
    }
    if (bestAxis < 0 || bestDepth <= 0.0f) return;
    // The point keeps its place on the moving part, so the manifold's points still spread the push.
    const btVector3 face = box.getBasis().getColumn(bestAxis) * bestSide;
    const btVector3 onMoving = fixedIsB ? point.getPositionWorldOnA() : point.getPositionWorldOnB();
    const btScalar depth = face.dot(box.getOrigin()) + half[bestAxis] - face.dot(onMoving);
    const btVector3 surface = onMoving + face * depth;
    point.m_normalWorldOnB = fixedIsB ? face : -face;
    point.m_positionWorldOnA = fixedIsB ? onMoving : surface;
    point.m_positionWorldOnB = fixedIsB ? surface : onMoving;
    point.m_localPointA = manifold.getBody0()->getWorldTransform().invXform(point.m_positionWorldOnA);
    point.m_localPointB = manifold.getBody1()->getWorldTransform().invXform(point.m_positionWorldOnB);
    point.m_distance1 = -depth;
}

void PhysicsWorld::collectTouching(std::map<PairKey, PairState>& touching) const {
    auto velocityAt = [](const ColliderRecord& record, const btVector3& point) {
        if (!record.body) return btVector3(0, 0, 0);
        const BodyRecord& body = *record.body;
        return body.stepLinear + body.stepAngular.cross(point - body.stepCenter);
    };
    const int manifolds = dispatcher_->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(i);
        for (int j = 0; j < manifold->getNumContacts(); ++j) {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            ColliderRecord* a = resolve(manifold->getBody0(), point.m_index0);
            ColliderRecord* b = resolve(manifold->getBody1(), point.m_index1);
            if (!a || !b || a == b) continue;
            const bool trigger = a->trigger || b->trigger;
            if (point.getDistance() > (trigger ? 0.0f : kContactOffset)) continue;
            // Bullet's normal points from b to a; the pair is seen from the smaller id.
            btVector3 normal = point.m_normalWorldOnB;
            if (a->id > b->id) {
                std::swap(a, b);
                normal = -normal;
            }
            PairState& pair = touching[{a->id, b->id}];
            const btVector3 at = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
            if (!pair.first) {
                pair.trigger = trigger;
                pair.first = a->collider;
                pair.second = b->collider;
                if (a->body) pair.firstBody = a->body->body;
                if (b->body) pair.secondBody = b->body->body;
                pair.relativeVelocity = fromBt(velocityAt(*a, at) - velocityAt(*b, at));
            }
            if (trigger) continue;
            ContactPoint contact;
            contact.point = fromBt(at);
            contact.normal = fromBt(normal);
            contact.separation = point.getDistance();
            contact.thisCollider = a->collider;
            contact.otherCollider = b->collider;
            pair.contacts.push_back(contact);
        }
    }
}

std::vector<PhysicsWorld::PairState> PhysicsWorld::takePairsOf(int colliderId) {
    std::vector<PairState> taken;
    for (auto it = touching_.begin(); it != touching_.end();) {
        if (it->first.first == colliderId || it->first.second == colliderId) {
            taken.push_back(std::move(it->second));
            it = touching_.erase(it);
        } else {
            ++it;
        }
    }
    return taken;
}

void PhysicsWorld::deliverEvents() {
    std::map<PairKey, PairState> now;
    collectTouching(now);
    struct Event {
        EventKind kind;
        PairState pair;
    };
    std::vector<Event> events;
    auto old = touching_.begin();
    auto fresh = now.begin();
    while (old != touching_.end() || fresh != now.end()) {
        if (fresh == now.end() || (old != touching_.end() && old->first < fresh->first)) {
            events.push_back({EventKind::Exit, old->second});
            ++old;
        } else if (old == touching_.end() || fresh->first < old->first) {
            events.push_back({EventKind::Enter, fresh->second});
            ++fresh;
        } else {
            if (old->second.trigger != fresh->second.trigger) {
                events.push_back({EventKind::Exit, old->second});
                events.push_back({EventKind::Enter, fresh->second});
            } else {
                events.push_back({EventKind::Stay, fresh->second});
            }
            ++old;
            ++fresh;
        }
    }
    touching_ = std::move(now);
    for (const Event& event : events) {
        // A handler earlier in the list may have taken either collider out of the simulation (its
        // current pairs were ended then); an end already due is still told.
        const Collider* a = event.pair.first.get();
        const Collider* b = event.pair.second.get();
        if (!a || !b) continue;
        if (event.kind != EventKind::Exit && (!a->record_ || !b->record_)) continue;
        deliver(event.kind, event.pair);
    }
}

void PhysicsWorld::deliver(EventKind kind, const PairState& pair) {
    Collider* a = pair.first.get();
    Collider* b = pair.second.get();
    if (!a || !b) return;
    // Each side's collider object, and its body's object when that is another one.
    auto targets = [](Collider& collider, Rigidbody* body) {
        std::vector<GameObject*> objects{&collider.gameObject()};
        if (body && &body->gameObject() != objects.front()) objects.push_back(&body->gameObject());
        return objects;
    };
    const std::vector<GameObject*> targetsA = targets(*a, pair.firstBody.get());
    const std::vector<GameObject*> targetsB = targets(*b, pair.secondBody.get());
    if (pair.trigger) {
        Ref<Collider> keepA(a), keepB(b);
        for (GameObject* object : targetsA) {
            if (!keepB) return;
            if (kind == EventKind::Enter) object->sendTriggerEnter(*b);
            else if (kind == EventKind::Stay) object->sendTriggerStay(*b);
            else object->sendTriggerExit(*b);
        }
        for (GameObject* object : targetsB) {
            if (!keepA) return;
            if (kind == EventKind::Enter) object->sendTriggerEnter(*a);
            else if (kind == EventKind::Stay) object->sendTriggerStay(*a);
            else object->sendTriggerExit(*a);
        }
        return;
    }
    Collision forA;
    forA.collider = b;
    forA.rigidbody = pair.secondBody;
    forA.relativeVelocity = pair.relativeVelocity;
    Collision forB;
    forB.collider = a;
    forB.rigidbody = pair.firstBody;
    forB.relativeVelocity = -pair.relativeVelocity;
    if (kind != EventKind::Exit) {
        forA.contacts = pair.contacts;
        forB.contacts.reserve(pair.contacts.size());
        for (const ContactPoint& contact : pair.contacts) {
            ContactPoint flipped = contact;
            flipped.normal = -contact.normal;
            flipped.thisCollider = contact.otherCollider;
            flipped.otherCollider = contact.thisCollider;
            forB.contacts.push_back(flipped);
        }
    }
    auto send = [kind](GameObject& object, const Collision& collision) {
        if (kind == EventKind::Enter) object.sendCollisionEnter(collision);
        else if (kind == EventKind::Stay) object.sendCollisionStay(collision);
        else object.sendCollisionExit(collision);
    };
    for (GameObject* object : targetsA) send(*object, forA);
    for (GameObject* object : targetsB) send(*object, forB);
}

}  // namespace lanesplit
