/*
 * Fills the scene registry with each scene's name, build index and build function. The functions
 * are passed, not called, so registering builds nothing; names and indices come from the scene
 * classes, and a new scene needs its own line here.
 */
#include "scenes/BuiltInScenes.h"

#include "scenes/Garage.h"
#include "scenes/Highway.h"
#include "scenes/Menu.h"
#include "scenes/PedalPark.h"
#include "scenes/ProvingGround.h"
#include "scenes/Street.h"
#include "scenes/TestTrack.h"

namespace lanesplit {

void registerBuiltInScenes(SceneRegistry& registry) {
    registry.add(Garage::kName, Garage::kBuildIndex, Garage::build);
    registry.add(Menu::kName, Menu::kBuildIndex, Menu::build);
    registry.add(ProvingGround::kName, ProvingGround::kBuildIndex, ProvingGround::build);
    registry.add(Highway::kName, Highway::kBuildIndex, Highway::build);
    registry.add(PedalPark::kName, PedalPark::kBuildIndex, PedalPark::build);
    registry.add(Street::kName, Street::kBuildIndex, Street::build);
    registry.add(TestTrack::kName, TestTrack::kBuildIndex, TestTrack::build);
}

}  // namespace lanesplit
