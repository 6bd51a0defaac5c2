// The physics world: the contact filter run before the solver, and collision and trigger events.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <span>

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/bullet/BulletConvert.h"
#include "platform/physics/bullet/ContactDispatcher.h"
#include "platform/physics/bullet/PhysicsWorld.h"
#include "platform/physics/bullet/PhysicsWorldCommon.h"
#include "platform/scene/GameObject.h"

namespace lanesplit {

using namespace physicsworld;

namespace {

// How far past a static box's surface a push is looked along to tell a face buried in a
// neighbouring box (metres).
constexpr float kSeamProbe = 0.02f;

float combinedFriction(const ColliderRecord& a, const ColliderRecord& b) {
    switch (std::max(a.frictionCombine, b.frictionCombine)) {
        case FrictionCombine::Average:
            break;
        case FrictionCombine::Minimum:
            return std::min(a.friction, b.friction);
        case FrictionCombine::Multiply:
            return a.friction * b.friction;
        case FrictionCombine::Maximum:
            return std::max(a.friction, b.friction);
    }
    return 0.5f * (a.friction + b.friction);
}

// Rewrites a contact point as a push along `face` (out of the fixed collider, towards the moving
// part) between `onFixed` and `onMoving`, `depth` deep, keeping Bullet's A/B order.
void setPush(btPersistentManifold& manifold, btManifoldPoint& point, const btVector3& face, const btVector3& onFixed,
             const btVector3& onMoving, btScalar depth, bool fixedIsB) {
    point.m_normalWorldOnB = fixedIsB ? face : -face;
    point.m_positionWorldOnA = fixedIsB ? onMoving : onFixed;
    point.m_positionWorldOnB = fixedIsB ? onFixed : onMoving;
    point.m_localPointA = manifold.getBody0()->getWorldTransform().invXform(point.m_positionWorldOnA);
    point.m_localPointB = manifold.getBody1()->getWorldTransform().invXform(point.m_positionWorldOnB);
    point.m_distance1 = -depth;
}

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
                drop = ignoredPair(a->id, b->id);
            }
            if (!drop && !linkedBodies_.empty() && a->body && b->body) {
                const int x = a->body->id, y = b->body->id;
                drop = linkedBodies_.count({std::min(x, y), std::max(x, y)}) > 0;
            }
            if (drop) {
                manifold->removeContactPoint(j);
                continue;
            }
            point.m_combinedFriction = combinedFriction(*a, *b);
            if (b->body && !a->body) {
                pushOutOfExposedFace(*manifold, point, *a, *b, false);
                pushOutOfTriangleFront(*manifold, point, *a, point.m_index0, *b, false);
            } else if (a->body && !b->body) {
                pushOutOfExposedFace(*manifold, point, *b, *a, true);
                pushOutOfTriangleFront(*manifold, point, *b, point.m_index1, *a, true);
            }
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
    const btTransform part =
        moving.body->rigid->getWorldTransform() * moving.body->compound->getChildTransform(moving.childIndex);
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
    setPush(manifold, point, face, onMoving + face * depth, onMoving, depth, fixedIsB);
}

void PhysicsWorld::pushOutOfTriangleFront(btPersistentManifold& manifold, btManifoldPoint& point,
                                          const ColliderRecord& fixed, int triangle, const ColliderRecord& moving,
                                          bool fixedIsB) {
    // Solid parts only: a trigger neither pushes nor is a compound child.
    if (fixed.kind != ColliderShape::Kind::Mesh || !fixed.mesh || !fixed.object || fixed.trigger || moving.trigger ||
        moving.childIndex < 0 || triangle < 0 || triangle >= fixed.mesh->getNumTriangles()) {
        return;
    }
    const auto* convex = dynamic_cast<const btConvexShape*>(moving.shape.get());
    if (!convex) return;
    // The triangle's corners as Bullet holds them (scaled, in the mesh object's frame).
    const unsigned char* vertexBase = nullptr;
    const unsigned char* indexBase = nullptr;
    int vertexCount = 0, vertexStride = 0, indexStride = 0, faceCount = 0;
    PHY_ScalarType vertexType = PHY_FLOAT, indexType = PHY_INTEGER;
    fixed.mesh->getLockedReadOnlyVertexIndexBase(&vertexBase, vertexCount, vertexType, vertexStride, &indexBase,
                                                 indexStride, faceCount, indexType, 0);
    btVector3 corner[3];
    for (int k = 0; k < 3; ++k) {
        const unsigned char* index = indexBase + static_cast<std::ptrdiff_t>(triangle) * indexStride;
        const int vertex = indexType == PHY_SHORT ? reinterpret_cast<const unsigned short*>(index)[k]
                                                  : static_cast<int>(reinterpret_cast<const unsigned int*>(index)[k]);
        const unsigned char* at = vertexBase + static_cast<std::ptrdiff_t>(vertex) * vertexStride;
        if (vertexType == PHY_DOUBLE) {
            const auto* v = reinterpret_cast<const double*>(at);
            corner[k].setValue(btScalar(v[0]), btScalar(v[1]), btScalar(v[2]));
        } else {
            const auto* v = reinterpret_cast<const float*>(at);
            corner[k].setValue(v[0], v[1], v[2]);
        }
    }
    fixed.mesh->unLockReadOnlyVertexBase(0);
    const btTransform& mesh = fixed.object->getWorldTransform();
    for (btVector3& c : corner) c = mesh(c);
    btVector3 face = (corner[1] - corner[0]).cross(corner[2] - corner[0]);
    if (face.length2() < btScalar(1e-12)) return;
    face.normalize();
    // Bullet's normal points from B to A; `out` points from the triangle to the moving part. A push
    // out of the front, or along the face, is left as Bullet found it.
    const btVector3 out = fixedIsB ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
    if (out.dot(face) >= 0.0f) return;

    const btTransform part =
        moving.body->rigid->getWorldTransform() * moving.body->compound->getChildTransform(moving.childIndex);
    // Only a part that lies under the face: with its centre beside the triangle (at a ramp's side,
    // a tile's open end) the neighbouring face holds it, and lifting it over the edge would be wrong.
    constexpr btScalar kUnderMargin = 0.01f;  // m beyond an edge that still counts as under it
    for (int k = 0; k < 3; ++k) {
        const btVector3 inward = face.cross(corner[(k + 1) % 3] - corner[k]).normalized();
        if (inward.dot(part.getOrigin() - corner[k]) < -kUnderMargin) return;
    }
    // As deep as the part's lowest point behind the triangle's plane.
    const btVector3 deepest = part(convex->localGetSupportingVertex(part.getBasis().transpose() * -face));
    const btScalar depth = face.dot(corner[0]) - face.dot(deepest);
    if (depth <= 0.0f) return;
    // The point keeps its place across the face, so the manifold's points still spread the push.
    const btVector3 onMoving = fixedIsB ? point.getPositionWorldOnA() : point.getPositionWorldOnB();
    const btVector3 surface = onMoving - face * (face.dot(onMoving) - face.dot(corner[0]));
    setPush(manifold, point, face, surface, surface - face * depth, depth, fixedIsB);
}

void PhysicsWorld::collectTouching(int buffer) {
    auto velocityAt = [](const ColliderRecord& record, const btVector3& point) {
        if (!record.body) return btVector3(0, 0, 0);
        const BodyRecord& body = *record.body;
        return body.stepLinear + body.stepAngular.cross(point - body.stepCenter);
    };
    touchPoints_.clear();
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
            // A trigger pair is told by its first point alone: its other points in the manifold
            // would only be sorted and skipped.
            const PairKey key{a->id, b->id};
            if (trigger && !touchPoints_.empty() && touchPoints_.back().key == key) continue;
            TouchPoint& touch = touchPoints_.emplace_back();
            touch.key = key;
            touch.first = a;
            touch.second = b;
            touch.trigger = trigger;
            touch.at = (point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f;
            touch.normal = normal;
            touch.separation = point.getDistance();
        }
    }
    // Grouped by pair, each pair's points in the manifolds' order: their keys and places are sorted,
    // not the points themselves.
    touchOrder_.clear();
    for (std::size_t i = 0; i < touchPoints_.size(); ++i) touchOrder_.emplace_back(touchPoints_[i].key, i);
    std::sort(touchOrder_.begin(), touchOrder_.end());
    std::vector<PairState>& pairs = pairBuffers_[buffer];
    std::vector<ContactPoint>& contacts = contactBuffers_[buffer];
    contacts.clear();
    std::size_t count = 0;
    for (std::size_t i = 0; i < touchOrder_.size(); ++i) {
        const TouchPoint& touch = touchPoints_[touchOrder_[i].second];
        if (i == 0 || touch.key != touchOrder_[i - 1].first) {
            // The pair's first point names the pair and measures its relative velocity.
            if (count == pairs.size()) pairs.emplace_back();
            PairState& pair = pairs[count++];
            pair.key = touch.key;
            pair.trigger = touch.trigger;
            pair.ended = false;
            pair.first = touch.first->collider;
            pair.second = touch.second->collider;
            pair.firstBody = touch.first->body ? touch.first->body->body : nullptr;
            pair.secondBody = touch.second->body ? touch.second->body->body : nullptr;
            pair.contactBegin = contacts.size();
            pair.contactCount = 0;
            pair.relativeVelocity = fromBt(velocityAt(*touch.first, touch.at) - velocityAt(*touch.second, touch.at));
        }
        if (touch.trigger) continue;
        ++pairs[count - 1].contactCount;
        ContactPoint& contact = contacts.emplace_back();
        contact.point = fromBt(touch.at);
        contact.normal = fromBt(touch.normal);
        contact.separation = touch.separation;
        contact.thisCollider = touch.first->collider;
        contact.otherCollider = touch.second->collider;
    }
    pairCounts_[buffer] = count;
}

void PhysicsWorld::deliverEvents() {
    const int oldBuffer = currentPairs_;
    const int newBuffer = 1 - currentPairs_;
    collectTouching(newBuffer);
    const std::vector<PairState>& oldPairs = pairBuffers_[oldBuffer];
    const std::vector<PairState>& newPairs = pairBuffers_[newBuffer];
    const std::size_t oldCount = pairCounts_[oldBuffer];
    const std::size_t newCount = pairCounts_[newBuffer];
    pendingEvents_.clear();
    std::size_t old = 0;
    std::size_t fresh = 0;
    while (old < oldCount || fresh < newCount) {
        // Pairs whose end was already told are gone.
        if (old < oldCount && oldPairs[old].ended) {
            ++old;
            continue;
        }
        if (fresh == newCount || (old < oldCount && oldPairs[old].key < newPairs[fresh].key)) {
            pendingEvents_.push_back({EventKind::Exit, oldBuffer, old++});
        } else if (old == oldCount || newPairs[fresh].key < oldPairs[old].key) {
            pendingEvents_.push_back({EventKind::Enter, newBuffer, fresh++});
        } else {
            if (oldPairs[old].trigger != newPairs[fresh].trigger) {
                pendingEvents_.push_back({EventKind::Exit, oldBuffer, old});
                pendingEvents_.push_back({EventKind::Enter, newBuffer, fresh});
            } else {
                pendingEvents_.push_back({EventKind::Stay, newBuffer, fresh});
            }
            ++old;
            ++fresh;
        }
    }
    currentPairs_ = newBuffer;
    // Handlers never collect pairs, so both buffers keep their places while the events run; a
    // collider taken out meanwhile only marks its current pairs ended.
    for (std::size_t i = 0; i < pendingEvents_.size(); ++i) {
        const PendingEvent event = pendingEvents_[i];
        const PairState& pair = pairBuffers_[event.buffer][event.index];
        // A handler earlier in the list may have taken either collider out of the simulation (its
        // current pairs were ended then); an end already due is still told.
        const Collider* a = pair.first.get();
        const Collider* b = pair.second.get();
        if (!a || !b) continue;
        if (event.kind != EventKind::Exit && (!a->record_ || !b->record_)) continue;
        deliver(
            event.kind, pair,
            std::span<const ContactPoint>(contactBuffers_[event.buffer]).subspan(pair.contactBegin, pair.contactCount));
    }
}

void PhysicsWorld::deliver(EventKind kind, const PairState& pair, std::span<const ContactPoint> contacts) {
    Collider* a = pair.first.get();
    Collider* b = pair.second.get();
    if (!a || !b) return;
    if (!pair.trigger) {
        deliverCollision(kind, pair, contacts, *a, *b);
        return;
    }
    // Each side's collider object, and its body's object when that is another one.
    Rigidbody* bodyA = pair.firstBody.get();
    Rigidbody* bodyB = pair.secondBody.get();
    GameObject* targetsA[2] = {&a->gameObject(),
                               bodyA && &bodyA->gameObject() != &a->gameObject() ? &bodyA->gameObject() : nullptr};
    GameObject* targetsB[2] = {&b->gameObject(),
                               bodyB && &bodyB->gameObject() != &b->gameObject() ? &bodyB->gameObject() : nullptr};
    Ref<Collider> keepA(a), keepB(b);
    for (GameObject* object : targetsA) {
        if (!object) continue;
        if (!keepB) return;
        if (kind == EventKind::Enter) object->sendTriggerEnter(*b);
        else if (kind == EventKind::Stay) object->sendTriggerStay(*b);
        else object->sendTriggerExit(*b);
    }
    for (GameObject* object : targetsB) {
        if (!object) continue;
        if (!keepA) return;
        if (kind == EventKind::Enter) object->sendTriggerEnter(*a);
        else if (kind == EventKind::Stay) object->sendTriggerStay(*a);
        else object->sendTriggerExit(*a);
    }
}

void PhysicsWorld::deliverCollision(EventKind kind, const PairState& pair, std::span<const ContactPoint> contacts,
                                    Collider& a, Collider& b) {
    // Each side's collider object, and its body's object when that is another one.
    Rigidbody* bodyA = pair.firstBody.get();
    Rigidbody* bodyB = pair.secondBody.get();
    GameObject* targetsA[2] = {&a.gameObject(),
                               bodyA && &bodyA->gameObject() != &a.gameObject() ? &bodyA->gameObject() : nullptr};
    GameObject* targetsB[2] = {&b.gameObject(),
                               bodyB && &bodyB->gameObject() != &b.gameObject() ? &bodyB->gameObject() : nullptr};
    // A handler may take a collider out, which tells ends from within this delivery: each level
    // of nesting fills its own pair of collisions.
    if (deliveryDepth_ == static_cast<int>(deliveries_.size())) deliveries_.push_back(std::make_unique<Delivery>());
    Delivery& delivery = *deliveries_[deliveryDepth_];
    ++deliveryDepth_;
    Collision& forA = delivery.forFirst;
    Collision& forB = delivery.forSecond;
    forA.collider = &b;
    forA.rigidbody = pair.secondBody;
    forA.relativeVelocity = pair.relativeVelocity;
    forA.contacts.clear();
    forB.collider = &a;
    forB.rigidbody = pair.firstBody;
    forB.relativeVelocity = -pair.relativeVelocity;
    forB.contacts.clear();
    if (kind != EventKind::Exit) {
        forA.contacts.assign(contacts.begin(), contacts.end());
        for (const ContactPoint& contact : contacts) {
            ContactPoint& flipped = forB.contacts.emplace_back(contact);
            flipped.normal = -contact.normal;
            flipped.thisCollider = contact.otherCollider;
            flipped.otherCollider = contact.thisCollider;
        }
    }
    auto send = [kind](GameObject& object, const Collision& collision) {
        if (kind == EventKind::Enter) object.sendCollisionEnter(collision);
        else if (kind == EventKind::Stay) object.sendCollisionStay(collision);
        else object.sendCollisionExit(collision);
    };
    for (GameObject* object : targetsA) {
        if (object) send(*object, forA);
    }
    for (GameObject* object : targetsB) {
        if (object) send(*object, forB);
    }
    // Nothing kept alive past the delivery.
    forA.collider = nullptr;
    forA.rigidbody = nullptr;
    forA.contacts.clear();
    forB.collider = nullptr;
    forB.rigidbody = nullptr;
    forB.contacts.clear();
    --deliveryDepth_;
}

}  // namespace lanesplit
