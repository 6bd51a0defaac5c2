/*
 * Copies a scene's balance settings field by field into a lean controller, so a setting added to
 * the tuning reaches the controller only once it gets a line here as well.
 */
#include "rigs/LeanTuning.h"

#include "platform/physics/LeanController.h"

namespace lanesplit {

void LeanTuning::applyTo(LeanController& controller) const {
    controller.leanStiffness = leanStiffness;
    controller.leanDamping = leanDamping;
    controller.maxTorque = maxTorque;
    controller.releaseLean = releaseLean;
    controller.releasePitch = releasePitch;
    controller.lateralSmoothing = lateralSmoothing;
    controller.slideDeadband = slideDeadband;
    controller.slideStiffness = slideStiffness;
    controller.wheeliePitch = wheeliePitch;
    controller.wheelieDamping = wheelieDamping;
    controller.maxWheelieTorque = maxWheelieTorque;
}

}  // namespace lanesplit
