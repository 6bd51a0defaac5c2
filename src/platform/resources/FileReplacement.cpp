/*
 * Creates a temporary beside the target, then syncs, closes and renames it over the target. The
 * pair fd_ and temporary_ holds the progress: both set while writing, only the name once finished,
 * only the descriptor when writing in place, neither when idle. Calls go open(), finish(),
 * place(), with commit() joining the last two; abandon() returns to idle from any point.
 */
#include "platform/resources/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace lanesplit {

namespace {

std::atomic<unsigned> temporaryCount{0};

// "a/b.txt" gives "a", "b.txt" gives "." and "/b.txt" gives "/".
std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool FileReplacement::open(const std::string& path, std::string& reason) {
    abandon();
    target_ = path;
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
        std::error_code ignored;
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ignored);
        if (!resolved.empty()) target_ = resolved.string();
    }
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        reason = std::strerror(EISDIR);
        return false;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) {
            reason = std::strerror(errno);
            return false;
        }
        return true;
    }
    // The temporary shares the target's directory because rename() cannot move a file between file
    // systems.
    const std::string directory = directoryOf(target_);
    const std::string base = baseNameOf(target_);
    // O_EXCL refuses a name already taken, so EEXIST moves on to the next serial; another error
    // ends the loop, its errno kept for the reason below.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = directory + "/" + temporaryName(base, ::getpid(), nextSerial());
        // 0666 less the umask, as for a file the program creates directly.
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporary_ = candidate;
            break;
        }
        if (errno != EEXIST) break;
    }
    if (fd_ < 0) {
        reason = std::strerror(errno);
        return false;
    }
    // fchmod() ignores the umask: with umask 022 the temporary starts as 0644, and an existing
    // 0640 target brings it to 0640.
    if (exists) (void)::fchmod(fd_, existing.st_mode & 07777);
    return true;
}

std::string FileReplacement::temporaryName(const std::string& base, long pid, unsigned serial) {
    return "." + base + "." + std::to_string(pid) + "-" + std::to_string(serial) + ".tmp";
}

unsigned FileReplacement::nextSerial() { return temporaryCount.fetch_add(1); }

bool FileReplacement::commit(std::string& reason) { return finish(reason) && place(reason); }

bool FileReplacement::finish(std::string& reason) {
    if (fd_ < 0) {
        if (finished()) return true;
        reason = "not open";
        return false;
    }
    if (temporary_.empty()) {  // written in place
        const int closed = ::close(fd_);
        fd_ = -1;
        if (closed != 0) {
            reason = std::strerror(errno);
            return false;
        }
        return true;
    }
    // The error number arrives by value, before the close and unlink in abandon() can change
    // errno.
    auto failWith = [&](int number) {
        reason = std::strerror(number);
        abandon();
        return false;
    };
    if (::fsync(fd_) != 0) return failWith(errno);
    const int closed = ::close(fd_);
    // Cleared before the result is checked, so that abandon() cannot close a number that may by
    // then belong to another file.
    fd_ = -1;
    if (closed != 0) return failWith(errno);
    return true;
}

bool FileReplacement::place(std::string& reason) {
    if (fd_ >= 0) {
        reason = "not finished";
        return false;
    }
    if (temporary_.empty()) return true;  // written in place, or already placed
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        reason = std::strerror(errno);
        abandon();
        return false;
    }
    // The temporary's name is gone after the rename; clearing it leaves abandon(), which the
    // destructor runs, nothing to unlink.
    temporary_.clear();
    return true;
}

void FileReplacement::abandon() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

}  // namespace lanesplit
