/*
 * Keeps named integers in memory and in a small text file that several running copies of the
 * program may share. Reads and edits work on values_ after one lazy load, and edits are also noted
 * in changes_ until a save succeeds. A save takes the lock, reads the file again, applies the
 * noted changes on top, and swaps in a complete new file by rename. That order lets two savers
 * keep each other's keys, and a reader without the lock still sees either the old file or the new
 * one. Failures are logged and reported as false, with the changes kept for a later try.
 */
#include "platform/prefs/Preferences.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/engine/Engine.h"

namespace lanesplit {

namespace {

// Must match the first line byte for byte. A file with any other first line is treated as bad, so
// changing this text makes existing files unreadable.
constexpr std::string_view kHeader = "lanesplit-preferences 1";
// A temporary file is named path, infix, then six characters. removeStaleTemporaries() recognises
// leftovers by this shape, so writeFile() and the cleanup must share these two constants.
constexpr std::string_view kTemporaryInfix = ".tmp-";
constexpr std::string_view kTemporaryPattern = "XXXXXX";  // what mkostemp fills in
// The lock lives in a file of its own because a save replaces the data file by rename, and a lock
// on the replaced file would no longer keep out savers that open the new one.
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kAsideInfix = ".corrupt-";
// Pause between attempts to take another saver's lock, milliseconds.
constexpr int kLockRetryMilliseconds = 1;
// Highest number tried for a file kept aside.
constexpr int kMaxAsideNumber = 9999;

// An unset variable and one set to nothing both come back empty, so callers need only one test.
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string errorText(int error) { return std::strerror(error); }

// Gives "/a" for "/a/b", "/" for "/b", and "." for a bare "b", so the result can be passed to
// opendir() or open() in each case.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates a directory and its missing parents, private to the user.
bool makeDirectories(const std::string& dir, std::string& error) {
    // These are the ends of the recursion: parentOf() shortens a path until it reaches "." or "/".
    if (dir.empty() || dir == "." || dir == "/") return true;
    struct stat info {};
    if (::stat(dir.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return true;
        error = "\"" + dir + "\" is not a directory";
        return false;
    }
    if (!makeDirectories(parentOf(dir), error)) return false;
    // Another process may create the directory between the stat() above and this call, so EEXIST
    // counts as success.
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create directory \"" + dir + "\": " + errorText(errno);
        return false;
    }
    return true;
}

// write() may accept only part of the data, so the loop goes on from where it stopped. With 100
// bytes and a first write of 60, the second call offers the last 40. On false, errno still holds
// the cause for the caller.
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

// What reading the file found.
struct Preferences::Reading {
    // Missing is the normal first run and causes no warning. Bad covers unreadable, oversized and
    // corrupt files, and its values stay empty.
    enum class State { Missing, Good, Bad };
    State state = State::Missing;
    Values values;
    std::string problem;   // why a bad file is bad
    bool movable = false;  // a bad file that is a file of its own, so it can be kept aside
};

namespace {

// Which file a path names now and when it was written: every save changes it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    long long modifiedNanoseconds = 0;
    static FileIdentity of(const std::string& path) {
        struct stat info {};
        // A missing file gives all zeros, so two looks at a missing file compare equal, and the
        // first save that creates it counts as a change.
        if (::stat(path.c_str(), &info) != 0) return {};
        // Seconds and nanoseconds are joined into one number: 2 s and 5 ns become 2000000005.
        return {info.st_dev, info.st_ino, info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
    }
    bool operator==(const FileIdentity&) const = default;
};

}  // namespace

// An exclusive lock on "<file>.lock", held while it lives. flock() belongs to the open file, so
// stores in one process exclude each other as other processes do, and a saver that dies lets go.
class Preferences::Lock {
public:
    // Takes the lock, waiting at most kLockWaitMilliseconds; `create` makes the lock file if it is
    // not there. `wait` false tries once.
    Lock(const std::string& file, bool create, bool wait) {
        const std::string lockPath = file + std::string(kLockSuffix);
        // Without O_CREAT a missing lock file makes the open fail, so merely loading preferences
        // never creates one.
        const int flags = O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0);
        fd_ = ::open(lockPath.c_str(), flags, 0600);
        if (fd_ < 0) {
            error_ = "cannot open the lock file \"" + lockPath + "\": " + errorText(errno);
            return;
        }
        // Other savers finishing (each replaces the file) is progress: the wait only gives up on a
        // lock that is held that long while no save completes.
        const auto patience = std::chrono::milliseconds(kLockWaitMilliseconds);
        // A steady clock keeps the wait the same length when the system time is changed.
        auto deadline = std::chrono::steady_clock::now() + patience;
        FileIdentity last = FileIdentity::of(file);
        for (;;) {
            // The non-blocking form is used even when waiting, because a blocking flock() could
            // not notice the deadline or other savers' progress.
            if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            const int failure = errno;
            // Must come before the deadline test: an interrupted call says nothing about who holds
            // the lock, so it is tried again at once.
            if (failure == EINTR) continue;
            const FileIdentity now = FileIdentity::of(file);
            // Each finished save restarts the full wait, so a long queue of quick savers does not
            // cause a failure, while one stuck holder does.
            if (now != last) {
                last = now;
                deadline = std::chrono::steady_clock::now() + patience;
            }
            // Errors other than a busy lock end the attempt at once, since waiting would not cure
            // them.
            if (failure != EWOULDBLOCK || !wait || std::chrono::steady_clock::now() >= deadline) {
                error_ = failure == EWOULDBLOCK ? "another save of \"" + file + "\" has held its lock for " +
                                                      std::to_string(kLockWaitMilliseconds) + " ms without finishing"
                                                : "cannot lock \"" + lockPath + "\": " + errorText(failure);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(kLockRetryMilliseconds));
        }
    }
    ~Lock() {
        if (fd_ >= 0) ::close(fd_);  // closing lets go of the lock
    }
    // A copy would close the same descriptor a second time and could release the lock too early.
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

    bool held() const { return held_; }
    const std::string& error() const { return error_; }

private:
    // Stays negative when the open failed. It can be open while held_ is false, so the destructor
    // tests this field and not held_.
    int fd_ = -1;
    bool held_ = false;
    std::string error_;
};

Preferences::Preferences(Engine& engine) : Service(engine) {}

Preferences::~Preferences() {
    // Saves pending edits on shutdown. A failure is logged through the engine, so the engine's log
    // must still be usable when this object is destroyed.
    if (!changes_.empty()) save();
}

// Refuses exactly what would break the "key=value" line format. Both setInt() and parse() use it,
// so a key accepted in memory can also be read back.
bool Preferences::validKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyBytes) return false;
    for (const char ch : key) {
        // char may be signed, and then a UTF-8 byte such as 0xC3 would be negative and pass for a
        // control character. As unsigned it is 195 and is accepted.
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '=' || byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

const std::string& Preferences::path() {
    if (!pathResolved_) {
        // Set even when no variable gives a path, so the environment is consulted once and later
        // changes to it have no effect. An empty path_ then means there is nowhere to load from or
        // save to.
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

// Switches to another file and drops edits not yet saved, so call save() first to keep them. The
// new file is read on the next access, and clearing the last warning lets its problems be reported
// afresh.
void Preferences::setPath(std::string path) {
    path_ = std::move(path);
    pathResolved_ = true;
    loaded_ = false;
    values_.clear();
    changes_.clear();
    lastWarning_.clear();
}

void Preferences::warnOnce(const std::string& message) {
    // Compares with the latest message only: A, A, B, A logs A, B, A. This stops a save that fails
    // the same way each time from filling the log.
    if (message == lastWarning_) return;
    lastWarning_ = message;
    engine().log().warning(message);
}

void Preferences::ensureLoaded() {
    if (loaded_) return;
    // Set before the attempt, so a file that fails to load is not read again on every lookup.
    // Later changes by other processes are picked up by save(), not here.
    loaded_ = true;
    try {
        const std::string& file = path();
        if (file.empty()) return;
        {
            // Only when no save is running: a running saver's temporary file is not stale.
            const Lock lock(file, false, false);
            // The lock covers only the cleanup. The read below needs none, because savers replace
            // the file whole.
            if (lock.held()) removeStaleTemporaries();
        }
        Reading reading = readFile();
        if (reading.state == Reading::State::Good) values_ = std::move(reading.values);
        if (reading.state == Reading::State::Bad) {
            warnOnce("Preferences file \"" + file + "\" " + reading.problem + "; it reads as no values" +
                     (reading.movable ? " and is kept aside on the next save" : ""));
        }
    } catch (...) {
        values_.clear();
        warnOnce("Preferences file \"" + path_ + "\" could not be read; it reads as no values");
    }
}

Preferences::Reading Preferences::readFile() const {
    Reading reading;
    // Non-blocking, so a pipe put in the file's place cannot stall the game.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        // No file there (or no directory to hold one) simply means no values yet.
        if (errno == ENOENT || errno == ENOTDIR) return reading;
        reading.state = Reading::State::Bad;
        reading.problem = "cannot be read: " + errorText(errno);
        struct stat info {};
        // lstat() does not follow links, so a symbolic link that cannot be opened is not marked
        // movable.
        reading.movable = ::lstat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        return reading;
    }
    struct stat info {};
    std::string content;
    std::string problem;
    bool regular = false;
    if (::fstat(fd, &info) != 0) {
        problem = "cannot be read: " + errorText(errno);
    } else if (!S_ISREG(info.st_mode)) {
        problem = "is not a regular file";
    } else {
        regular = true;
        // The size is checked first so that a huge file is refused without reading it.
        if (static_cast<unsigned long long>(info.st_size) > kMaxFileBytes) {
            problem = "is too large (" + std::to_string(info.st_size) + " bytes, at most " +
                      std::to_string(kMaxFileBytes) + ")";
        } else {
            // Read at most one byte past the limit: the file may grow while it is read.
            std::vector<char> buffer(kMaxFileBytes + 1);
            // The loop ends at end of file or with the buffer full. A full buffer means total is
            // kMaxFileBytes + 1, which is how a file that grew past the limit is noticed.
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
            if (problem.empty() && total > kMaxFileBytes)
                problem = "is too large (more than " + std::to_string(kMaxFileBytes) + " bytes)";
            if (problem.empty()) content.assign(buffer.data(), total);
        }
    }
    ::close(fd);
    if (problem.empty()) {
        if (std::optional<std::string> corrupt = parse(content, reading.values))
            problem = "is corrupt (" + *corrupt + ")";
    }
    if (problem.empty()) {
        reading.state = Reading::State::Good;
    } else {
        reading.state = Reading::State::Bad;
        reading.values.clear();
        reading.problem = std::move(problem);
        reading.movable = regular;
    }
    return reading;
}

// Returns the reason when the text is bad and nothing when it is good. It is strict: one bad line
// rejects the whole file, and values may then be partly filled. A file with only the header is
// good and holds no values.
std::optional<std::string> Preferences::parse(std::string_view content, Values& values) {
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
        // Splits at the first '=', which is safe because keys cannot contain one. "a=b=1" gives
        // key "a" and number "b=1", which is then refused.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) return "line " + std::to_string(lineNumber) + " has no '='";
        const std::string_view key = line.substr(0, equals);
        const std::string_view number = line.substr(equals + 1);
        if (!validKey(key)) return "line " + std::to_string(lineNumber) + " has an invalid key";
        int value = 0;
        const auto [at, error] = std::from_chars(number.data(), number.data() + number.size(), value);
        // from_chars() stops at the first character it cannot use, so the end must be checked too:
        // "12x" parses as 12 but leaves "x". A leading space or plus sign, or a number too big for
        // int, is refused as well.
        if (number.empty() || error != std::errc() || at != number.data() + number.size()) {
            return "line " + std::to_string(lineNumber) + " has no whole-number value";
        }
        // emplace() does not overwrite, so a second line for the same key is reported instead of
        // silently winning or losing.
        if (!values.emplace(std::string(key), value).second) {
            return "line " + std::to_string(lineNumber) + " repeats a key";
        }
    }
    if (lineNumber == 0) return "the file is empty";
    return std::nullopt;
}

// Writes exactly what parse() accepts: a single value 7 under "volume" gives the header line and
// then "volume=7", each ended by a newline.
std::string Preferences::serialize(const Values& values) {
    std::string content(kHeader);
    content += '\n';
    for (const auto& [key, value] : values) {
        content += key;
        content += '=';
        content += std::to_string(value);
        content += '\n';
    }
    return content;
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
        // values_ answers lookups now, while changes_ tells the next save what to apply over the
        // file's current contents.
        values_.insert_or_assign(std::string(key), value);
        changes_.insert_or_assign(std::string(key), value);
    } catch (...) {
        return false;
    }
    return true;
}

void Preferences::deleteKey(std::string_view key) {
    ensureLoaded();
    auto found = values_.find(key);
    if (found == values_.end()) return;
    // An empty entry records a deletion, without which the merge in saveLocked() would bring the
    // key back from the file. It is stored before the erase because found->first is gone
    // afterwards.
    changes_.insert_or_assign(found->first, std::nullopt);
    values_.erase(found);
}

void Preferences::deleteAll() {
    ensureLoaded();
    // Marks only the keys this store knows. A key another process added since the load is not
    // marked and survives the next save.
    for (const auto& [key, value] : values_) changes_.insert_or_assign(key, std::nullopt);
    values_.clear();
}

bool Preferences::save() {
    ensureLoaded();
    try {
        const std::string& file = path();
        if (file.empty()) {
            warnOnce("Preferences cannot be saved: neither LANESPLIT_PREFS, XDG_DATA_HOME nor HOME is set");
            return false;
        }
        std::string error;
        // Comes before the lock, since the lock file sits in the same directory and could not be
        // created without it.
        if (!makeDirectories(parentOf(file), error)) {
            warnOnce("Preferences file \"" + file + "\" cannot be saved: " + error);
            return false;
        }
        const Lock lock(file, true, true);
        if (!lock.held()) {
            warnOnce("Preferences file \"" + file + "\" cannot be saved: " + lock.error());
            return false;
        }
        // The lock is released only after this call has returned its result, so reading, merging
        // and replacing happen as one step for other savers.
        return saveLocked(file);
    } catch (...) {
        warnOnce("Preferences file \"" + path_ + "\" cannot be saved: out of memory");
        return false;
    }
}

// The caller must hold the lock. Any early return leaves changes_ intact, so the next save tries
// the same edits again.
bool Preferences::saveLocked(const std::string& file) {
    removeStaleTemporaries();
    // What other savers wrote since this store read the file.
    Reading reading = readFile();
    Values merged = reading.state == Reading::State::Good ? std::move(reading.values) : Values{};
    // Only this store's own edits are applied. If the file now has a=1, b=2 and changes_ sets a to
    // 5, the result is a=5, b=2, even if b was not there at load time.
    for (const auto& [key, change] : changes_) {
        if (change) merged.insert_or_assign(key, *change);
        else merged.erase(key);
    }
    const std::string content = serialize(merged);
    // Checked before anything is moved or written, so a refused save does not disturb even a bad
    // file.
    if (content.size() > kMaxFileBytes) {
        const std::string message = "Preferences file \"" + file + "\" not saved: it would be " +
                                    std::to_string(content.size()) + " bytes, more than the " +
                                    std::to_string(kMaxFileBytes) + " its loader reads; the file is left as it was";
        if (message != lastWarning_) {
            lastWarning_ = message;
            engine().log().error(message);
        }
        return false;
    }
    if (reading.state == Reading::State::Bad && reading.movable && !keepAside(reading.problem)) return false;
    std::string error;
    if (!writeFile(content, error)) {
        warnOnce("Preferences file \"" + file + "\" cannot be saved: " + error);
        return false;
    }
    // Lookups now also see what other savers had written. The changes are forgotten only here,
    // once the new file is in place.
    values_ = std::move(merged);
    changes_.clear();
    return true;
}

// Renames the bad file to the first free numbered name: with ".corrupt-1" and ".corrupt-2" present
// it becomes ".corrupt-3". False means it is still in place and the save must stop.
bool Preferences::keepAside(const std::string& problem) {
    for (int n = 1; n <= kMaxAsideNumber; ++n) {
        const std::string aside = path_ + std::string(kAsideInfix) + std::to_string(n);
        struct stat info {};
        // A name counts as free only when lstat() says nothing is there. A dangling link or an
        // unreadable entry is skipped, because rename() would replace an existing file.
        if (::lstat(aside.c_str(), &info) == 0 || errno != ENOENT) continue;
        // Under the lock no other saver picks the same name.
        if (::rename(path_.c_str(), aside.c_str()) != 0) {
            warnOnce("Preferences file \"" + path_ + "\" " + problem + " and cannot be kept aside as \"" + aside +
                     "\": " + errorText(errno) + "; not saved, so it is not overwritten");
            return false;
        }
        engine().log().warning("Preferences file \"" + path_ + "\" " + problem + "; kept aside as \"" + aside + "\"");
        return true;
    }
    warnOnce("Preferences file \"" + path_ + "\" " + problem +
             " and there is no free name to keep it aside; not saved");
    return false;
}

// Call only with the lock held, or it could delete the file a running saver is still writing.
void Preferences::removeStaleTemporaries() const {
    const std::string dir = parentOf(path_);
    const std::string prefix = baseNameOf(path_) + std::string(kTemporaryInfix);
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        // The exact length matters too: for "preferences.txt" the prefix has 20 characters, so
        // only names of 26 match. Names are gathered first and deleted after the listing is
        // closed, so the directory does not change while it is being read.
        if (name.size() == prefix.size() + kTemporaryPattern.size() && name.starts_with(prefix)) {
            stale.emplace_back(name);
        }
    }
    ::closedir(listing);
    for (const std::string& name : stale) {
        const std::string full = dir + "/" + name;
        struct stat info {};
        if (::lstat(full.c_str(), &info) == 0 && S_ISREG(info.st_mode)) ::unlink(full.c_str());
    }
}

bool Preferences::writeFile(const std::string& content, std::string& error) {
    const std::string dir = parentOf(path_);
    // Placed beside the target because rename() replaces a file in one step only within one file
    // system.
    std::string temp = path_ + std::string(kTemporaryInfix) + std::string(kTemporaryPattern);
    // Overwrites the X characters in temp, so temp names the real file from here on. The file is
    // created readable and writable by its owner only.
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot create a temporary file in \"" + dir + "\": " + errorText(errno);
        return false;
    }
    // The data must be on disk before the rename makes it the file.
    int failure = 0;
    // errno is copied at once, since the close() below may change it.
    if (!writeAll(fd, content) || ::fsync(fd) != 0) failure = errno;
    // close() can report a late write error, so it is checked, but it does not hide an earlier
    // failure.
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
