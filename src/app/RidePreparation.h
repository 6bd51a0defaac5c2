#pragma once

#include <optional>
#include <string>

#include "app/RideAds.h"
#include "app/RiderInputScript.h"
#include "app/SceneSource.h"
#include "app/TouchScript.h"
#include "platform/engine/Engine.h"

namespace lanesplit {

class RideOptions;
class controlHub;

// What 'lanesplit ride' and 'lanesplit render' do alike before the first frame, in steps the
// commands call in this order (each adds its own work between them): the rider input and touch
// files, the engine with the built-in scenes, the ride's ads and seed, the scene, and the touch
// file and rider input record found in it.
class RidePreparation {
public:
    RidePreparation() = default;
    RidePreparation(const RidePreparation&) = delete;
    RidePreparation& operator=(const RidePreparation&) = delete;

    struct Failure {
        enum class Kind {
            badInput,  // a file or value is wrong (exit 2)
            badUsage,  // as badInput, with the command's pointer to its help
            failed,    // the machine refused something (exit 1)
        };
        Kind kind = Kind::badInput;
        std::string message;
    };

    // Reads the scene file, if any (the options' scene becomes the file's), the rider input file
    // (or the scene's built-in ride when none is given) and the touch file.
    std::optional<Failure> readInputs(RideOptions& options);
    // Registers the built-in scenes, prepares the ride's ads and seeds the random numbers.
    std::optional<Failure> startEngine(const RideOptions& options);
    // Loads the scene the options name.
    std::optional<Failure> loadScene(const RideOptions& options);
    // Hands the touch file to the scene, switching off the record's adapter so that the touches
    // alone ride, and finds the rider input record an input file needs.
    std::optional<Failure> placeInputs(const RideOptions& options);
    // The script rides: the scene's keyboard inputs are switched off (they would overwrite the
    // record every frame), and a scripted rider fills the record, kept when the R key reloads the
    // scene so that the script rides on in the new one. A built-in ride is the scene's programme:
    // after its last instruction a road rider rides the scene's road line on. Nothing without a
    // record.
    void startScriptedRider();

    Engine& engine() { return engine_; }
    // The scene's rider input record; null when it has none.
    controlHub* record() const { return record_; }
    // The rider input script, moved out for the scripted rider.
    RiderInputScript takeScript() { return std::move(*script_); }

private:
    SceneSource source_;
    std::optional<RiderInputScript> script_;
    std::optional<TouchScript> touches_;
    Engine engine_;
    RideAds ads_;
    controlHub* record_ = nullptr;
    bool builtIn_ = false;  // no input file: the scene's built-in ride
};

}  // namespace lanesplit
