#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"

namespace lanesplit {

void AudioSystem::add(AudioSource& source) {
    for (const Ref<AudioSource>& s : sources_) {
        if (s.get() == &source) return;
    }
    sources_.emplace_back(&source);
}

void AudioSystem::remove(AudioSource& source) {
    std::erase_if(sources_, [&source](const Ref<AudioSource>& s) { return !s || s.get() == &source; });
}

std::vector<AudioSource*> AudioSystem::sources() const {
    std::vector<AudioSource*> live;
    for (const Ref<AudioSource>& s : sources_) {
        if (s) live.push_back(s.get());
    }
    return live;
}

void AudioSystem::afterUpdate() {
    const float delta = engine().time().deltaTime();
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    for (const Ref<AudioSource>& s : sources_) {
        if (s->isActiveAndEnabled()) s->advance(delta);
    }
}

}  // namespace lanesplit
