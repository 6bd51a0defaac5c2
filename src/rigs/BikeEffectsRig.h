#pragma once

#include "rigs/BikeEffectsTuning.h"

namespace lanesplit {

class BikeAudio;
class BikeSkid;
class Engine;
class GameObject;

// The sound and skid marks of a bike built by BikeRig: the bike's own engine audio source, the
// clips made for it, BikeAudio and BikeSkid on its root, and the skid-mark template (a decal with
// its fade) kept under an inactive holder object so that only its copies show.
struct BikeEffectsRig {
    BikeAudio* audio = nullptr;
    BikeSkid* skid = nullptr;
    GameObject* markTemplate = nullptr;

    static constexpr const char* kTemplateHolderName = "bike effect templates";

    static BikeEffectsRig add(Engine& engine, GameObject& bikeRoot, const BikeEffectsTuning& tuning);
};

}  // namespace lanesplit
