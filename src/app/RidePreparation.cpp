/*
 * Prepares a scene and its rider up to the first frame, each step leaving in the members what a
 * later one uses. The scene source read first is registered in the engine and then loaded, and the
 * record found in the loaded scene is the one the scripted rider fills. A step returns nothing on
 * success, or a Failure that stops the preparation. The scripts are moved out when they are handed
 * over, so one object prepares one ride.
 */
#include "app/RidePreparation.h"

#include "app/BuiltInRides.h"
#include "app/CommandText.h"
#include "app/RideOptions.h"
#include "app/ScriptedRiderInput.h"
#include "app/ScriptedTouchInput.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "outside/RiderHubDriveInput.h"
#include "outside/RoadRider.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {

std::optional<RidePreparation::Failure> RidePreparation::readInputs(RideOptions& options) {
    std::string error;
    if (!options.sceneFile.empty()) {
        std::optional<SceneSource> file = SceneSource::fromFile(options.sceneFile, error);
        if (!file) return Failure{Failure::Kind::badInput, error};
        source_ = std::move(*file);
        options.scene = source_.name();
    } else {
        source_ = SceneSource(options.scene);
    }
    // Input text counts as a rider input even with an empty path, so the built-in ride plays only
    // when both are absent.
    builtIn_ = options.inputPath.empty() && !options.inputText;
    script_ = options.inputText ? RiderInputScript::parse(*options.inputText, options.inputPath, error)
              : builtIn_ ? RiderInputScript::parse(builtInRideNamed(source_.ride()), "built-in demonstration", error)
                         : RiderInputScript::load(options.inputPath, error);
    if (!script_) return Failure{Failure::Kind::badInput, error};
    // The path decides whether there are touches at all: touchText without a touchPath is not
    // read.
    if (!options.touchPath.empty()) {
        touches_ = options.touchText ? TouchScript::parse(*options.touchText, options.touchPath, error)
                                     : TouchScript::load(options.touchPath, error);
        if (!touches_) return Failure{Failure::Kind::badInput, error};
    }
    return std::nullopt;
}

std::optional<RidePreparation::Failure> RidePreparation::startEngine(const RideOptions& options) {
    source_.registerIn(engine_);
    if (const auto failure = ads_.prepare(engine_, options)) {
        return Failure{failure->badInput ? Failure::Kind::badInput : Failure::Kind::failed, failure->message};
    }
    // Seeded before loadScene, so that whatever draws from this generator while the scene loads
    // already follows the seed.
    engine_.random().setSeed(options.seed);
    return std::nullopt;
}

std::optional<RidePreparation::Failure> RidePreparation::loadScene(const RideOptions& options) {
    // Three outcomes: no value means the scene is loaded, a non-empty text is an error to pass on,
    // and an empty text means the name is unknown, which gets the pointer to the list of scenes.
    const std::optional<std::string> failure = source_.loadNow(engine_);
    if (!failure) return std::nullopt;
    if (!failure->empty()) return Failure{Failure::Kind::badInput, *failure};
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
    // A built-in ride may go without a record, and startScriptedRider then adds no rider. Only a
    // named input file makes its absence an error.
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
    // The keyboards are switched off before this check, so they stay off in a scene without a
    // record too.
    if (!record_) return;
    GameObject& riderInput = engine_.scene().createObject("riderInput");
    engine_.scene().dontDestroyOnLoad(riderInput);
    const auto& programme = script_->instructions();
    // Read before takeScript moves the instructions away. A last instruction at 42.5 s gives the
    // road rider a start time of 42.5; an empty programme gives 0.
    const double programmeEnd = programme.empty() ? 0.0 : programme.back().time;
    riderInput.addComponent<ScriptedRiderInput>([&](ScriptedRiderInput& input) {
        input.record = record_;
        input.setScript(takeScript());
    });
    // After the scene's own programme, the road rider rides its road for as long as the ride lasts.
    if (builtIn_) {
        riderInput.addComponent<RoadRider>([&](RoadRider& rider) {
            rider.record = record_;
            rider.startTime = static_cast<float>(programmeEnd);
        });
    }
}

}  // namespace lanesplit
