/*
 * Writes rendered frames as PNG files, as a video piped into an ffmpeg child, or as both, under
 * temporary names until the end. The open calls set up whichever outputs are wanted, add feeds
 * each frame to those that are open, and finish ends the child, adds sound and renames the
 * results. An output's temporary name doubles as its state: non-empty means there is something to
 * put in place or delete. Both finish and abandon clear these names, which lets the destructor
 * call abandon in every case.
 */
#include "app/RenderOutput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// Gives "out" for "out/a.mp4", "." for "a.mp4" and "/" for "/a.mp4", where cutting at the slash
// would leave nothing.
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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

std::string RenderOutput::findFfmpeg() {
    const char* path = std::getenv("PATH");
    std::string list = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // The bound is inclusive so that an empty entry after a trailing colon is seen: for
    // "/usr/bin:" the second pass starts at 9, the list's size, and yields an empty entry, which
    // means the current directory.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(':', start), list.size());
        std::string directory = list.substr(start, end - start);
        if (directory.empty()) directory = ".";
        std::string candidate = directory + "/ffmpeg";
        struct stat info {};
        // Requires a regular file with execute permission, so a directory called ffmpeg does not
        // end the search.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return "";
}

bool RenderOutput::openFrames(const std::string& directory, std::string& error) {
    struct stat info {};
    if (::stat(directory.c_str(), &info) != 0) {
        // Only the last part of the path is created; a missing parent makes mkdir fail and is
        // reported.
        if (errno != ENOENT || ::mkdir(directory.c_str(), 0777) != 0) {
            error = "cannot make the frames directory " + directory + ": " + systemError();
            return false;
        }
    } else if (!S_ISDIR(info.st_mode)) {
        error = "--frames " + directory + " is not a directory";
        return false;
    }
    framesDirectory_ = directory;
    // Lying inside the target directory lets finish move the frames by plain renames, and the
    // process id keeps renders running at the same time apart.
    framesTemporary_ = directory + "/.partial-frames-" + std::to_string(::getpid());
    if (::mkdir(framesTemporary_.c_str(), 0777) != 0) {
        error = "cannot write frames into " + directory + ": " + systemError();
        // Forgotten because this object did not create it; abandon would otherwise try to remove
        // it.
        framesTemporary_.clear();
        return false;
    }
    return true;
}

bool RenderOutput::openVideo(const std::string& file, const std::string& ffmpeg, int width, int height, double fps,
                             std::string& error) {
    videoFile_ = file;
    ffmpegPath_ = ffmpeg;
    // For "out/ride.mp4" and process 42 this is "out/.ride.mp4.partial-42". From here on a failure
    // leaves the name set, so that abandon deletes the file.
    videoTemporary_ = directoryOf(file) + "/." + baseOf(file) + ".partial-" + std::to_string(::getpid());
    // The temporary is made here, so an unwritable place is reported before any frame is drawn.
    const int probe = ::open(videoTemporary_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (probe < 0) {
        error = "cannot write the video " + file + ": " + systemError();
        videoTemporary_.clear();
        return false;
    }
    ::close(probe);
    int ends[2];
    // Close-on-exec matters for the write end: if ffmpeg inherited a copy, it would never see the
    // end of its input when this process closes pipe_. The copy that dup2 puts on the child's
    // stdin does not carry the flag and survives execv.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        error = "cannot start ffmpeg: " + systemError();
        return false;
    }
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string rate = number(fps);
    // Raw video has no header, so pixel format, size and rate must be stated. -y is needed because
    // the probe already made the file, and -f mp4 because the temporary name does not end in .mp4.
    std::vector<std::string> args{
        ffmpeg,  "-hide_banner", "-loglevel",    "error",      "-y",   "-f", "rawvideo", "-pixel_format",
        "rgb24", "-video_size",  size,           "-framerate", rate,   "-i", "pipe:0",   "-an",
        "-c:v",  "libx264",      "-preset",      "veryfast",   "-crf", "20", "-pix_fmt", "yuv420p",
        "-f",    "mp4",          videoTemporary_};
    // Built before the fork, so the child has no memory to allocate between fork and execv.
    std::vector<char*> argv = argvOf(args);
    const pid_t child = ::fork();
    if (child < 0) {
        // The message is made before the closes, which could change errno.
        error = "cannot start ffmpeg: " + systemError();
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    // If execv fails, _exit ends the child without running the parent's destructors or flushing
    // its copied buffers; closeVideo then reports exit 127.
    if (child == 0) {
        ::dup2(ends[0], STDIN_FILENO);
        const int quiet = ::open("/dev/null", O_WRONLY);
        if (quiet >= 0) ::dup2(quiet, STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(ends[0]);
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

// Closing the pipe is what tells ffmpeg that the input has ended, so it must precede the wait, or
// both sides would wait forever. Both members are reset to -1, which makes a second call, or one
// without a video, return true at once.
bool RenderOutput::closeVideo(std::string& error) {
    if (pipe_ >= 0) {
        ::close(pipe_);
        pipe_ = -1;
    }
    if (ffmpeg_ <= 0) return true;
    int status = 0;
    while (::waitpid(ffmpeg_, &status, 0) < 0 && errno == EINTR) {
    }
    ffmpeg_ = -1;
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    error = "ffmpeg failed making " + videoFile_ +
            (WIFEXITED(status) ? " (exit " + std::to_string(WEXITSTATUS(status)) + ")" : " (killed by a signal)");
    return false;
}

bool RenderOutput::muxAudio(const std::string& audio, std::string& error) {
    // ffmpeg cannot read and write the same file, so the result gets a second name and then
    // replaces the silent temporary. The picture stream is copied, not encoded again.
    const std::string muxed = videoTemporary_ + ".sound";
    std::vector<std::string> args{ffmpegPath_,     "-hide_banner", "-loglevel", "error", "-y",  "-i",
                                  videoTemporary_, "-i",           audio,       "-map",  "0:v", "-map",
                                  "1:a",           "-c:v",         "copy",      "-c:a",  "aac", "-b:a",
                                  "192k",          "-f",           "mp4",       muxed};
    std::vector<char*> argv = argvOf(args);
    const pid_t child = ::fork();
    if (child < 0) {
        error = "cannot start ffmpeg: " + systemError();
        return false;
    }
    if (child == 0) {
        const int quiet = ::open("/dev/null", O_RDWR);
        if (quiet >= 0) {
            ::dup2(quiet, STDIN_FILENO);
            ::dup2(quiet, STDOUT_FILENO);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The rename runs only if ffmpeg exited with 0; otherwise the partial result is deleted and
    // the silent temporary is left for abandon.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || ::rename(muxed.c_str(), videoTemporary_.c_str()) != 0) {
        ::unlink(muxed.c_str());
        error = "ffmpeg could not add the sound of " + audio + " to " + videoFile_;
        return false;
    }
    return true;
}

bool RenderOutput::finish(const std::string& audio, std::string& error) {
    // Short-circuiting fixes the order: the encoder must have exited before muxAudio reads its
    // file.
    if (!closeVideo(error) || (!videoTemporary_.empty() && !audio.empty() && !muxAudio(audio, error))) {
        abandon();
        return false;
    }
    if (!videoTemporary_.empty()) {
        if (::rename(videoTemporary_.c_str(), videoFile_.c_str()) != 0) {
            error = "cannot put the video in place as " + videoFile_ + ": " + systemError();
            abandon();
            return false;
        }
        // Cleared so that a failure among the frames below does not make abandon look for it
        // again.
        videoTemporary_.clear();
    }
    if (!framesTemporary_.empty()) {
        for (const std::string& name : frameNames_) {
            const std::string from = framesTemporary_ + "/" + name;
            const std::string to = framesDirectory_ + "/" + name;
            if (::rename(from.c_str(), to.c_str()) != 0) {
                error = "cannot put " + to + " in place: " + systemError();
                abandon();
                return false;
            }
        }
        ::rmdir(framesTemporary_.c_str());
        framesTemporary_.clear();
        frameNames_.clear();
    }
    return true;
}

// Stops ffmpeg before closing its input, then reaps it through closeVideo, so it is gone before
// its file is unlinked. May be called repeatedly.
void RenderOutput::abandon() {
    if (pipe_ >= 0 || ffmpeg_ > 0) {
        if (ffmpeg_ > 0) ::kill(ffmpeg_, SIGTERM);
        std::string ignored;
        closeVideo(ignored);
    }
    if (!videoTemporary_.empty()) {
        ::unlink(videoTemporary_.c_str());
        videoTemporary_.clear();
    }
    if (!framesTemporary_.empty()) {
        for (const std::string& name : frameNames_) ::unlink((framesTemporary_ + "/" + name).c_str());
        ::rmdir(framesTemporary_.c_str());
        framesTemporary_.clear();
        frameNames_.clear();
    }
}

}  // namespace lanesplit
