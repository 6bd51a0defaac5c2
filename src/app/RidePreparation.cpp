#include "app/RidePreparation.h"

#include "app/BuiltInRides.h"
#include "app/CommandText.h"
#include "app/RideOptions.h"
#include "app/ScriptedRiderInput.h"
#include "app/ScriptedTouchInput.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "outside/RiderHubDriveInput.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {

std::optional<RidePreparation::Failure> RidePreparation::readInputs(const RideOptions& options) {
    std::string error;
    script_ = options.inputText ? RiderInputScript::parse(*options.inputText, options.inputPath, error)
              : options.inputPath.empty()
                  ? RiderInputScript::parse(builtInRideFor(options.scene), "built-in demonstration", error)
                  : RiderInputScript::load(options.inputPath, error);
    if (!script_) return Failure{Failure::Kind::badInput, error};
    if (!options.touchPath.empty()) {
        touches_ = options.touchText ? TouchScript::parse(*options.touchText, options.touchPath, error)
                                     : TouchScript::load(options.touchPath, error);
        if (!touches_) return Failure{Failure::Kind::badInput, error};
    }
    return std::nullopt;
}

std::optional<RidePreparation::Failure> RidePreparation::startEngine(const RideOptions& options) {
    registerBuiltInScenes(engine_.scenes());
    if (const auto failure = ads_.prepare(engine_, options)) {
        return Failure{failure->badInput ? Failure::Kind::badInput : Failure::Kind::failed, failure->message};
    }
    engine_.random().setSeed(options.seed);
    return std::nullopt;
}

std::optional<RidePreparation::Failure> RidePreparation::loadScene(const RideOptions& options) {
    if (engine_.loadSceneNow(options.scene)) return std::nullopt;
    return Failure{Failure::Kind::badUsage,
                   "unknown scene " + CommandText::quoted(options.scene) + " ('lanesplit scenes' lists them)"};
}

std::optional<RidePreparation::Failure> RidePreparation::placeInputs(const RideOptions& options) {
    if (touches_) {
        ScriptedTouchInput& presses = engine_.service<ScriptedTouchInput>();
        presses.setScript(std::move(*touches_));
        // The touch file alone rides: the record's adapter, fed the built-in ride, is off.
        for (RiderHubDriveInput* adapter : engine_.scene().findObjectsOfType<RiderHubDriveInput>()) {
            adapter->setEnabled(false);
        }
        if (const std::string missing = presses.missingButton(); !missing.empty()) {
            return Failure{Failure::Kind::badUsage, options.touchPath + ":" + missing +
                                                        " is no on-screen button of scene '" + options.scene + "'"};
        }
    }
    record_ = findRiderInputRecord(engine_.scene());
    if (!options.inputPath.empty() && !record_) {
        return Failure{
            Failure::Kind::badUsage,
            "scene '" + options.scene + "' has no object \"gameScenario\" with a controlHub for " + options.inputPath};
    }
    return std::nullopt;
}

void RidePreparation::startScriptedRider() {
    for (KeyboardRiderInput* keyboard : engine_.scene().findObjectsOfType<KeyboardRiderInput>()) {
        keyboard->setEnabled(false);
    }
    if (!record_) return;
    GameObject& riderInput = engine_.scene().createObject("riderInput");
    engine_.scene().dontDestroyOnLoad(riderInput);
    riderInput.addComponent<ScriptedRiderInput>([&](ScriptedRiderInput& input) {
        input.record = record_;
        input.setScript(takeScript());
    });
}

}  // namespace lanesplit
