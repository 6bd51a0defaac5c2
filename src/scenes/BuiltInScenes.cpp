/*
 * Defines what each named scene link does, then hands the registry the name, build index and
 * builder of each scene. A scene asks for a connection by putting a SceneLink with one of these
 * names on an object, as the highway does on its race HUD. The builders are passed as functions
 * and not called here.
 */
#include "scenes/BuiltInScenes.h"

#include "outside/RaceHudAds.h"
#include "platform/engine/Engine.h"
#include "platform/outside/RaceDirector.h"
#include "platform/outside/RaceHud.h"
#include "platform/outside/VehicleSelection.h"
#include "platform/scene/SceneLink.h"
#include "scenes/Garage.h"
#include "scenes/Highway.h"
#include "scenes/Menu.h"
#include "scenes/PedalPark.h"
#include "scenes/ProvingGround.h"
#include "scenes/Street.h"
#include "scenes/TestTrack.h"
#include "shell/AdmobManager.h"
#include "shell/KeyBoardShortCuts.h"

namespace lanesplit {

void registerBuiltInScenes(SceneRegistry& registry) {
    SceneLink::define(BuiltInScenes::kRaceHudAdsLink, [](SceneLink& link) {
        // The HUD is looked up through the link, so both belong on the same object.
        if (RaceHud* hud = link.getComponent<RaceHud>()) RaceHudAds::connect(link.engine(), *hud);
    });
    SceneLink::define(BuiltInScenes::kRaceStartInterstitialLink, [](SceneLink& link) {
        Engine& engine = link.engine();
        // The director has to exist by the time the link runs, or no listener is added; the
        // highway creates it before its HUD.
        if (RaceDirector* director = RaceDirector::instance(engine)) {
            director->OnRaceStart.addListener([&engine] {
                // Looked up at each race start, so the manager present at that moment is used.
                if (AdmobManager* ads = AdmobManager::Instance(engine)) ads->ShowInterstitialAd();
            });
        }
    });
    SceneLink::define(BuiltInScenes::kVehicleChoiceLink, [](SceneLink& link) {
        VehicleSelection* selection = link.getComponent<VehicleSelection>();
        if (!selection) return;
        const Ref<VehicleSelection> chooser = selection;
        const Ref<KeyBoardShortCuts> keys = link.scene().findObjectOfType<KeyBoardShortCuts>();
        // Both references are captured and tested when a vehicle is chosen, as either object may
        // be gone by then.
        selection->OnVehicleChosen.addListener([chooser, keys] {
            if (chooser && keys) keys->currentBike = chooser->currentBike;
        });
    });
    registry.add(Garage::kName, Garage::kBuildIndex, Garage::build);
    registry.add(Menu::kName, Menu::kBuildIndex, Menu::build);
    registry.add(ProvingGround::kName, ProvingGround::kBuildIndex, ProvingGround::build);
    registry.add(Highway::kName, Highway::kBuildIndex, Highway::build);
    registry.add(PedalPark::kName, PedalPark::kBuildIndex, PedalPark::build);
    registry.add(Street::kName, Street::kBuildIndex, Street::build);
    registry.add(TestTrack::kName, TestTrack::kBuildIndex, TestTrack::build);
}

}  // namespace lanesplit
