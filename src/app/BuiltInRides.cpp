/*
 * Chooses a ride script by comparing a scene's name with the scenes' own kName constants, and
 * converts between scenes and the names rides go by; a scene that matches nothing gets the
 * demonstration.
 */
#include "app/BuiltInRides.h"

#include "app/DemoRide.h"
#include "app/HighwayRide.h"
#include "app/PedalParkRide.h"
#include "app/TestTrackRide.h"
#include "scenes/Highway.h"
#include "scenes/PedalPark.h"
#include "scenes/Street.h"
#include "scenes/TestTrack.h"

namespace lanesplit {

const char* builtInRideFor(const std::string& scene) {
    if (scene == PedalPark::kName) return pedalParkRideScript();
    if (scene == TestTrack::kName) return testTrackRideScript();
    if (scene == Highway::kName) return highwayRideScript();
    return scene == Street::kName ? Street::defaultRideScript() : demoRideScript();
}

std::string builtInRideNameFor(const std::string& scene) {
    if (scene == PedalPark::kName || scene == TestTrack::kName || scene == Street::kName) return scene;
    return "demonstration";
}

const char* builtInRideNamed(const std::string& name) {
    if (name == "demonstration") return demoRideScript();
    // The name is checked before builtInRideFor is asked, since that function answers an unknown
    // name with the demonstration and would hide the null.
    if (name == PedalPark::kName || name == TestTrack::kName || name == Street::kName) return builtInRideFor(name);
    return nullptr;
}

}  // namespace lanesplit
