/*
 * Caches the current bike's components, then acts on the R and F keys each frame. The lookup comes
 * before the keys, so F already reaches a newly chosen bike in the frame it changes.
 */
#include "shell/KeyBoardShortCuts.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace lanesplit {

void KeyBoardShortCuts::start() {
    engine().service<Input>().setCursorLockMode(CursorLockMode::None);
    sceneName = engine().activeSceneName();
}

void KeyBoardShortCuts::update() {
    Input& input = engine().service<Input>();
    Transform* bike = currentBike.get();
    // While no crash controller is held, the lookup and the cursor lock repeat every frame.
    if (bike && (!crashScript || lookedUpFor_.get() != bike)) {
        input.setCursorLockMode(CursorLockMode::Locked);
        bikeRB = bike->gameObject().getComponent<Rigidbody>();
        crashScript = bike->gameObject().getComponent<PedalBikeCrash>();
        lookedUpFor_ = bike;
    }
    if (input.getKeyDown(KeyCode::R)) engine().loadScene(sceneName);
    PedalBikeCrash* crash = crashScript.get();
    if (input.getKeyDown(KeyCode::F) && bike && crash && crash->isCrashed) recover(*bike, *crash);
}

void KeyBoardShortCuts::recover(Transform& bike, PedalBikeCrash& crash) {
    bike.setPosition(bike.position() + Vector3{0.0f, kRecoverLift, 0.0f});
    // Only the heading is kept; pitch and roll become zero.
    bike.setRotation(Quaternion::euler(0.0f, bike.eulerAngles().y, 0.0f));
    // Leftover velocity or spin would carry the bike away or tip it over again.
    if (Rigidbody* body = bikeRB.get()) {
        body->setVelocity(Vector3::zero());
        body->setAngularVelocity(Vector3::zero());
    }
    crash.isCrashed = false;
}

void KeyBoardShortCuts::visitFields(FieldVisitor& v) {
    v.field("sceneName", sceneName);
    v.field("currentBike", currentBike);
    v.field("bikeRB", bikeRB);
    v.field("crashScript", crashScript);
}

}  // namespace lanesplit
