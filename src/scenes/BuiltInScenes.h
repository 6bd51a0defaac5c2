#pragma once

#include "platform/engine/SceneRegistry.h"

namespace lanesplit {

// Registers every scene the program ships with, and defines the scene links they use.
void registerBuiltInScenes(SceneRegistry& registry);

// The names of the scene links (SceneLink) the built-in scenes join their events with.
struct BuiltInScenes {
    // The race HUD's banner and interstitial events show the ads manager's.
    static constexpr const char* kRaceHudAdsLink = "race HUD ads";
    // The race director's race start shows an interstitial.
    static constexpr const char* kRaceStartInterstitialLink = "race start interstitial";
    // A vehicle chosen on the vehicle selection becomes the keyboard shortcuts' bike.
    static constexpr const char* kVehicleChoiceLink = "vehicle choice to shortcuts";
};

}  // namespace lanesplit
