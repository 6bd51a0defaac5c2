#include "platform/audio/AudioMixer.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioStream.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

namespace {

// A stream is queued this many frames ahead of what the next render plays (the resampler reads a
// few samples past its position; the rest is margin).
constexpr int kStreamLead = 256;
// Buffers a stream voice cycles through, and the longest one, frames.
constexpr int kStreamBuffers = 8;
constexpr int kStreamChunk = 8192;
// A position that differs from where the voice should be by more than this was set by the game
// (a seek), seconds.
constexpr float kSeekTolerance = 0.005f;
// The resampler every voice uses, by OpenAL Soft's name for it: linear interpolation costs less
// than half of cubic's time per voice (measured on 1.19), and engine sounds at 48 kHz lose
// nothing audible by it.
constexpr const char* kResampler = "Linear";

// NaN and infinities in `count` samples become 0; branch-free, four at a time with SSE2.
void zeroNonFinite(float* samples, std::size_t count) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i magnitude = _mm_set1_epi32(0x7FFFFFFF);
    const __m128i infinity = _mm_set1_epi32(0x7F800000);
    for (; i + 4 <= count; i += 4) {
        const __m128 x = _mm_loadu_ps(samples + i);
        const __m128i finite = _mm_cmplt_epi32(_mm_and_si128(_mm_castps_si128(x), magnitude), infinity);
        _mm_storeu_ps(samples + i, _mm_and_ps(x, _mm_castsi128_ps(finite)));
    }
#endif
    for (; i < count; ++i) {
        if (!std::isfinite(samples[i])) samples[i] = 0.0f;
    }
}

float clean(float sample) {
    if (!std::isfinite(sample)) return 0.0f;
    return std::clamp(sample, -1.0f, 1.0f);
}

struct ClipBuffers {
    int clipId = 0;
    RefBase clip;  // reads as none once the clip is gone; its buffers are dropped then
    ALuint forward = 0;
    ALuint backward = 0;  // made the first time the clip plays backwards
    float length = 0.0f;  // seconds
};

struct Voice {
    std::uint64_t key = 0;
    std::uint64_t generation = 0;
    ALuint source = 0;
    int clipId = 0;
    AudioStream* stream = nullptr;
    bool backward = false;
    bool loop = false;
    bool finished = false;  // a clip voice that played to its end
    bool held = false;      // paused at a rate too slow to sound
    bool seen = false;
    float length = 0.0f;  // of the clip, seconds
    float lastPosition = 0.0f;
    float lastRate = 0.0f;
    // What the AL source was last given (a set with an unchanged value still costs OpenAL a
    // recomputation of the source's panning and filters at the next render).
    float alGain = -1.0f;
    float alPitch = -1.0f;
    Vector3 alPosition{};
    bool alSet = false;  // none of the three given yet
    int lastFrames = 0;
    // A stream voice's buffers: free ones, and the frame counts of the queued ones in queue order.
    std::vector<ALuint> streamBuffers;  // all of them
    std::vector<ALuint> freeBuffers;
    // A ring, not a deque: a deque allocates even when made empty, and clip voices come and go.
    std::array<int, kStreamBuffers> queuedFrames{};
    int queuedFirst = 0;
    int queuedCount = 0;
    int pendingFrames = 0;  // queued and not yet played
};

}  // namespace

struct AudioMixer::Impl {
    Settings settings;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALint resampler = -1;
    std::vector<Voice> voices;
    std::vector<ALuint> idleSources;
    std::vector<ClipBuffers> buffers;
    std::vector<float> scratch;
    int peakVoices = 0;

    ~Impl() {
        if (context) {
            makeCurrent();
            for (Voice& voice : voices) releaseSource(voice);
            voices.clear();
            if (!idleSources.empty()) alDeleteSources(ALsizei(idleSources.size()), idleSources.data());
            for (ClipBuffers& entry : buffers) deleteBuffers(entry);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    void makeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }

    static void deleteBuffers(ClipBuffers& entry) {
        if (entry.forward) alDeleteBuffers(1, &entry.forward);
        if (entry.backward) alDeleteBuffers(1, &entry.backward);
        entry.forward = entry.backward = 0;
    }

    ClipBuffers* buffersFor(const AudioClip& clip) {
        for (ClipBuffers& entry : buffers) {
            if (entry.clipId == clip.instanceId() && entry.clip.object() == &clip) return &entry;
        }
        if (!clip.hasSamples()) return nullptr;
        ClipBuffers entry;
        entry.clipId = clip.instanceId();
        entry.clip.assign(&clip);
        entry.length = clip.length();
        entry.forward = upload(clip, false);
        if (!entry.forward) return nullptr;
        buffers.push_back(std::move(entry));
        return &buffers.back();
    }

    // The clip's samples as an AL buffer (mono or stereo float), reversed when asked.
    ALuint upload(const AudioClip& clip, bool reversed) {
        const int channels = clip.channels() >= 2 ? 2 : 1;
        const std::size_t frames = clip.samples().size() / std::size_t(clip.channels());
        if (frames == 0) return 0;
        std::vector<float> data(frames * std::size_t(channels));
        for (std::size_t f = 0; f < frames; ++f) {
            const std::size_t from = (reversed ? frames - 1 - f : f) * std::size_t(clip.channels());
            for (int c = 0; c < channels; ++c)
                data[f * std::size_t(channels) + std::size_t(c)] = clean(clip.samples()[from + std::size_t(c)]);
        }
        ALuint buffer = 0;
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        alBufferData(buffer, channels == 2 ? AL_FORMAT_STEREO_FLOAT32 : AL_FORMAT_MONO_FLOAT32, data.data(),
                     ALsizei(data.size() * sizeof(float)), clip.frequency());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        return buffer;
    }

    ALuint takeSource() {
        if (!idleSources.empty()) {
            const ALuint source = idleSources.back();
            idleSources.pop_back();
            return source;
        }
        ALuint source = 0;
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR) return 0;
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
        if (resampler >= 0) alSourcei(source, AL_SOURCE_RESAMPLER_SOFT, resampler);
        return source;
    }

    void releaseSource(Voice& voice) {
        if (!voice.source) return;
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);  // also empties a stream's queue
        alSourcei(voice.source, AL_LOOPING, AL_FALSE);
        idleSources.push_back(voice.source);
        voice.source = 0;
        if (!voice.streamBuffers.empty()) {
            alDeleteBuffers(ALsizei(voice.streamBuffers.size()), voice.streamBuffers.data());
        }
        voice.streamBuffers.clear();
        voice.freeBuffers.clear();
        voice.queuedFirst = voice.queuedCount = 0;
        voice.pendingFrames = 0;
    }

    // Where a clip voice's AL source should read, seconds into its buffer.
    static float bufferOffset(const Voice& voice, float position) {
        const float p = std::clamp(position, 0.0f, voice.length);
        return voice.backward ? voice.length - p : p;
    }

    // Binds a clip voice to its buffer and starts it at `position`.
    void startClip(Voice& voice, const ClipBuffers& entry, const Play& play) {
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, ALint(voice.backward ? entry.backward : entry.forward));
        alSourcei(voice.source, AL_LOOPING, play.loop ? AL_TRUE : AL_FALSE);
        const float offset = bufferOffset(voice, play.position);
        if (!play.loop && offset >= voice.length) {
            voice.finished = true;
            return;
        }
        alSourcef(voice.source, AL_SEC_OFFSET, offset);
        voice.finished = false;
        voice.held = false;
        alSourcePlay(voice.source);
    }

    // Where a clip voice should be now, given the last render.
    static bool seeked(const Voice& voice, const Play& play) {
        float expected = voice.lastPosition + float(voice.lastFrames) / float(kFrequency) * voice.lastRate;
        float difference = std::fabs(play.position - expected);
        if (voice.loop && voice.length > 0.0f) {
            difference = std::fmod(difference, voice.length);
            difference = std::min(difference, voice.length - difference);
        }
        return difference > kSeekTolerance;
    }

    // Queues enough of a stream for `frames` output frames at `rate`, and keeps it playing.
    void feedStream(Voice& voice, int frames, float rate) {
        ALint processed = 0;
        alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed && voice.queuedCount > 0; ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(voice.source, 1, &buffer);
            voice.freeBuffers.push_back(buffer);
            voice.queuedFirst = (voice.queuedFirst + 1) % kStreamBuffers;
            --voice.queuedCount;
        }
        ALint offset = 0;
        alGetSourcei(voice.source, AL_SAMPLE_OFFSET, &offset);
        int queued = 0;
        for (int i = 0; i < voice.queuedCount; ++i) {
            queued += voice.queuedFrames[std::size_t((voice.queuedFirst + i) % kStreamBuffers)];
        }
        voice.pendingFrames = std::max(0, queued - offset);
        const int wanted = int(std::ceil(double(frames) * double(rate))) + kStreamLead;
        while (voice.pendingFrames < wanted && !voice.freeBuffers.empty()) {
            const int chunk = std::min(wanted - voice.pendingFrames, kStreamChunk);
            if (scratch.size() < std::size_t(chunk)) scratch.resize(std::size_t(chunk));
            voice.stream->generate(scratch.data(), chunk);
            for (int i = 0; i < chunk; ++i) scratch[std::size_t(i)] = clean(scratch[std::size_t(i)]);
            const ALuint buffer = voice.freeBuffers.back();
            voice.freeBuffers.pop_back();
            alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, scratch.data(), ALsizei(chunk * int(sizeof(float))),
                         voice.stream->streamFrequency());
            alSourceQueueBuffers(voice.source, 1, &buffer);
            voice.queuedFrames[std::size_t((voice.queuedFirst + voice.queuedCount) % kStreamBuffers)] = chunk;
            ++voice.queuedCount;
            voice.pendingFrames += chunk;
        }
        ALint state = 0;
        alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (state != AL_PLAYING && !voice.held) alSourcePlay(voice.source);
    }

    Voice* find(std::uint64_t key) {
        for (Voice& voice : voices) {
            if (voice.key == key) return &voice;
        }
        return nullptr;
    }

    void apply(const Play& play, int frames) {
        Voice* voice = find(play.key);
        const ClipBuffers* entry = nullptr;
        if (!play.stream) {
            entry = play.clip ? buffersFor(*play.clip) : nullptr;
            if (!entry) return;
        }
        const bool backward = !play.stream && play.rate < 0.0f;
        if (backward && !entry->backward) {
            ClipBuffers* writable = buffersFor(*play.clip);
            writable->backward = upload(*play.clip, true);
            if (!writable->backward) return;
        }
        const int clipId = entry ? entry->clipId : 0;
        bool fresh = false;
        if (voice && (voice->generation != play.generation || voice->stream != play.stream || voice->clipId != clipId ||
                      voice->backward != backward || voice->loop != play.loop)) {
            releaseSource(*voice);
            fresh = true;
        }
        if (!voice) {
            voices.emplace_back();
            voice = &voices.back();
            voice->key = play.key;
            fresh = true;
        }
        voice->seen = true;
        if (!voice->source) {
            voice->source = takeSource();
            if (!voice->source) return;
            fresh = true;
        }
        voice->generation = play.generation;
        voice->stream = play.stream;
        voice->clipId = clipId;
        voice->backward = backward;
        voice->loop = play.loop;
        voice->length = entry ? entry->length : 0.0f;

        const float speed = std::min(std::fabs(play.rate), kMaxRate);
        const float gain = std::isfinite(play.gain) ? std::clamp(play.gain, 0.0f, 1.0f) : 0.0f;
        const float pitch = std::max(speed, kMinRate);
        // OpenAL looks down -z: our forward (+z) is its -z.
        const Vector3 position{play.direction.x, play.direction.y, -play.direction.z};
        if (fresh) voice->alSet = false;
        if (!voice->alSet || gain != voice->alGain) alSourcef(voice->source, AL_GAIN, gain);
        if (!voice->alSet || pitch != voice->alPitch) alSourcef(voice->source, AL_PITCH, pitch);
        if (!voice->alSet || position.x != voice->alPosition.x || position.y != voice->alPosition.y ||
            position.z != voice->alPosition.z) {
            alSource3f(voice->source, AL_POSITION, position.x, position.y, position.z);
        }
        voice->alGain = gain;
        voice->alPitch = pitch;
        voice->alPosition = position;
        voice->alSet = true;

        if (play.stream) {
            if (fresh) {
                voice->streamBuffers.resize(kStreamBuffers);
                alGenBuffers(kStreamBuffers, voice->streamBuffers.data());
                voice->freeBuffers = voice->streamBuffers;
                voice->held = false;
            }
        } else if (fresh || seeked(*voice, play)) {
            startClip(*voice, *entry, play);
        } else if (!voice->finished && !voice->held && !voice->loop) {
            // Only a clip without a loop comes to an end.
            ALint state = 0;
            alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
            if (state == AL_STOPPED) voice->finished = true;
        }

        const bool tooSlow = speed < kMinRate;
        if (!voice->finished) {
            if (tooSlow && !voice->held) {
                alSourcePause(voice->source);
                voice->held = true;
            } else if (!tooSlow && voice->held) {
                voice->held = false;
                alSourcePlay(voice->source);
            }
        }
        if (play.stream && !tooSlow) feedStream(*voice, frames, speed);

        voice->lastPosition = play.position;
        voice->lastRate = backward ? play.rate : std::fabs(play.rate);
        voice->lastFrames = frames;
    }
};

std::unique_ptr<AudioMixer> AudioMixer::open(const Settings& settings, std::string& reason) {
    auto impl = std::make_unique<Impl>();
    impl->settings = settings;
    impl->settings.maxVoices = std::max(1, settings.maxVoices);
    impl->device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!impl->device) {
        reason = "OpenAL Soft's loopback device cannot be opened";
        return nullptr;
    }
    if (!alcIsRenderFormatSupportedSOFT(impl->device, kFrequency, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        reason = "OpenAL Soft's loopback device cannot render 48 kHz stereo float";
        return nullptr;
    }
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kFrequency,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 ALC_MONO_SOURCES,
                                 impl->settings.maxVoices,
                                 ALC_STEREO_SOURCES,
                                 impl->settings.maxVoices,
                                 0};
    impl->context = alcCreateContext(impl->device, attributes);
    if (!impl->context) {
        reason = "OpenAL Soft cannot make a context on its loopback device";
        return nullptr;
    }
    impl->makeCurrent();
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    alListenerf(AL_GAIN, 1.0f);
    if (alIsExtensionPresent("AL_SOFT_source_resampler")) {
        const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
        impl->resampler = alGetInteger(AL_DEFAULT_RESAMPLER_SOFT);
        for (ALint i = 0; i < count; ++i) {
            if (std::strcmp(alGetStringiSOFT(AL_RESAMPLER_NAME_SOFT, i), kResampler) == 0) impl->resampler = i;
        }
    }
    impl->voices.reserve(std::size_t(impl->settings.maxVoices) * 2);
    return std::unique_ptr<AudioMixer>(new AudioMixer(std::move(impl)));
}

AudioMixer::AudioMixer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

AudioMixer::~AudioMixer() = default;

void AudioMixer::render(std::vector<Play>& plays, int frames, float* out) {
    Impl& m = *impl_;
    m.makeCurrent();
    // Loudest first; the key settles ties, so the order (and what is left out) never depends on
    // how the list came in.
    std::sort(plays.begin(), plays.end(), [](const Play& a, const Play& b) {
        if (a.gain != b.gain) return a.gain > b.gain;
        return a.key < b.key;
    });
    for (Voice& voice : m.voices) voice.seen = false;
    const std::size_t mixed = std::min(plays.size(), std::size_t(m.settings.maxVoices));
    for (std::size_t i = 0; i < mixed; ++i) m.apply(plays[i], frames);
    for (Voice& voice : m.voices) {
        if (!voice.seen) m.releaseSource(voice);
    }
    std::erase_if(m.voices, [](const Voice& voice) { return !voice.seen; });
    for (ClipBuffers& entry : m.buffers) {
        if (!entry.clip.alive()) {
            // No voice plays a clip that is gone (it was not asked for), so its buffers are free.
            Impl::deleteBuffers(entry);
        }
    }
    std::erase_if(m.buffers, [](const ClipBuffers& entry) { return !entry.clip.alive(); });
    int sounding = 0;
    for (const Voice& voice : m.voices) sounding += voice.source != 0;
    m.peakVoices = std::max(m.peakVoices, sounding);
    if (frames <= 0) return;
    alcRenderSamplesSOFT(m.device, out, frames);
    zeroNonFinite(out, 2 * std::size_t(frames));
}

int AudioMixer::voiceCount() const {
    int count = 0;
    for (const Voice& voice : impl_->voices) count += voice.source != 0;
    return count;
}

int AudioMixer::peakVoiceCount() const { return impl_->peakVoices; }

int AudioMixer::bufferCount() const { return int(impl_->buffers.size()); }

}  // namespace lanesplit
