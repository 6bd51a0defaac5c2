#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lanesplit {

// Where `lanesplit render` puts its frames: PNG files in a directory, and an MP4 through an ffmpeg
// child fed raw frames on a pipe. Everything goes to temporary names first (a hidden directory
// inside the frames directory, a hidden file next to the video) and takes its real name only when
// every frame is written; a render that fails or stops leaves no file named as finished.
class RenderOutput {
public:
    RenderOutput() = default;
    ~RenderOutput();
    RenderOutput(const RenderOutput&) = delete;
    RenderOutput& operator=(const RenderOutput&) = delete;

    // The ffmpeg program found on PATH, or empty.
    static std::string findFfmpeg();

    // Prepares the outputs; false with a message naming the path and why (bad input: exit 2).
    bool openFrames(const std::string& directory, std::string& error);
    bool openVideo(const std::string& file, const std::string& ffmpeg, int width, int height, double fps,
                   std::string& error);

    // One frame, RGB rows from the top; false with the reason (ffmpeg gone, disk full).
    bool add(int width, int height, const std::vector<std::uint8_t>& rgb, std::string& error);
    // Puts everything in place, the video with the sound of the WAV file `audio` muxed in when one
    // is given; false with the reason, the temporaries then removed.
    bool finish(const std::string& audio, std::string& error);
    // Removes the temporaries.
    void abandon();

    int framesWritten() const { return frames_; }

private:
    bool closeVideo(std::string& error);
    bool muxAudio(const std::string& audio, std::string& error);

    std::string framesDirectory_;
    std::string framesTemporary_;
    std::vector<std::string> frameNames_;
    std::string videoFile_;
    std::string videoTemporary_;
    std::string ffmpegPath_;
    pid_t ffmpeg_ = -1;
    int pipe_ = -1;
    int frames_ = 0;
};

}  // namespace lanesplit
