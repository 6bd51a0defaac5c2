/*
 * Keeps one emitter's playback state as flags and clocks; no samples pass through here. With a
 * sink set, AudioSystem builds the mixer's voices from this state before it calls advance(), so a
 * newly started sound is mixed from position 0 before its clock moves. A stream with a living
 * owner takes precedence over the clip. The source registers with that service in awake() and
 * leaves it in onDestroy().
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSystem.h"
#include "platform/engine/Engine.h"

namespace lanesplit {

void AudioSource::setClip(AudioClip* clip) {
    if (clip == clip_.get()) return;
    endClip();
    clip_ = clip;
}

void AudioSource::setStream(AudioStream* stream, const Object* owner) {
    if (stream && !owner) stream = nullptr;
    // stream() yields null once the owner is gone, so setting the same pointer again then counts
    // as a change, as does a new owner.
    if (stream == this->stream() && (!stream || streamOwner_.object() == owner)) return;
    endClip();
    stream_ = stream;
    streamOwner_.assign(stream ? owner : nullptr);
}

void AudioSource::endClip() {
    playing_ = false;
    paused_ = false;
    time = 0.0f;
}

void AudioSource::play() {
    if ((!clip_ && !stream()) || !isActiveAndEnabled()) return;
    time = 0.0f;
    playing_ = true;
    paused_ = false;
    // The count goes into the voice's generation, which makes the mixer restart a voice whose key
    // stays the same.
    ++playCount_;
}

void AudioSource::stop() {
    endClip();
    oneShots_.clear();
}

void AudioSource::pause() {
    if (playing_) {
        playing_ = false;
        paused_ = true;
    }
}

void AudioSource::unPause() {
    if (paused_) {
        playing_ = true;
        paused_ = false;
    }
}

void AudioSource::playOneShot(AudioClip* clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    if (oneShots_.size() >= kMaxOneShots) oneShots_.erase(oneShots_.begin());
    // Ids start at 1 because slot 0 of the voice key is the source's own clip.
    oneShots_.push_back({Ref<AudioClip>(clip), volumeScale, 0.0f, nextOneShotId_++});
    ++oneShotCounts_[clip->instanceId()];
}

int AudioSource::oneShotCount(const AudioClip* clip) const {
    if (!clip) return 0;
    auto found = oneShotCounts_.find(clip->instanceId());
    return found == oneShotCounts_.end() ? 0 : found->second;
}

void AudioSource::advance(float seconds) {
    if (!std::isfinite(seconds) || !std::isfinite(pitch)) return;
    if (playing_ && stream()) {
        time += seconds * pitch;  // a stream has no end to wrap at or stop at
    } else if (playing_) {
        const AudioClip* c = clip_.get();
        if (!c) {
            endClip();
        } else {
            const float length = c->length();
            float position = time + seconds * pitch;
            if (loop && length > 0.0f) {
                position = std::fmod(position, length);
                // fmod keeps the sign: at length 4, position -1 stays -1 and becomes 3, while 9
                // becomes 1.
                if (position < 0.0f) position += length;
                // Backwards play from 0 without looping ends here on the first step.
                time = position;
            } else if (position >= length || position < 0.0f) {
                endClip();
            } else {
                time = position;
            }
        }
    }
    // One-shots run forwards at the source's pitch and end with their clip.
    const float rate = std::fabs(pitch);
    for (OneShot& shot : oneShots_) shot.time += seconds * rate;
    // The clip is tested first, since a dead one has no length to ask for.
    std::erase_if(oneShots_, [](const OneShot& shot) { return !shot.clip || shot.time >= shot.clip->length(); });
}

void AudioSource::awake() { engine().service<AudioSystem>().add(*this); }

void AudioSource::onEnable() {
    // Only a clip starts by itself; a stream needs an explicit play().
    if (playOnAwake && clip_) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { engine().service<AudioSystem>().remove(*this); }

void AudioSource::visitFields(FieldVisitor& v) {
    v.field("clip", clip_);
    v.field("pitch", pitch);
    v.field("volume", volume);
    v.field("loop", loop);
    v.field("playOnAwake", playOnAwake);
    v.field("mute", mute);
    v.field("spatialBlend", spatialBlend);
    v.field("minDistance", minDistance);
    v.field("maxDistance", maxDistance);
    v.field("reverbZoneMix", reverbZoneMix);
    v.field("time", time);
}

}  // namespace lanesplit
