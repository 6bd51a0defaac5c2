/*
 * Adds two listeners to a race HUD that forward its ad events to the ads manager.
 */
#include "outside/RaceHudAds.h"

#include "platform/engine/Engine.h"
#include "platform/outside/RaceHud.h"
#include "shell/AdmobManager.h"

namespace lanesplit {

void RaceHudAds::connect(Engine& engine, RaceHud& hud) {
    // The listeners keep a reference to the engine, so it must still exist whenever the HUD raises
    // these events.
    hud.OnShowBannerTop.addListener([&engine] {
        if (AdmobManager* ads = AdmobManager::Instance(engine)) ads->ShowBannerTop();
    });
    hud.OnShowInterstitial.addListener([&engine] {
        if (AdmobManager* ads = AdmobManager::Instance(engine)) ads->ShowInterstitialAd();
    });
}

}  // namespace lanesplit
