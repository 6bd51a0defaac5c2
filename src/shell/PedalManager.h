#pragma once

#include <vector>

#include "platform/math/Vector3.h"
#include "platform/outside/PedalBikeBody.h"
#include "platform/outside/PedalBikeInput.h"
#include "platform/outside/SpinAxis.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// Turns the pedal bike's crank in step with its first wheel and its gear, and counter-turns each
// pedal so that it keeps its attitude while the crank carries it round; only while the rider
// pedals forward on the ground.
class PedalManager : public ComponentOf<PedalManager> {
public:
    SpinAxis pedalRotationAxis = SpinAxis::X;  // axis each pedal is counter-turned about
    Ref<PedalBikeBody> rbScript;               // the pedal bike on the same object
    Ref<GameObject> pedalRotationOBJ;          // the crank
    float gearRatioInFirstGear = 2.0f;         // ratio in first gear; from the first frame on, the current gear's
    float gearRatioInLastGear = 10.0f;         // ratio in the last gear
    std::vector<Ref<GameObject>> pedals;       // the pedals
    float ogRatioInFirst = 0.0f;               // the first-gear ratio as the scene set it
    Vector3 rotationSpeed;                     // Euler angles of this frame's pedal turn, degrees
    float gearRatioDifference = 0.0f;          // ratio step per gear
    Ref<PedalBikeInput> inputs;                // the pedal bike's input on the same object

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
