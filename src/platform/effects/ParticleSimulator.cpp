/*
 * Keeps one weak reference to each registered particle system and steps the active ones once a
 * frame. Systems register in awake and leave in onDestroy; the live and peak counts are rebuilt
 * from them after each step.
 */
#include "platform/effects/ParticleSimulator.h"

#include <algorithm>

#include "platform/effects/ParticleSystem.h"
#include "platform/engine/Engine.h"

namespace lanesplit {

void ParticleSimulator::add(ParticleSystem& system) {
    for (const Ref<ParticleSystem>& s : systems_) {
        if (s.get() == &system) return;
    }
    systems_.emplace_back(&system);
}

void ParticleSimulator::remove(ParticleSystem& system) {
    std::erase_if(systems_, [&system](const Ref<ParticleSystem>& s) { return !s || s.get() == &system; });
}

void ParticleSimulator::afterUpdate() {
    const float delta = engine().time().deltaTime();
    // Dead references go first because the loop below dereferences each entry untested.
    std::erase_if(systems_, [](const Ref<ParticleSystem>& s) { return !s; });
    long long live = 0;
    for (const Ref<ParticleSystem>& s : systems_) {
        if (s->isActiveAndEnabled()) s->simulate(delta);
        live += s->particleCount();
    }
    live_ = live;
    peak_ = std::max(peak_, live);
}

// Only the counts restart; systems_ keeps its entries.
void ParticleSimulator::sceneUnloading() {
    live_ = 0;
    peak_ = 0;
}

}  // namespace lanesplit
