/*
 * Passes a trigger contact on to the camera rig, which holds the last path node the bike went
 * through.
 */
#include "outside/PassedNodeTracker.h"

#include "platform/outside/RiderCameraRig.h"
#include "platform/physics/Collider.h"
#include "platform/scene/FieldVisitor.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "traffic/ESNodeManager.h"

namespace lanesplit {

void PassedNodeTracker::onTriggerEnter(Collider& other) {
    RiderCameraRig* target = rig.get();
    // A collider whose own object has no ESNodeManager leaves the last node unchanged.
    if (!target || !other.gameObject().getComponent<ESNodeManager>()) return;
    target->lastPassedNode = &other.transform();
}

void PassedNodeTracker::visitFields(FieldVisitor& v) { v.field("rig", rig); }

}  // namespace lanesplit
