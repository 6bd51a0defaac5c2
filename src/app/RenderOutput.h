#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lanesplit {

class OutputGuard;

// Where `lanesplit render` puts its frames: PNG files in a directory, and an MP4 through an ffmpeg
// child fed raw frames on a pipe. Everything goes to the run's OutputGuard's temporaries first (a
// hidden directory inside the frames directory, a hidden file next to the video); finish() checks
// them (ffmpeg's exit status, and ffprobe reading the container with the expected duration) and
// stages them, and the guard's commit puts them in place with the run's other outputs. A render
// that fails or stops leaves no file named as finished.
class RenderOutput {
public:
    RenderOutput() = default;
    ~RenderOutput();
    RenderOutput(const RenderOutput&) = delete;
    RenderOutput& operator=(const RenderOutput&) = delete;

    // The program `name` (ffmpeg, ffprobe) found on PATH, or empty.
    static std::string findProgram(const std::string& name);

    // Prepares the outputs, declared to `guard` (and checked) as `output`; false with a message
    // naming the path and why.
    bool openFrames(OutputGuard& guard, int output, const std::string& directory, std::string& error);
    bool openVideo(OutputGuard& guard, int output, const std::string& file, const std::string& ffmpeg,
                   const std::string& ffprobe, int width, int height, double fps, std::string& error);

    // One frame, RGB rows from the top; false with the reason (ffmpeg gone, disk full).
    bool add(int width, int height, const std::vector<std::uint8_t>& rgb, std::string& error);
    // Completes and checks everything and stages it in the guard, the video with the sound of the
    // WAV file `audio` muxed in when one is given; false with the reason, the temporaries then
    // removed.
    bool finish(const std::string& audio, std::string& error);
    // Stops ffmpeg; the temporaries are the guard's to remove.
    void abandon();

    int framesWritten() const { return frames_; }

private:
    bool closeVideo(std::string& error);
    bool muxAudio(const std::string& audio, std::string& error);
    bool checkVideo(std::string& error);

    OutputGuard* guard_ = nullptr;
    int framesOutput_ = -1;
    int videoOutput_ = -1;
    std::string framesDirectory_;
    std::string framesTemporary_;
    std::vector<std::string> frameNames_;
    std::string videoFile_;
    std::string videoTemporary_;
    std::string ffmpegPath_;
    std::string ffprobePath_;
    double fps_ = 0.0;
    pid_t ffmpeg_ = -1;
    int pipe_ = -1;
    int frames_ = 0;
};

}  // namespace lanesplit
