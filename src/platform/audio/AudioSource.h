#pragma once

#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// A sound emitter on an object. The play position advances with scaled time times pitch (after
// the frame's every-frame handlers); a looping clip wraps, a non-looping one stops at its end.
// One-shots play beside the source's own clip and are listed while they sound.
class AudioSource : public ComponentOf<AudioSource> {
public:
    struct OneShot {
        Ref<AudioClip> clip;
        float volumeScale = 1.0f;
        float time = 0.0f;  // seconds into the clip
    };

    AudioClip* clip() const { return clip_.get(); }
    // Changing to a different clip stops the source's own clip (the new one starts with the next
    // play()); one-shots sound on.
    void setClip(AudioClip* clip);

    // Starts the clip from its beginning (restarts it when already playing); nothing without a clip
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
    bool playing_ = false;
    bool paused_ = false;
    int playCount_ = 0;
    std::vector<OneShot> oneShots_;
    std::unordered_map<int, int> oneShotCounts_;  // clip instance id -> starts
};

}  // namespace lanesplit
