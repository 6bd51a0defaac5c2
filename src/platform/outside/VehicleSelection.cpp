/*
 * Turns a key press or a timeout into one vehicle choice and publishes the result to the scene.
 * Starting switches the listed vehicles off; each update then tries the number keys before the
 * timer, and both routes end in the same choosing method. Once that succeeds, the stored index
 * makes later updates and calls return at once.
 */
#include "platform/outside/VehicleSelection.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/outside/NitrousTank.h"
#include "platform/outside/PedalChaseCamera.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

namespace lanesplit {

bool VehicleSelection::Choose(int index) {
    if (chosen >= 0 || index < 0 || index >= static_cast<int>(vehicles.size())) return false;
    GameObject* vehicle = vehicles[static_cast<std::size_t>(index)].get();
    // An empty slot is refused before chosen is set, so another choice can still be made.
    if (!vehicle) return false;
    chosen = index;
    for (const Ref<GameObject>& other : vehicles) {
        if (other && other.get() != vehicle) other->setActive(false);
    }
    vehicle->setActive(true);
    currentBike = &vehicle->transform();
    currentNitrous = vehicle->getComponentInChildren<NitrousTank>(true);
    if (PedalChaseCamera* camera = chaseCamera.get()) camera->lookAt = &vehicle->transform();
    // Raised last, so listeners already find the index, references and camera target in place.
    OnVehicleChosen.invoke();
    return true;
}

void VehicleSelection::start() {
    for (const Ref<GameObject>& vehicle : vehicles) {
        if (vehicle) vehicle->setActive(false);
    }
    waited_ = 0.0f;
}

void VehicleSelection::update() {
    if (chosen >= 0) return;
    const Input& input = engine().service<Input>();
    constexpr KeyCode keys[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4, KeyCode::Alpha5,
                                KeyCode::Alpha6, KeyCode::Alpha7, KeyCode::Alpha8, KeyCode::Alpha9};
    for (int i = 0; i < static_cast<int>(vehicles.size()) && i < 9; ++i) {
        if (input.getKeyDown(keys[i]) && Choose(i)) return;
    }
    waited_ += time().deltaTime();
    // A refused default, such as -1, leaves the choice open: the keys still work and this is tried
    // again each frame.
    if (waited_ >= waitForChoice) Choose(defaultChoice);
}

void VehicleSelection::visitFields(FieldVisitor& v) {
    v.field("vehicles", vehicles);
    v.field("defaultChoice", defaultChoice);
    v.field("waitForChoice", waitForChoice);
    v.field("chaseCamera", chaseCamera);
    v.field("chosen", chosen);
    v.field("currentBike", currentBike);
    v.field("currentNitrous", currentNitrous);
}

}  // namespace lanesplit
