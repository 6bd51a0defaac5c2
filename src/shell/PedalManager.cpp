/*
 * Turns the crank and pedals by an angle derived from the first wheel's rpm and the current gear's
 * ratio. start finds the components and the ratio step between gears, which update uses to work
 * out the ratio each frame. The crank turns about its own x axis, while the pedals turn by the
 * same angle the opposite way about the configured axis.
 */
#include "shell/PedalManager.h"

#include "platform/physics/WheelCollider.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace lanesplit {

namespace {

Vector3 unitAxis(SpinAxis axis) {
    switch (axis) {
        case SpinAxis::Y:
            return Vector3::up();
        case SpinAxis::Z:
            return Vector3::forward();
        // X shares the final return with any value not listed here.
        case SpinAxis::X:
            break;
    }
    return Vector3::right();
}

}  // namespace

void PedalManager::start() {
    rbScript = getComponent<PedalBikeBody>();
    inputs = getComponent<PedalBikeInput>();
    // update overwrites gearRatioInFirstGear with the current gear's ratio, so the starting value
    // is saved for computing later gears.
    ogRatioInFirst = gearRatioInFirstGear;
    // A bike with a single gear (or none) has no step between gears: 0 rather than a division by zero.
    const int gears = rbScript ? rbScript->numGears : 0;
    // Ratios 3 and 1 over 5 gears give a step of (3 - 1) / 4 = 0.5, so gear index 2 gets 3 - 0.5 *
    // 2 = 2.
    gearRatioDifference =
        gears > 1 ? (gearRatioInFirstGear - gearRatioInLastGear) / static_cast<float>(gears - 1) : 0.0f;
}

void PedalManager::update() {
    const PedalBikeBody* bike = rbScript.get();
    if (!bike) return;
    const float dt = time().deltaTime();
    if (bike->currentGear == 0) gearRatioInFirstGear = ogRatioInFirst;
    else if (bike->currentGear == bike->numGears - 1) gearRatioInFirstGear = gearRatioInLastGear;
    else gearRatioInFirstGear = ogRatioInFirst - gearRatioDifference * static_cast<float>(bike->currentGear);
    const float r = gearRatioInFirstGear;

    const WheelCollider* wheel = bike->wheelColliders.empty() ? nullptr : bike->wheelColliders.front().get();
    const float w = wheel ? wheel->rpm : 0.0f;
    const PedalBikeInput* rider = inputs.get();
    // A ratio of 0 would turn the crank infinitely fast; nothing turns then.
    if (!rider || rider->vInput <= 0.0f || !bike->isGrounded || r == 0.0f) return;
    // One rpm is 6 degrees per second; 100 rpm over 0.02 s at ratio 2 gives 100 * 6 * 0.02 / 2 = 6
    // degrees.
    const float degrees = w * 6.0f * dt / r;
    rotationSpeed = unitAxis(pedalRotationAxis) * degrees;
    if (GameObject* crank = pedalRotationOBJ.get()) crank->transform().rotate(Vector3::right() * degrees, Space::Self);
    for (const Ref<GameObject>& pedal : pedals) {
        if (pedal) pedal->transform().rotate(-rotationSpeed, Space::Self);
    }
}

void PedalManager::visitFields(FieldVisitor& v) {
    v.field("pedalRotationAxis", pedalRotationAxis);
    v.field("rbScript", rbScript);
    v.field("pedalRotationOBJ", pedalRotationOBJ);
    v.field("gearRatioInFirstGear", gearRatioInFirstGear);
    v.field("gearRatioInLastGear", gearRatioInLastGear);
    v.field("pedals", pedals);
    v.field("ogRatioInFirst", ogRatioInFirst);
    v.field("rotationSpeed", rotationSpeed);
    v.field("gearRatioDifference", gearRatioDifference);
    v.field("inputs", inputs);
}

}  // namespace lanesplit
