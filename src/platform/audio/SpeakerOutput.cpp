/*
 * Plays blocks of interleaved stereo samples on the default sound device through OpenAL. open
 * builds a Device holding every OpenAL object and keeps it only once all of them exist, so a
 * failure at any step leaves the output closed and the Device's destructor releases what was
 * obtained. write hands each block to the SpeakerQueue, which reaches OpenAL through the Output
 * methods Device implements. Those methods need the Device's context to be current, and write sees
 * to that for the length of the call.
 */
#include "platform/audio/SpeakerOutput.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "platform/audio/AudioMixer.h"

namespace lanesplit {

namespace {

// Looking for a device, the sound libraries print their own complaints on stderr (ALSA about a
// missing card, OpenAL about each backend it tried); the caller gets the reason instead, so they
// go to /dev/null for that while.
class QuietStderr {
public:
    QuietStderr() {
        // Flushed first so that text already buffered still reaches the real stderr. The
        // redirection holds for the whole process, other threads included.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Without a saved descriptor there would be no way back, so stderr is then left alone.
        if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
        if (null >= 0) ::close(null);
    }
    ~QuietStderr() {
        // Sends what was buffered meanwhile to /dev/null before the real stderr returns.
        std::fflush(stderr);
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;
};

}  // namespace

// The OpenAL side: a device, its context, one source and the buffers it cycles through.
class SpeakerOutput::Device : public SpeakerQueue::Output {
public:
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    ALuint source = 0;
    std::array<ALuint, SpeakerQueue::kBuffers> buffers{};
    // A stack of the buffers not queued on the source; the first spareCount entries are valid.
    std::array<ALuint, SpeakerQueue::kBuffers> spare{};
    int spareCount = 0;

    // Makes this context current for the scope, then puts back the one before.
    class Current {
    public:
        explicit Current(ALCcontext* context) : before_(alcGetCurrentContext()), context_(context) {
            if (before_ != context_) alcMakeContextCurrent(context_);
        }
        ~Current() {
            if (before_ != context_) alcMakeContextCurrent(before_);
        }
        Current(const Current&) = delete;
        Current& operator=(const Current&) = delete;

    private:
        ALCcontext* before_;
        ALCcontext* context_;
    };

    ~Device() override {
        if (context) {
            {
                const Current current(context);
                if (source) {
                    // The order matters: a playing source does not let go of its queue, and OpenAL
                    // refuses to delete a buffer still attached to a source.
                    alSourceStop(source);
                    alSourcei(source, AL_BUFFER, 0);
                    alDeleteSources(1, &source);
                }
                // alGenBuffers creates all the names or none, so the first one speaks for the
                // array.
                if (buffers[0]) alDeleteBuffers(ALsizei(buffers.size()), buffers.data());
            }
            // Current leaves the context in place if it was already current on entry, and a
            // current context must not be destroyed.
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }

    int reclaim() override {
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        if (processed <= 0) return 0;
        // The names go on top of the stack. They fit, because a buffer is either spare or queued.
        alSourceUnqueueBuffers(source, processed, spare.data() + spareCount);
        spareCount += processed;
        return processed;
    }
    void queue(const std::int16_t* interleaved, int frames) override {
        if (spareCount == 0) return;  // cannot happen while the queue counts right
        const ALuint buffer = spare[std::size_t(--spareCount)];
        // OpenAL copies the samples, so the caller may reuse its array at once. 480 frames of two
        // 16-bit samples are 1920 bytes.
        alBufferData(buffer, AL_FORMAT_STEREO16, interleaved,
                     ALsizei(std::size_t(frames) * SpeakerQueue::kChannels * sizeof(std::int16_t)),
                     AudioMixer::kFrequency);
        alSourceQueueBuffers(source, 1, &buffer);
    }
    // A source that runs out of buffers stops by itself, so false can mean an underrun as well as
    // a source not yet started.
    bool playing() override {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    // A stopped source restarts at the head of its queue, so played buffers have to be reclaimed
    // first or they are heard again.
    void play() override { alSourcePlay(source); }
};

SpeakerOutput::SpeakerOutput() = default;

SpeakerOutput::~SpeakerOutput() { close(); }

bool SpeakerOutput::open(std::string& reason) {
    close();
    auto device = std::make_unique<Device>();
    {
        const QuietStderr quiet;
        device->device = alcOpenDevice(nullptr);
        if (device->device) device->context = alcCreateContext(device->device, nullptr);
    }
    if (!device->device) {
        reason = "no sound device (OpenAL could not open the default one)";
        return false;
    }
    if (!device->context) {
        reason = "the sound device gave no OpenAL context";
        return false;
    }
    {
        const Device::Current current(device->context);
        // Clears an older error, so the check below reports only this block's calls.
        alGetError();
        alGenSources(1, &device->source);
        alGenBuffers(ALsizei(device->buffers.size()), device->buffers.data());
        // Heard as mixed: at the listener, unattenuated.
        alSourcei(device->source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(device->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(device->source, AL_GAIN, 1.0f);
        if (const ALenum error = alGetError(); error != AL_NO_ERROR) {
            reason = "the sound device refused a source or its buffers (OpenAL error " + std::to_string(error) + ")";
            return false;
        }
    }
    device->spare = device->buffers;
    device->spareCount = int(device->buffers.size());
    const ALCchar* name = alcGetString(device->device, ALC_DEVICE_SPECIFIER);
    name_ = name ? name : "the default device";
    // The queue starts afresh along with the new device, whose buffers are all spare.
    queue_ = SpeakerQueue();
    device_ = std::move(device);
    return true;
}

// Blocks written while closed are dropped silently.
void SpeakerOutput::write(const float* interleaved, int frames) {
    if (!device_ || frames <= 0) return;
    const Device::Current current(device_->context);
    queue_.write(*device_, interleaved, frames);
}

// Stops the source at once, cutting off sound still queued; calling it when already closed does
// nothing.
void SpeakerOutput::close() {
    device_.reset();
    name_.clear();
}

}  // namespace lanesplit
