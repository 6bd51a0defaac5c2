#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneEvent.h"

namespace lanesplit {

class NitrousTank;
class PedalChaseCamera;
class Transform;

// The outside vehicle choice of a riding scene. The vehicles wait switched off; the player picks
// one with the keys 1, 2, ... (in the list's order) or, once waitForChoice seconds have passed
// without a pick, the default one is taken. Choosing switches the chosen vehicle on (the others
// stay off), stores its transform in currentBike and its nitrous tank (if it has one) in
// currentNitrous, points the chase camera at it and raises OnVehicleChosen, through which the
// scene hands the choice to the components that ride with it. A choice is made once.
class VehicleSelection : public ComponentOf<VehicleSelection> {
public:
    std::vector<Ref<GameObject>> vehicles;  // the choice, in key order
    int defaultChoice = -1;                 // index taken when nobody picks; below 0: none
    float waitForChoice = 0.0f;             // s of scaled time before the default is taken
    Ref<PedalChaseCamera> chaseCamera;      // pointed at the chosen vehicle; may be none

    int chosen = -1;                  // index of the chosen vehicle; -1 before the choice
    Ref<Transform> currentBike;       // the chosen vehicle
    Ref<NitrousTank> currentNitrous;  // its nitrous tank, none when it has none
    SceneEvent OnVehicleChosen;

    // Chooses the vehicle of the index; false (and nothing changes) for an index out of range or
    // once a vehicle is chosen.
    bool Choose(int index);

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    float waited_ = 0.0f;  // s since the start
};

}  // namespace lanesplit
