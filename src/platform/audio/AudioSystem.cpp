#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/audio/AudioSink.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

// The listener is looked for again every this many frames (a camera switched on or off is heard
// from within this many frames), or at once when the one in use is gone or off.
constexpr int kListenerSearchFrames = 10;
// Closest a minimum distance may be, metres (zero would silence the source everywhere).
constexpr float kSmallestMinDistance = 0.01f;

float clamp01(float value) { return std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f; }

std::uint64_t voiceKey(const AudioSource& source, int slot) {
    return (std::uint64_t(std::uint32_t(source.instanceId())) << 32) | std::uint32_t(slot);
}

}  // namespace

AudioSystem::AudioSystem(Engine& engine) : Service(engine) {}

AudioSystem::~AudioSystem() = default;

void AudioSystem::add(AudioSource& source) {
    for (const Ref<AudioSource>& s : sources_) {
        if (s.get() == &source) return;
    }
    sources_.emplace_back(&source);
    peakSources_ = std::max(peakSources_, sources_.size());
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

bool AudioSystem::setSink(AudioSink* sink, std::string& reason) {
    if (sink && !mixer_) {
        mixer_ = AudioMixer::open(mixerSettings_, reason);
        if (!mixer_) return false;
    }
    sink_ = sink;
    return true;
}

Transform* AudioSystem::listener() {
    // The camera heard from is kept beside its transform, so a frame between searches looks up
    // nothing.
    const bool usable = listener_ && (!listenerIsCamera_ || (listenerCamera_ && listenerCamera_->isActiveAndEnabled()));
    if (usable && framesSinceListenerSearch_ < kListenerSearchFrames) return listener_.get();
    framesSinceListenerSearch_ = 0;
    Camera* best = nullptr;
    // Over the components in place (a list of the cameras would be allocated every search), by
    // their exact type: a type_info compare costs a fraction of a dynamic_cast, which over every
    // component of a scene came to about 1 us a frame; nothing derives from Camera.
    for (Component* component : engine().scene().components()) {
        auto* camera = component && typeid(*component) == typeid(Camera) ? static_cast<Camera*>(component) : nullptr;
        if (camera && camera->isActiveAndEnabled() && (!best || camera->depth > best->depth)) best = camera;
    }
    if (best) {
        listener_ = &best->gameObject().transform();
    } else {
        GameObject* main = engine().scene().find("Main Camera");
        listener_ = main ? &main->transform() : nullptr;
        best = main ? main->getComponent<Camera>() : nullptr;
    }
    listenerCamera_ = best;
    listenerIsCamera_ = best != nullptr;
    return listener_.get();
}

void AudioSystem::collectPlays(const Transform* listener, float timeScale) {
    plays_.clear();
    const Vector3 origin = listener ? listener->position() : Vector3{};
    const Quaternion toListener = listener ? Quaternion::inverse(listener->rotation()) : Quaternion::identity();
    for (const Ref<AudioSource>& ref : sources_) {
        const AudioSource* source = ref.get();
        if (!source || !source->isActiveAndEnabled()) continue;
        const bool clipPlays =
            source->isPlaying() && (source->stream() || (source->clip() && source->clip()->hasSamples()));
        if (!clipPlays && source->oneShots().empty()) continue;

        // Distance attenuation (logarithmic rolloff: min / distance between the two distances) and
        // the direction heard, both blended from flat by the spatial blend.
        const float blend = clamp01(source->spatialBlend);
        float attenuation = 1.0f;
        Vector3 direction{};
        if (blend > 0.0f) {
            const Vector3 local = toListener * (source->transform().position() - origin);
            const float distance = local.magnitude();
            const float nearest = std::isfinite(source->minDistance)
                                      ? std::max(source->minDistance, kSmallestMinDistance)
                                      : kSmallestMinDistance;
            const float farthest =
                std::isfinite(source->maxDistance) ? std::max(source->maxDistance, nearest) : nearest;
            attenuation = std::isfinite(distance) ? nearest / std::clamp(distance, nearest, farthest) : 0.0f;
            const Vector3 ahead{0.0f, 0.0f, 1.0f};
            const Vector3 towards = distance > 1.0e-6f && std::isfinite(distance) ? local / distance : ahead;
            const Vector3 mixed = ahead * (1.0f - blend) + towards * blend;
            direction = mixed.magnitude() > 1.0e-6f ? mixed.normalized() : towards;
        }
        const float gain = source->mute ? 0.0f : clamp01(source->volume) * ((1.0f - blend) + blend * attenuation);
        const float pitch = std::isfinite(source->pitch) ? source->pitch : 0.0f;

        if (clipPlays) {
            AudioMixer::Play play;
            play.key = voiceKey(*source, 0);
            const int what = source->stream() ? -1 : source->clip()->instanceId();
            play.generation = (std::uint64_t(std::uint32_t(source->playCount())) << 32) | std::uint32_t(what);
            play.clip = source->clip();
            play.stream = source->stream();
            play.loop = source->loop;
            play.position = source->time;
            play.gain = gain;
            play.rate = pitch * timeScale;
            play.direction = direction;
            plays_.push_back(play);
        }
        for (const AudioSource::OneShot& shot : source->oneShots()) {
            if (!shot.clip || !shot.clip->hasSamples()) continue;
            AudioMixer::Play play;
            play.key = voiceKey(*source, shot.id);
            play.clip = shot.clip.get();
            play.position = shot.time;
            play.gain = clamp01(gain * (std::isfinite(shot.volumeScale) ? std::max(shot.volumeScale, 0.0f) : 0.0f));
            play.rate = std::fabs(pitch) * timeScale;  // one-shots run forwards
            play.direction = direction;
            plays_.push_back(play);
        }
    }
}

void AudioSystem::mix() {
    const Time& time = engine().time();
    pendingFrames_ += double(time.unscaledDeltaTime()) * AudioMixer::kFrequency;
    const int frames = int(std::floor(pendingFrames_));
    pendingFrames_ -= frames;
    // The scale this frame's play positions advance by (the frame's delta over its real length).
    const float unscaled = time.unscaledDeltaTime();
    const float timeScale = unscaled > 0.0f ? time.deltaTime() / unscaled : time.timeScale();
    ++framesSinceListenerSearch_;
    collectPlays(listener(), timeScale);
    if (block_.size() < std::size_t(frames) * 2) block_.resize(std::size_t(frames) * 2);
    mixer_->render(plays_, frames, block_.data());
    if (frames > 0) sink_->write(block_.data(), frames);
    mixedFrames_ += frames;
}

void AudioSystem::afterUpdate() {
    const float delta = engine().time().deltaTime();
    std::erase_if(sources_, [](const Ref<AudioSource>& s) { return !s; });
    if (sink_ && mixer_) mix();
    for (const Ref<AudioSource>& s : sources_) {
        if (s->isActiveAndEnabled()) s->advance(delta);
    }
}

}  // namespace lanesplit
