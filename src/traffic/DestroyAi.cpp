#include "traffic/DestroyAi.h"

#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace lanesplit {

void DestroyAi::onTriggerEnter(Collider& other) {
    if (!other.gameObject().compareTag("AIVehicle")) return;
    const Rigidbody* body = other.attachedRigidbody();
    GameObject& car = body ? body->gameObject() : other.gameObject();
    // Several parts of one car enter together; the car goes once.
    if (car.destroyPending()) return;
    scene().destroy(car);
    ++destroyedCount_;
}

void DestroyAi::visitFields(FieldVisitor& v) { (void)v; }

}  // namespace lanesplit
