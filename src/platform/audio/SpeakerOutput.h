#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioSink.h"
#include "platform/audio/SpeakerQueue.h"

namespace lanesplit {

// Plays what the mixer makes on the system's default sound device, through an OpenAL device of
// its own beside the mixer's loopback one: the samples go, 20 ms a buffer, to a queued source kept
// a little ahead of real time (SpeakerQueue), so a write never blocks the frame loop. Its OpenAL
// context is made current only for its own calls, and the one current before is put back.
class SpeakerOutput : public AudioSink {
public:
    SpeakerOutput();
    ~SpeakerOutput() override;
    SpeakerOutput(const SpeakerOutput&) = delete;
    SpeakerOutput& operator=(const SpeakerOutput&) = delete;

    // Opens the default device; false with the reason when there is none (no sound card, no sound
    // server), which leaves the sink closed: writes are then ignored.
    bool open(std::string& reason);
    bool isOpen() const { return device_ != nullptr; }
    // The device's name as OpenAL reports it.
    const std::string& deviceName() const { return name_; }
    void write(const float* interleaved, int frames) override;
    // Stops the sound and releases the device (the destructor does it too).
    void close();

    const SpeakerQueue& queue() const { return queue_; }

private:
    class Device;
    std::unique_ptr<Device> device_;
    SpeakerQueue queue_;
    std::string name_;
};

}  // namespace lanesplit
