#include "app/RenderOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/OutputGuard.h"
#include "platform/render/gl/PngFile.h"

namespace lanesplit {

namespace {

// Reads errno as it is now, so call it before any other system call can overwrite the value.
std::string systemError() { return std::strerror(errno); }

// execv's argument list over the strings, ending in a null; valid while they live unchanged.
std::vector<char*> argvOf(std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// Starts `args` as a child with `input` and `output` as its stdin and stdout (/dev/null where -1)
// and stderr shared; -1 with errno when it cannot. The child gets SIGPIPE and SIGXFSZ back to their
// defaults, which this program ignores (an ignored signal stays ignored across exec): an ffmpeg
// over the file size limit then stops instead of leaving a cut file and exiting 0.
pid_t spawn(std::vector<std::string> args, int input, int output) {
    std::vector<char*> argv = argvOf(args);
    const pid_t child = ::fork();
    if (child != 0) return child;
    std::signal(SIGPIPE, SIG_DFL);
    std::signal(SIGXFSZ, SIG_DFL);
    const int quiet = ::open("/dev/null", O_RDWR);
    ::dup2(input >= 0 ? input : quiet, STDIN_FILENO);
    ::dup2(output >= 0 ? output : quiet, STDOUT_FILENO);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

// Waits for the child; "" when it exited 0, else how it ended.
std::string waitFor(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return std::string("lost: ") + std::strerror(errno);
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return "";
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    return std::string("killed by ") + (WIFSIGNALED(status) ? ::strsignal(WTERMSIG(status)) : "a signal");
}

// Seventeen significant digits carry a double through text without loss; 30 still prints as plain
// "30".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

}  // namespace

RenderOutput::~RenderOutput() { abandon(); }

std::string RenderOutput::findProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        std::string directory = list.substr(start, end - start);
        if (directory.empty()) directory = ".";
        std::string candidate = directory + "/" + name;
        struct stat info {};
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return "";
}

bool RenderOutput::openFrames(OutputGuard& guard, int output, const std::string& directory, std::string& error) {
    guard_ = &guard;
    framesOutput_ = output;
    framesDirectory_ = directory;
    std::string reason;
    if (!guard.makeFolder(output, reason)) {
        error = "cannot make the frames directory " + directory + ": " + reason;
        return false;
    }
    framesTemporary_ = guard.temporaryFolder(output, reason);
    if (framesTemporary_.empty()) {
        error = "cannot write frames into " + directory + ": " + reason;
        return false;
    }
    return true;
}

bool RenderOutput::openVideo(OutputGuard& guard, int output, const std::string& file, const std::string& ffmpeg,
                             const std::string& ffprobe, int width, int height, double fps, std::string& error) {
    guard_ = &guard;
    videoOutput_ = output;
    videoFile_ = file;
    ffmpegPath_ = ffmpeg;
    ffprobePath_ = ffprobe;
    fps_ = fps;
    // The temporary is made here, so an unwritable place is reported before any frame is drawn.
    std::string reason;
    videoTemporary_ = guard.temporary(output, reason);
    if (videoTemporary_.empty()) {
        error = "cannot write the video " + file + ": " + reason;
        return false;
    }
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error = "cannot start ffmpeg: " + systemError();
        return false;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = number(fps);
    const pid_t child =
        spawn({ffmpeg,  "-hide_banner", "-loglevel",    "error",      "-y",   "-f", "rawvideo", "-pixel_format",
               "rgb24", "-video_size",  size,           "-framerate", rate,   "-i", "pipe:0",   "-an",
               "-c:v",  "libx264",      "-preset",      "veryfast",   "-crf", "20", "-pix_fmt", "yuv420p",
               "-f",    "mp4",          videoTemporary_},
              ends[0], -1);
    ::close(ends[0]);
    if (child < 0) {
        error = "cannot start ffmpeg: " + systemError();
        ::close(ends[1]);
        return false;
    }
    ffmpeg_ = child;
    pipe_ = ends[1];
    return true;
}

bool RenderOutput::add(int width, int height, const std::vector<std::uint8_t>& rgb, std::string& error) {
    // Counted first, so file names start at frame_00001.png.
    ++frames_;
    if (!framesTemporary_.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d.png", frames_);
        // Listed first, so that a half-written file is removed with the rest.
        frameNames_.emplace_back(name);
        if (!PngFile::write(framesTemporary_ + "/" + name, width, height, rgb, error)) {
            error = "cannot write " + framesDirectory_ + "/" + name + ": " + error;
            return false;
        }
    }
    if (pipe_ >= 0) {
        // A pipe may take only part of a frame, so the rest is offered again until all is written;
        // the call blocks while ffmpeg catches up. ffmpeg cuts the stream by size alone, so rgb
        // must hold width * height * 3 bytes, or 2764800 for 1280x720.
        std::size_t done = 0;
        while (done < rgb.size()) {
            const ssize_t n = ::write(pipe_, rgb.data() + done, rgb.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error = "ffmpeg stopped taking frames for " + videoFile_ + ": " + systemError();
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
    }
    return true;
}

bool RenderOutput::closeVideo(std::string& error) {
    if (pipe_ >= 0) {
        ::close(pipe_);
        pipe_ = -1;
    }
    if (ffmpeg_ <= 0) return true;
    const std::string ended = waitFor(ffmpeg_);
    ffmpeg_ = -1;
    if (ended.empty()) return true;
    error = "ffmpeg failed making " + videoFile_ + " (" + ended + ")";
    return false;
}

bool RenderOutput::muxAudio(const std::string& audio, std::string& error) {
    std::string reason;
    const std::string muxed = guard_->temporary(videoOutput_, reason);
    if (muxed.empty()) {
        error = "cannot add the sound to " + videoFile_ + ": " + reason;
        return false;
    }
    const pid_t child =
        spawn({ffmpegPath_, "-hide_banner", "-loglevel", "error", "-y",  "-i",   videoTemporary_, "-i",
               audio,       "-map",         "0:v",       "-map",  "1:a", "-c:v", "copy",          "-c:a",
               "aac",       "-b:a",         "192k",      "-f",    "mp4", muxed},
              -1, -1);
    const std::string ended = child < 0 ? systemError() : waitFor(child);
    if (!ended.empty()) {
        error = "ffmpeg could not add the sound of " + audio + " to " + videoFile_ + " (" + ended + ")";
        return false;
    }
    // The silent video is a temporary of the guard's as well; it goes with the rest.
    ::unlink(videoTemporary_.c_str());
    videoTemporary_ = muxed;
    return true;
}

// ffmpeg may report a failed write and still exit 0 (a full disk): the file counts only when
// ffprobe reads its container and finds the length of the frames given, and once it is on disk.
bool RenderOutput::checkVideo(std::string& error) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error = "cannot start ffprobe: " + systemError();
        return false;
    }
    const pid_t child = spawn({ffprobePath_, "-v", "error", "-show_entries", "format=duration", "-of",
                               "default=noprint_wrappers=1:nokey=1", videoTemporary_},
                              -1, ends[1]);
    ::close(ends[1]);
    std::string said;
    char buffer[256];
    for (;;) {
        const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (said.size() < 4096) said.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(ends[0]);
    const std::string ended = child < 0 ? systemError() : waitFor(child);
    char* end = nullptr;
    const double seconds = std::strtod(said.c_str(), &end);
    const double expected = frames_ / fps_;
    // Two frames, and the sound's encoder padding, either way.
    const double tolerance = 2.0 / fps_ + 0.1;
    if (!ended.empty() || end == said.c_str() || !(std::fabs(seconds - expected) <= tolerance)) {
        char detail[96];
        if (ended.empty() && end != said.c_str()) {
            std::snprintf(detail, sizeof detail, "it lasts %.3f s, not %.3f s", seconds, expected);
        } else {
            std::snprintf(detail, sizeof detail, "ffprobe cannot read it%s%s", ended.empty() ? "" : ": ",
                          ended.c_str());
        }
        error = "ffmpeg made no complete video for " + videoFile_ + " (" + detail + "; is the disk full?)";
        return false;
    }
    const int fd = ::open(videoTemporary_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        error = "cannot write the video " + videoFile_ + ": " + systemError();
        if (fd >= 0) ::close(fd);
        return false;
    }
    ::close(fd);
    return true;
}

bool RenderOutput::finish(const std::string& audio, std::string& error) {
    if (!closeVideo(error) || (!videoTemporary_.empty() && !audio.empty() && !muxAudio(audio, error)) ||
        (!videoTemporary_.empty() && !checkVideo(error))) {
        abandon();
        return false;
    }
    if (!videoTemporary_.empty()) {
        guard_->stage(videoOutput_, videoTemporary_);
        videoTemporary_.clear();
    }
    if (!framesTemporary_.empty()) {
        for (const std::string& name : frameNames_) guard_->stage(framesOutput_, framesTemporary_ + "/" + name, name);
        framesTemporary_.clear();
        frameNames_.clear();
    }
    return true;
}

void RenderOutput::abandon() {
    if (pipe_ >= 0 || ffmpeg_ > 0) {
        if (ffmpeg_ > 0) ::kill(ffmpeg_, SIGTERM);
        std::string ignored;
        closeVideo(ignored);
    }
    // The temporaries themselves are the guard's, which removes them unless they are committed.
    videoTemporary_.clear();
    framesTemporary_.clear();
    frameNames_.clear();
}

}  // namespace lanesplit
