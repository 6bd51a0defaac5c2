#pragma once

#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioStream.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// A sound emitter on an object. The play position advances with scaled time times pitch (after
// the frame's every-frame handlers); a looping clip wraps, a non-looping one stops at its end.
// One-shots play beside the source's own clip and are listed while they sound. A source may play
// a stream (a synthesizer) in place of a clip; a stream never ends.
class AudioSource : public ComponentOf<AudioSource> {
public:
    struct OneShot {
        Ref<AudioClip> clip;
        float volumeScale = 1.0f;
        float time = 0.0f;  // seconds into the clip
        int id = 0;         // numbers the source's one-shots from 1, in the order they started
    };

    // One-shots sounding at once on one source, at most; a further one ends the oldest. Without a
    // bound, one-shots on a source held at pitch 0 would pile up for ever.
    static constexpr std::size_t kMaxOneShots = 16;

    AudioClip* clip() const { return clip_.get(); }
    // Changing to a different clip stops the source's own clip (the new one starts with the next
    // play()); one-shots sound on.
    void setClip(AudioClip* clip);

    // A stream played in place of the clip while `owner` (the stream's component) lives; none
    // switches back to the clip. Like a clip change it stops the source.
    void setStream(AudioStream* stream, const Object* owner);
    AudioStream* stream() const { return streamOwner_ ? stream_ : nullptr; }

    // Starts the clip (or stream) from its beginning (restarts it when already playing); nothing without a clip
    // or while the object is inactive.
    void play();
    // Stops the clip and every one-shot of this source, and rewinds.
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const { return playing_; }
    // Plays a clip once beside the source's own clip, at volume x volumeScale.
    void playOneShot(AudioClip* clip, float volumeScale = 1.0f);

    float pitch = 1.0f;   // playback rate factor; negative plays backwards
    float volume = 1.0f;  // 0..1 (a renderer clamps what lies outside)
    bool loop = false;
    bool playOnAwake = true;  // play the clip whenever the source becomes enabled
    bool mute = false;
    float spatialBlend = 0.0f;   // 0 flat (2D) .. 1 fully positional (3D)
    float minDistance = 1.0f;    // metres: full volume up to this distance, then volume x min / distance
    float maxDistance = 500.0f;  // metres: the attenuation stops growing beyond this distance
    float reverbZoneMix = 1.0f;  // 0..1.1 share of the signal sent to reverb zones
    float time = 0.0f;           // play position in seconds

    // One-shots still sounding.
    const std::vector<OneShot>& oneShots() const { return oneShots_; }
    // How often a clip has been started as a one-shot on this source, and how often play() started
    // the own clip.
    int oneShotCount(const AudioClip* clip) const;
    int playCount() const { return playCount_; }

    // Moves the play positions on by `seconds` of scaled time (the audio service calls it).
    void advance(float seconds);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void visitFields(FieldVisitor& v) override;

private:
    void endClip();

    Ref<AudioClip> clip_;
    AudioStream* stream_ = nullptr;
    RefBase streamOwner_;
    int nextOneShotId_ = 1;
    bool playing_ = false;
    bool paused_ = false;
    int playCount_ = 0;
    std::vector<OneShot> oneShots_;
    std::unordered_map<int, int> oneShotCounts_;  // clip instance id -> starts
};

}  // namespace lanesplit
