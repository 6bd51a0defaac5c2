#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/engine/Service.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class AudioSink;
class Camera;
class AudioSource;
class Transform;

// Advances every enabled audio source once a frame, after the every-frame handlers, by the scaled
// frame delta. While a sink is attached it first mixes what the sources play into the sink: the
// frame's real length of 48 kHz stereo, each source's clip, one-shots and stream at its volume,
// pitch x the time scale, and, as far as its spatial blend goes, attenuated by distance and panned
// as heard from the listener. Without a sink nothing is mixed and OpenAL is never opened.
class AudioSystem : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Presentation;
    explicit AudioSystem(Engine& engine);
    ~AudioSystem() override;

    void add(AudioSource& source);
    void remove(AudioSource& source);
    // Live registered sources, in registration order.
    std::vector<AudioSource*> sources() const;
    // The most sources registered at once so far.
    std::size_t peakSourceCount() const { return peakSources_; }

    // Mixing settings; they take effect when the mixer opens (the first sink).
    void setMixerSettings(const AudioMixer::Settings& settings) { mixerSettings_ = settings; }
    // Starts mixing into `sink` every frame, opening the mixer the first time; false with the
    // reason when it cannot be opened. None stops the mixing (the mixer stays open).
    bool setSink(AudioSink* sink, std::string& reason);
    bool mixing() const { return sink_ != nullptr; }
    const AudioMixer* mixer() const { return mixer_.get(); }
    // Stereo frames mixed so far.
    long long mixedFrames() const { return mixedFrames_; }

    // What the mix is heard from: the enabled camera with the highest depth, else the object named
    // "Main Camera"; none hears from the world's origin looking along +z.
    Transform* listener();

    void afterUpdate() override;

private:
    void mix();
    void collectPlays(const Transform* listener, float timeScale);

    std::vector<Ref<AudioSource>> sources_;
    std::size_t peakSources_ = 0;
    AudioMixer::Settings mixerSettings_;
    std::unique_ptr<AudioMixer> mixer_;
    AudioSink* sink_ = nullptr;
    std::vector<AudioMixer::Play> plays_;
    std::vector<float> block_;
    double pendingFrames_ = 0.0;  // fraction of a frame carried to the next block
    long long mixedFrames_ = 0;
    Ref<Transform> listener_;
    Ref<Camera> listenerCamera_;     // the listener's camera, when it has one
    bool listenerIsCamera_ = false;  // it had one when found (a camera gone since: search again)
    int framesSinceListenerSearch_ = 0;
};

}  // namespace lanesplit
