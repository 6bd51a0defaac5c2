#include "platform/prefs/Preferences.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/engine/Engine.h"

namespace lanesplit {

namespace {

constexpr std::string_view kHeader = "lanesplit-preferences 1";

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string errorText(int error) { return std::strerror(error); }

std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Creates a directory and its missing parents, private to the user.
bool makeDirectories(const std::string& dir, std::string& error) {
    if (dir.empty() || dir == "." || dir == "/") return true;
    struct stat info {};
    if (::stat(dir.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        error = "\"" + dir + "\" is not a directory";
        return false;
    }
    if (!makeDirectories(parentOf(dir), error)) return false;
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create directory \"" + dir + "\": " + errorText(errno);
        return false;
    }
    return true;
}

bool writeAll(int fd, const std::string& content) {
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

Preferences::Preferences(Engine& engine) : Service(engine) {}

Preferences::~Preferences() {
    if (dirty_) save();
}

bool Preferences::validKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyBytes) return false;
    for (const char ch : key) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '=' || byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

const std::string& Preferences::path() {
    if (!pathResolved_) {
        pathResolved_ = true;
        const std::string overridden = environment("LANESPLIT_PREFS");
        const std::string xdg = environment("XDG_DATA_HOME");
        const std::string home = environment("HOME");
        if (!overridden.empty()) path_ = overridden;
        // A relative XDG_DATA_HOME is invalid and ignored, as the base-directory rules say.
        else if (!xdg.empty() && xdg.front() == '/') path_ = xdg + "/lanesplit/preferences.txt";
        else if (!home.empty()) path_ = home + "/.local/share/lanesplit/preferences.txt";
    }
    return path_;
}

void Preferences::setPath(std::string path) {
    path_ = std::move(path);
    pathResolved_ = true;
    loaded_ = false;
    dirty_ = false;
    values_.clear();
    lastWarning_.clear();
}

void Preferences::warnOnce(const std::string& message) {
    if (message == lastWarning_) return;
    lastWarning_ = message;
    engine().log().warning(message);
}

void Preferences::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    try {
        load();
    } catch (...) {
        values_.clear();
        warnOnce("Preferences file \"" + path_ + "\" could not be read; it reads as no values");
    }
}

void Preferences::load() {
    values_.clear();
    const std::string& file = path();
    if (file.empty()) return;
    const std::string noValues = "; it reads as no values and is replaced on the next save";

    // Non-blocking, so a pipe put in the file's place cannot stall the game.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // No file there (or no directory to hold one) simply means no values yet.
        if (errno != ENOENT && errno != ENOTDIR) warnOnce("Preferences file \"" + file + "\" cannot be read: " + errorText(errno) + noValues);
        return;
    }
    struct stat info {};
    std::string content;
    std::string problem;
    if (::fstat(fd, &info) != 0) {
        problem = "cannot be read: " + errorText(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem = "is not a regular file";
    } else if (static_cast<unsigned long long>(info.st_size) > kMaxFileBytes) {
        problem = "is too large (" + std::to_string(info.st_size) + " bytes, at most " + std::to_string(kMaxFileBytes) + ")";
    } else {
        // Read at most one byte past the limit: the file may grow while it is read.
        std::vector<char> buffer(kMaxFileBytes + 1);
        std::size_t total = 0;
        while (total < buffer.size()) {
            const ssize_t n = ::read(fd, buffer.data() + total, buffer.size() - total);
            if (n < 0) {
                if (errno == EINTR) continue;
                problem = "cannot be read: " + errorText(errno);
                break;
            }
            if (n == 0) break;
            total += static_cast<std::size_t>(n);
        }
        if (problem.empty() && total > kMaxFileBytes) problem = "is too large (more than " + std::to_string(kMaxFileBytes) + " bytes)";
        if (problem.empty()) content.assign(buffer.data(), total);
    }
    ::close(fd);
    if (problem.empty()) {
        if (std::optional<std::string> corrupt = parse(content)) problem = "is corrupt (" + *corrupt + ")";
    }
    if (!problem.empty()) {
        values_.clear();
        warnOnce("Preferences file \"" + file + "\" " + problem + noValues);
    }
}

std::optional<std::string> Preferences::parse(const std::string& content) {
    std::string_view rest(content);
    int lineNumber = 0;
    while (!rest.empty()) {
        ++lineNumber;
        const std::size_t end = rest.find('\n');
        // Every line, the last one too, ends with a newline; a cut-off file does not.
        if (end == std::string_view::npos) return "line " + std::to_string(lineNumber) + " is cut off";
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end + 1);
        if (lineNumber == 1) {
            if (line != kHeader) return "line 1 is not \"" + std::string(kHeader) + "\"";
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return "line " + std::to_string(lineNumber) + " has no '='";
        const std::string_view key = line.substr(0, equals);
        const std::string_view number = line.substr(equals + 1);
        if (!validKey(key)) return "line " + std::to_string(lineNumber) + " has an invalid key";
        int value = 0;
        const auto [at, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        if (number.empty() || error != std::errc() || at != number.data() + number.size()) {
            return "line " + std::to_string(lineNumber) + " has no whole-number value";
        }
        if (!values_.emplace(std::string(key), value).second) {
            return "line " + std::to_string(lineNumber) + " repeats a key";
        }
    }
    if (lineNumber == 0) return "the file is empty";
    return std::nullopt;
}

int Preferences::getInt(std::string_view key, int defaultValue) {
    ensureLoaded();
    auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

bool Preferences::hasKey(std::string_view key) {
    ensureLoaded();
    return values_.find(key) != values_.end();
}

bool Preferences::setInt(std::string_view key, int value) {
    if (!validKey(key)) {
        warnOnce("Preference key rejected: a key must be 1 to " + std::to_string(kMaxKeyBytes) +
                 " bytes without '=', newlines or other control characters");
        return false;
    }
    ensureLoaded();
    try {
        values_.insert_or_assign(std::string(key), value);
    } catch (...) {
        return false;
    }
    dirty_ = true;
    return true;
}

void Preferences::deleteKey(std::string_view key) {
    ensureLoaded();
    auto found = values_.find(key);
    if (found == values_.end()) return;
    values_.erase(found);
    dirty_ = true;
}

void Preferences::deleteAll() {
    ensureLoaded();
    values_.clear();
    dirty_ = true;
}

bool Preferences::save() {
    ensureLoaded();
    try {
        const std::string& file = path();
        if (file.empty()) {
            warnOnce("Preferences cannot be saved: neither LANESPLIT_PREFS, XDG_DATA_HOME nor HOME is set");
            return false;
        }
        std::string content(kHeader);
        content += '\n';
        for (const auto& [key, value] : values_) {
            content += key;
            content += '=';
            content += std::to_string(value);
            content += '\n';
        }
        std::string error;
        if (!writeFile(content, error)) {
            warnOnce("Preferences file \"" + file + "\" cannot be saved: " + error);
            return false;
        }
        dirty_ = false;
        return true;
    } catch (...) {
        warnOnce("Preferences file \"" + path_ + "\" cannot be saved: out of memory");
        return false;
    }
}

bool Preferences::writeFile(const std::string& content, std::string& error) {
    const std::string dir = parentOf(path_);
    if (!makeDirectories(dir, error)) return false;

    std::string temp = path_ + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot create a temporary file in \"" + dir + "\": " + errorText(errno);
        return false;
    }
    // The data must be on disk before the rename makes it the file.
    int failure = 0;
    if (!writeAll(fd, content) || ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        error = "cannot write \"" + temp + "\": " + errorText(failure);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), path_.c_str()) != 0) {
        error = "cannot replace the file: " + errorText(errno);
        ::unlink(temp.c_str());
        return false;
    }
    // Makes the rename itself durable; a failure here leaves a complete file either way.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace lanesplit
