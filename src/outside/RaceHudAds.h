#pragma once

namespace lanesplit {

class Engine;
class RaceHud;

// Joins a race HUD's ads events to the scene's ads manager: the banner at the top when the HUD
// starts, an interstitial when it asks for one. Each call looks the manager up anew, so a HUD
// without an ads manager in its scene simply shows no ads.
class RaceHudAds {
public:
    static void connect(Engine& engine, RaceHud& hud);
};

}  // namespace lanesplit
