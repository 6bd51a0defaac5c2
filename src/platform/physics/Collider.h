#pragma once

#include <string>

#include "platform/physics/ColliderShape.h"
#include "platform/physics/FrictionCombine.h"
#include "platform/scene/Component.h"

namespace lanesplit {

class PhysicsWorld;
class Rigidbody;
struct ColliderRecord;

// Base of every collider. A collider belongs to the nearest rigid body up its hierarchy, or is
// static when there is none; its layer is its object's. Disabling it, deactivating its object or
// destroying it takes it out of the simulation and ends its contacts and trigger overlaps.
// Settings are accessor pairs: a change reaches the physics world at once.
class Collider : public Component {
public:
    ~Collider() override;

    // A trigger reports enter / stay / exit and has no contact response.
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);
    // Coulomb friction coefficient against other colliders (the mean of both unless a collider
    // asks for another rule).
    float friction() const { return friction_; }
    void setFriction(float friction);
    FrictionCombine frictionCombine() const { return frictionCombine_; }
    void setFrictionCombine(FrictionCombine combine);

    // The body this collider moves with, or none for a static collider.
    Rigidbody* attachedRigidbody() const;

    // The geometry in the object's own frame.
    virtual ColliderShape shape() const = 0;

    void visitFields(FieldVisitor& v) override;
    void onEnable() override;
    void onDisable() override;

protected:
    // Refuses a NaN or infinite setting with a logged error; true when refused.
    bool refuse(const char* what, bool finite);
    // Rebuilds the collider's physics shape after a geometry setting changed.
    void shapeChanged();

private:
    friend class PhysicsWorld;
    bool isTrigger_ = false;
    float friction_ = 0.6f;  // dimensionless, default 0.6
    FrictionCombine frictionCombine_ = FrictionCombine::Average;
    PhysicsWorld* world_ = nullptr;
    ColliderRecord* record_ = nullptr;
    std::string refusal_;  // a refused value's message, logged once the object is known
};

}  // namespace lanesplit
