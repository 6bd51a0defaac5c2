/*
 * Sweeps the scene's objects at intervals for non-kinematic bodies below a set height, and acts on
 * the whole hierarchy each one belongs to. Traffic and loose objects are dealt with during the
 * sweep. The player is only flagged there and put back afterwards, so several fallen parts of one
 * vehicle give a single restart and a single count.
 */
#include "outside/WorldEdge.h"

#include "bike/BikeController.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "traffic/ESVehicleAI.h"

namespace lanesplit {

void WorldEdge::fixedUpdate() {
    sinceCheck_ += time().deltaTime();
    if (sinceCheck_ < checkInterval) return;
    // Starting again from zero drops the overshoot: with an interval of 0.05 s and steps of 0.02
    // s, it looks every third step, 0.06 s apart.
    sinceCheck_ = 0.0f;
    GameObject* vehicle = player.get();
    bool playerOut = false;
    // By index: destroying defers, and nothing is added to the list while it is walked.
    const auto& objects = scene().objects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        GameObject* object = objects[i].get();
        if (!object || !object->activeInHierarchy() || object->destroyPending()) continue;
        const Rigidbody* body = object->getComponent<Rigidbody>();
        if (!body || body->isKinematic() || object->transform().position().y >= floor) continue;
        GameObject& root = object->transform().root().gameObject();
        if (vehicle && &root == &vehicle->transform().root().gameObject()) {
            playerOut = true;
        } else if (root.getComponent<ESVehicleAI>()) {
            ++trafficFalls_;
            // With the root off, the car's other bodies fail the activeInHierarchy test above, so
            // one car counts one fall.
            root.setActive(false);
        } else {
            ++otherFalls_;
            scene().destroy(root);
        }
    }
    if (playerOut) restartPlayer(*vehicle);
}

void WorldEdge::restartPlayer(GameObject& vehicle) {
    ++playerFalls_;
    Transform& root = vehicle.transform();
    root.setPosition(restartPosition);
    root.setRotation(Quaternion::euler(0.0f, restartYaw, 0.0f));
    // Without this, speed gained in the fall could carry on from the restart pose.
    for (Rigidbody* body : vehicle.getComponentsInChildren<Rigidbody>()) {
        body->setVelocity(Vector3::zero());
        body->setAngularVelocity(Vector3::zero());
    }
    if (BikeController* bike = vehicle.getComponent<BikeController>()) bike->crashed = true;
}

void WorldEdge::visitFields(FieldVisitor& v) {
    v.field("floor", floor);
    v.field("player", player);
    v.field("restartPosition", restartPosition);
    v.field("restartYaw", restartYaw);
    v.field("checkInterval", checkInterval);
}

}  // namespace lanesplit
