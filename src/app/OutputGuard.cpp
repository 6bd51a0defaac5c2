/*
 * Guards a run's output files: it refuses outputs that would overwrite an input or another output,
 * and puts finished results in place only at the end. Paths are declared first; check() then
 * resolves each to a Place (real folder, name, device and inode), and the later calls read that
 * Place, so check() has to come before them. The index an output gets when declared is its handle
 * from then on. Results are written to temporaries beside their targets, recorded with stage(),
 * and moved into place by commit() while it holds locks on the folders. abandon(), which the
 * destructor also runs, removes the temporaries that were not moved.
 */
#include "app/OutputGuard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/log/ShownText.h"
#include "platform/resources/FileReplacement.h"

namespace lanesplit {

namespace {

constexpr int kMostLinks = 40;  // symbolic links followed, as the kernel does
// Stands in for the file name in the temporaries of a series, which has a folder but no single
// name. temporaryFolder() builds names from it and removeStaleTemporaries() looks for it, so both
// have to use the same text.
constexpr const char* kSeriesTemporary = "partial-frames";

// Works on the text alone and never touches the disk: "out/a.txt" gives "out", "/a.txt" gives "/"
// and "a.txt" gives ".".
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A path ending in a slash gives an empty name, which resolve() takes as the sign of a folder.
std::string nameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Empty text counts as no number, so callers can convert whatever passes without a further test.
bool digitsOnly(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The process id in a temporary's name left by a run of this program for one of `bases`, or 0:
// ".BASE.PID-N.tmp" (FileReplacement::temporaryName), and the names earlier builds used,
// ".BASE.partial-PID", ".BASE.partial-PID.sound" and ".partial-frames-PID".
long temporaryOwner(const std::string& entry, const std::vector<std::string>& bases) {
    // At most nine digits, so the value stays below 1,000,000,000 and fits a 32-bit process id. 0
    // means that no id was found.
    auto number = [](std::string_view text) -> long {
        if (!digitsOnly(text) || text.size() > 9) return 0;
        return std::strtol(std::string(text).c_str(), nullptr, 10);
    };
    for (const std::string& base : bases) {
        const std::string start = "." + base + ".";
        if (entry.rfind(start, 0) != 0) continue;
        std::string_view rest = std::string_view(entry).substr(start.size());
        // For base "a.png" the entry ".a.png.123-4.tmp" leaves "123-4.tmp" here, then "123-4", and
        // the part before the dash gives process 123. Both sides of the dash must be digits, so a
        // user's own hidden file is unlikely to match.
        if (rest.size() > 4 && rest.substr(rest.size() - 4) == ".tmp") {
            rest.remove_suffix(4);
            const std::size_t dash = rest.find('-');
            if (dash != std::string_view::npos && digitsOnly(rest.substr(dash + 1))) {
                if (const long pid = number(rest.substr(0, dash))) return pid;
            }
        }
        // Cut afresh from the entry, because the test above may already have taken ".tmp" off.
        rest = std::string_view(entry).substr(start.size());
        if (rest.rfind("partial-", 0) == 0) {
            rest.remove_prefix(8);
            if (rest.size() > 6 && rest.substr(rest.size() - 6) == ".sound") rest.remove_suffix(6);
            if (const long pid = number(rest)) return pid;
        }
    }
    // This older name has a dash after the base where the loop expects a dot, so it needs its own
    // test. It counts only in folders that a series writes to.
    const std::string legacyFrames = std::string(".") + kSeriesTemporary + "-";
    if (std::find(bases.begin(), bases.end(), kSeriesTemporary) != bases.end() && entry.rfind(legacyFrames, 0) == 0) {
        return number(std::string_view(entry).substr(legacyFrames.size()));
    }
    return 0;
}

// Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH means it is gone:
// EPERM comes from a live process of another user, whose temporaries must stay.
bool processGone(long pid) { return pid != ::getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

// Removes a temporary folder this program made, with the files in it.
void removeFolder(const std::string& folder) {
    // Goes one level deep. unlink() does not remove a subfolder, and rmdir() then leaves the
    // folder standing because it is not empty.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") ::unlink((folder + "/" + name).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(folder.c_str());
}

}  // namespace

// A rename can create a new name or take the place of a regular file; devices, pipes and folders
// have to be handled otherwise.
bool OutputGuard::Place::replaceable() const { return !exists || S_ISREG(mode); }

// The staged FileReplacements may be gone by now; they remove their own temporaries.
OutputGuard::~OutputGuard() {
    // Emptied first so that abandon() does not call through pointers to objects that may already
    // be destroyed. The temporaries made by this class are still removed.
    staged_.clear();
    abandon();
}

// An empty path means there is nothing to protect. The path is only noted here; the disk is first
// looked at in check().
void OutputGuard::input(const std::string& option, const std::string& path) {
    if (path.empty()) return;
    Path declared;
    declared.option = option;
    declared.path = path;
    inputs_.push_back(std::move(declared));
}

// Returns the handle for the later calls, or -1 for an empty path. Callers must not pass -1 on:
// cast to an unsigned index it becomes huge, and at() throws.
int OutputGuard::output(const std::string& option, const std::string& path, Target target) {
    if (path.empty()) return -1;
    Path declared;
    declared.option = option;
    declared.path = path;
    declared.target = target;
    outputs_.push_back(std::move(declared));
    return static_cast<int>(outputs_.size()) - 1;
}

// Declares a folder of numbered files. With prefix "f", 4 digits, suffix ".png" and count 120 it
// covers f0001.png to f0120.png, which inSeries() compares other files against.
int OutputGuard::outputSeries(const std::string& option, const std::string& folder, const std::string& prefix,
                              int digits, const std::string& suffix, long long count) {
    if (folder.empty()) return -1;
    Path declared;
    declared.option = option;
    declared.path = folder;
    declared.series = true;
    declared.prefix = prefix;
    declared.digits = digits;
    declared.suffix = suffix;
    declared.count = count;
    outputs_.push_back(std::move(declared));
    return static_cast<int>(outputs_.size()) - 1;
}

// Reduces a path to its real folder and last name, so that different spellings of one file compare
// equal even before the file exists. A missing file is a good result with exists false; a missing
// folder is a failure, with ok false and the errno value in error.
OutputGuard::Place OutputGuard::resolve(const std::string& path) {
    Place place;
    // A device or pipe is written in place by the name given: a link such as /dev/stdout may lead
    // to no path at all ("pipe:[123]").
    if (struct stat direct{};
        ::stat(path.c_str(), &direct) == 0 && !S_ISREG(direct.st_mode) && !S_ISDIR(direct.st_mode)) {
        // The folder's device and inode are not filled in on this way out; same() turns such a
        // place away before comparing them.
        place.ok = true;
        place.exists = true;
        place.mode = direct.st_mode;
        place.device = direct.st_dev;
        place.inode = direct.st_ino;
        place.target = path;
        place.folder = folderOf(path);
        place.name = nameOf(path);
        return place;
    }
    std::string at = path;
    int links = 0;
    // Links in the last part of the path are followed by hand, because realpath() fails when the
    // final file is missing. A link to a file not yet made thus resolves to the name that would be
    // created. The loop ends at the first name that is missing or is no link.
    for (;;) {
        struct stat info {};
        if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
        if (++links > kMostLinks) {
            place.error = ELOOP;
            return place;
        }
        // readlink() writes no terminating zero and returns the length, so the buffer is cut to
        // that length below.
        std::string link(PATH_MAX, '\0');
        const ssize_t length = ::readlink(at.c_str(), link.data(), link.size());
        if (length < 0) {
            place.error = errno;
            return place;
        }
        link.resize(static_cast<std::size_t>(length));
        // A relative link counts from the folder it lies in: "out/a" pointing to "../b.txt"
        // becomes "out/../b.txt". The realpath() call on the folder below removes the "..".
        at = link.front() == '/' ? link : folderOf(at) + "/" + link;
    }
    std::string name = nameOf(at);
    std::string folder = folderOf(at);
    if (name.empty() || name == "." || name == "..") {
        // "dir/", "." or "x/..": a folder by its own name.
        char* real = ::realpath(at.c_str(), nullptr);
        if (!real) {
            place.error = errno;
            return place;
        }
        const std::string whole = real;
        std::free(real);
        // The root has no parent to be named in, so it is stored as "." inside "/", and the target
        // below comes out as "/".
        if (whole == "/") {
            folder = "/";
            name = ".";
        } else {
            folder = folderOf(whole);
            name = nameOf(whole);
        }
    }
    // The folder, unlike the file, has to exist; realpath() also resolves links in the earlier
    // parts of the path.
    char* real = ::realpath(folder.c_str(), nullptr);
    if (!real) {
        place.error = errno;
        return place;
    }
    place.folder = real;
    std::free(real);
    struct stat folderInfo {};
    if (::stat(place.folder.c_str(), &folderInfo) != 0) {
        place.error = errno;
        return place;
    }
    place.folderDevice = folderInfo.st_dev;
    place.folderInode = folderInfo.st_ino;
    place.name = name;
    // Adds the slash only where needed: folder "/" and name "a" give "/a", folder "/out" gives
    // "/out/a".
    place.target = name == "." ? place.folder : (place.folder == "/" ? "/" : place.folder + "/") + name;
    struct stat info {};
    // ENOENT just means a new file. Another error, such as a refused permission, leaves it unknown
    // what is there, so the place is rejected.
    if (::stat(place.target.c_str(), &info) == 0) {
        place.exists = true;
        place.mode = info.st_mode;
        place.device = info.st_dev;
        place.inode = info.st_ino;
    } else if (errno != ENOENT) {
        place.error = errno;
        return place;
    }
    place.ok = true;
    return place;
}

// Device and inode match a file reached through two names, hard links included. Files not made yet
// have no inode, so they are matched by their folder's identity and their name.
bool OutputGuard::same(const Place& a, const Place& b) {
    if (!a.ok || !b.ok || !a.replaceable() || !b.replaceable()) return false;
    if (a.exists && b.exists && a.device == b.device && a.inode == b.inode) return true;
    return a.folderDevice == b.folderDevice && a.folderInode == b.folderInode && a.name == b.name;
}

// Tells whether the series could write over this file. The file's parent is compared with the
// series folder itself, not with that folder's parent; a folder still to be made cannot hold the
// file.
bool OutputGuard::inSeries(const Path& series, const Place& file) const {
    const Place& folder = series.place;
    if (!folder.ok || !folder.exists || !file.ok) return false;
    if (file.folderDevice != folder.device || file.folderInode != folder.inode) return false;
    const std::string& name = file.name;
    // The length is tested first: it keeps the subtractions below from going under zero, and the
    // prefix and suffix from sharing characters in a short name.
    if (name.size() < series.prefix.size() + series.suffix.size() + static_cast<std::size_t>(series.digits) ||
        name.rfind(series.prefix, 0) != 0 ||
        name.compare(name.size() - series.suffix.size(), series.suffix.size(), series.suffix) != 0) {
        return false;
    }
    const std::string digits =
        name.substr(series.prefix.size(), name.size() - series.prefix.size() - series.suffix.size());
    // Any 18-digit number fits a long long, so the conversion cannot overflow.
    if (!digitsOnly(digits) || digits.size() > 18) return false;
    const long long number = std::strtoll(digits.c_str(), nullptr, 10);
    // Only the spelling the series writes: at least `digits` digits, no extra leading zeros.
    std::string written = std::to_string(number);
    // With 4 digits, "0012" is read as 12 and written back as "0012", a match. "00012" is written
    // back as "0012" and differs, so it is not one of the series' names.
    if (written.size() < static_cast<std::size_t>(series.digits)) {
        written.insert(0, static_cast<std::size_t>(series.digits) - written.size(), '0');
    }
    return written == digits && number >= 1 && number <= series.count;
}

// Judges one output by itself. The flag in the Failure is false for messages built from an errno
// value and true where the run itself refuses the path given.
std::optional<OutputGuard::Failure> OutputGuard::checkOutput(const Path& output) const {
    const Place& place = output.place;
    const std::string shown = output.option + " " + ShownText::escaped(output.path);
    auto cannot = [&](int error, const std::string& why = "") {
        return Failure{false, "cannot write " + ShownText::escaped(output.path) + ": " + std::strerror(error) + why};
    };
    if (!place.ok) return cannot(place.error);
    if (output.series) {
        if (place.exists && !S_ISDIR(place.mode)) return Failure{true, shown + " is not a directory"};
        // A series folder that does not exist yet will be made by makeFolder(), so its parent is
        // the one that must be writable.
        const std::string& writable = place.exists ? place.target : place.folder;
        // Creating entries in a folder takes both write and search permission. AT_EACCESS asks
        // with the effective user, as the later open() and mkdir() calls will.
        if (::faccessat(AT_FDCWD, writable.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return cannot(errno);
        return std::nullopt;
    }
    if (place.exists && S_ISDIR(place.mode)) return cannot(EISDIR);
    if (place.exists && !S_ISREG(place.mode)) {
        if (output.target == Target::regularFile) {
            return Failure{true, shown + " is not a regular file (a device, pipe or socket); give a file name"};
        }
        if (::faccessat(AT_FDCWD, place.target.c_str(), W_OK, AT_EACCESS) != 0) return cannot(errno);
        return std::nullopt;
    }
    // A rename needs no write permission on the file it replaces, so without this test a
    // write-protected file would be replaced all the same.
    if (place.exists && ::faccessat(AT_FDCWD, place.target.c_str(), W_OK, AT_EACCESS) != 0) return cannot(errno);
    // The replacement is made beside the target.
    if (::faccessat(AT_FDCWD, place.folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        return cannot(errno, place.exists ? " (its folder, where the replacement is made)" : "");
    }
    return std::nullopt;
}

// Resolves all paths before comparing any, since the comparisons need the Places of both sides.
// The first failure found is returned; no value means the run may go on.
std::optional<OutputGuard::Failure> OutputGuard::check() {
    for (Path& input : inputs_) input.place = resolve(input.path);
    for (Path& output : outputs_) output.place = resolve(output.path);
    for (const Path& output : outputs_) {
        if (auto failure = checkOutput(output)) return failure;
    }
    auto shown = [](const Path& p) { return p.option + " " + ShownText::escaped(p.path); };
    for (const Path& output : outputs_) {
        for (const Path& input : inputs_) {
            // Only a regular file can be lost; a terminal or pipe read and written is the user's choice.
            if (!input.place.ok || !input.place.exists || !S_ISREG(input.place.mode)) continue;
            // A series is matched by folder and name pattern, a single output by file identity.
            if (output.series ? inSeries(output, input.place) : same(output.place, input.place)) {
                return Failure{true, shown(output) + " is the same file as " + shown(input) +
                                         "; writing it would destroy the input"};
            }
        }
    }
    // The program's own standard output and error, when they are files, are outputs of the run too.
    for (const auto& [fd, name] :
         {std::pair{STDOUT_FILENO, "the standard output"}, {STDERR_FILENO, "the standard error"}}) {
        struct stat info {};
        // A closed stream fails fstat(), and terminals and pipes are not regular files, so only a
        // stream redirected to a file is compared with the outputs.
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) continue;
        for (const Path& output : outputs_) {
            const Place& place = output.place;
            if (!output.series && place.exists && place.device == info.st_dev && place.inode == info.st_ino) {
                return Failure{true, shown(output) + " is the same file as " + name + "; give the output its own file"};
            }
        }
    }
    for (std::size_t i = 0; i < outputs_.size(); ++i) {
        // Stopping below i takes each pair once and leaves out an output compared with itself.
        for (std::size_t j = 0; j < i; ++j) {
            const Path& a = outputs_[j];
            const Path& b = outputs_[i];
            // Two series clash by their folders; a file and a series when the file is one of its names.
            const bool clash =
                a.series == b.series ? same(a.place, b.place) : inSeries(a.series ? a : b, (a.series ? b : a).place);
            if (clash) {
                return Failure{true, shown(b) + " and " + shown(a) + " name the same file; give each output its own"};
            }
        }
    }
    // Comes last, so a check that fails has deleted nothing.
    removeStaleTemporaries();
    return std::nullopt;
}

void OutputGuard::removeStaleTemporaries() const {
    // Each folder the outputs go to, with the names whose temporaries may lie there.
    std::vector<std::pair<std::string, std::vector<std::string>>> folders;
    // Groups the names by real folder, so that a folder shared by several outputs is read once.
    auto add = [&](const std::string& folder, const std::string& base) {
        auto found = std::find_if(folders.begin(), folders.end(), [&](const auto& f) { return f.first == folder; });
        if (found == folders.end()) {
            folders.push_back({folder, {}});
            found = folders.end() - 1;
        }
        found->second.push_back(base);
    };
    for (const Path& output : outputs_) {
        if (!output.place.ok) continue;
        if (output.series) {
            // A series keeps its temporaries inside its own folder, so a folder not made yet has
            // none to clear.
            if (output.place.exists) add(output.place.target, kSeriesTemporary);
        } else if (output.place.replaceable()) {
            add(output.place.folder, output.place.name);
        }
    }
    for (const auto& [folder, bases] : folders) {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) continue;
        // Names are gathered first and removed after the folder is closed, so that the listing
        // does not change while it is read.
        std::vector<std::string> stale;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name.size() < 2 || name[0] != '.') continue;
            // A temporary whose process still runs is left alone, as that run may still be writing
            // it. Requiring an id above 0 also matters to kill(), for which 0 means the whole
            // process group.
            if (const long pid = temporaryOwner(name, bases); pid > 0 && processGone(pid)) stale.push_back(name);
        }
        ::closedir(dir);
        for (const std::string& name : stale) {
            const std::string path = folder + "/" + name;
            struct stat info {};
            // lstat() looks at the entry itself, so a link to a folder is unlinked and the folder
            // behind it is not emptied. An entry that another run has removed meanwhile is
            // skipped.
            if (::lstat(path.c_str(), &info) != 0) continue;
            if (S_ISDIR(info.st_mode)) {
                removeFolder(path);
            } else {
                ::unlink(path.c_str());
            }
        }
    }
}

// The path with its links followed: renaming onto it replaces the file a link leads to and leaves
// the link itself in place.
const std::string& OutputGuard::target(int output) const {
    return outputs_.at(static_cast<std::size_t>(output)).place.target;
}

// True for a device, pipe or socket, which must be opened and written directly; a rename would put
// a regular file where it stands.
bool OutputGuard::inPlace(int output) const {
    const Place& place = outputs_.at(static_cast<std::size_t>(output)).place;
    return place.exists && !S_ISREG(place.mode) && !S_ISDIR(place.mode);
}

// Makes only the last level of the path; resolve() has already required the parent to exist.
bool OutputGuard::makeFolder(int output, std::string& reason) {
    const std::string& folder = target(output);
    if (::mkdir(folder.c_str(), 0777) == 0) return true;
    // Kept aside because the stat() call below may overwrite errno.
    const int error = errno;
    struct stat info {};
    // Another run may have made it meanwhile.
    if (error == EEXIST && ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return true;
    reason = std::strerror(error);
    return false;
}

// Reserves a name by creating an empty file and returns its path, or "" with the reason. It lies
// in the target's own folder so that the final rename normally stays within one file system, which
// rename() requires.
std::string OutputGuard::temporary(int output, std::string& reason) {
    const Place& place = outputs_.at(static_cast<std::size_t>(output)).place;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate =
            place.folder + "/" + FileReplacement::temporaryName(place.name, ::getpid(), FileReplacement::nextSerial());
        // O_EXCL makes the call fail if the name is taken, even by a link, so no existing file is
        // opened. Mode 0666 is narrowed by the user's umask, giving the result the permissions of
        // an ordinary new file.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            temporaries_.push_back(candidate);
            return candidate;
        }
        // Only a taken name is worth another try with the next serial number; other errors would
        // most likely repeat.
        if (errno != EEXIST) break;
    }
    reason = std::strerror(errno);
    return "";
}

// The temporary folder is made inside the series folder, so a new series needs makeFolder() first.
std::string OutputGuard::temporaryFolder(int output, std::string& reason) {
    const std::string& folder = target(output);
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The process id in the name lets a later run recognise the folder through
        // temporaryOwner() if this one dies before clearing up.
        std::string candidate =
            folder + "/" + FileReplacement::temporaryName(kSeriesTemporary, ::getpid(), FileReplacement::nextSerial());
        if (::mkdir(candidate.c_str(), 0777) == 0) {
            temporaryFolders_.push_back(candidate);
            return candidate;
        }
        if (errno != EEXIST) break;
    }
    reason = std::strerror(errno);
    return "";
}

// Only the address is kept, so the FileReplacement must outlive the commit() or abandon() call
// that uses it.
void OutputGuard::stage(int output, FileReplacement& file) { staged_.push_back(Staged{output, &file, "", ""}); }

// For a single-file output: the empty name is not used, as the output's own target says where the
// file goes.
void OutputGuard::stage(int output, const std::string& temporary) {
    staged_.push_back(Staged{output, nullptr, temporary, ""});
}

// For one file of a series: `name` is its final name inside the series folder, and each file is
// staged separately.
void OutputGuard::stage(int output, const std::string& temporary, const std::string& name) {
    staged_.push_back(Staged{output, nullptr, temporary, name});
}

// Places the staged results in the order they were staged and stops at the first failure. Files
// placed before it stay, and the error lists their outputs, since what they replaced cannot be
// brought back.
bool OutputGuard::commit(std::string& error) {
    // Every folder written into, locked in one order (by device and inode) so that two runs never
    // wait on each other crosswise; another run's commit then runs wholly before or after this one.
    std::vector<std::pair<std::pair<dev_t, ino_t>, int>> locks;
    for (const Staged& staged : staged_) {
        const Path& output = outputs_.at(static_cast<std::size_t>(staged.output));
        const std::string folder = output.series ? output.place.target : output.place.folder;
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat info {};
        // A folder shared by several outputs is locked only once. flock() belongs to the opened
        // descriptor, so a second lock on the same folder through another descriptor would wait
        // for the first one for ever.
        if (::fstat(fd, &info) != 0 || std::any_of(locks.begin(), locks.end(), [&](const auto& l) {
                return l.first == std::make_pair(info.st_dev, info.st_ino);
            })) {
            ::close(fd);
            continue;
        }
        locks.push_back({{info.st_dev, info.st_ino}, fd});
    }
    std::sort(locks.begin(), locks.end());
    for (const auto& lock : locks) {
        // Waits until other holders let go; a signal can cut the wait short, in which case it
        // starts again.
        while (::flock(lock.second, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    bool ok = true;
    std::string done;
    std::size_t i = 0;
    for (; i < staged_.size() && ok; ++i) {
        Staged& staged = staged_[i];
        const Path& output = outputs_.at(static_cast<std::size_t>(staged.output));
        std::string reason;
        if (staged.file) {
            ok = staged.file->place(reason);
        } else {
            const std::string to = output.series ? output.place.target + "/" + staged.name : output.place.target;
            ok = ::rename(staged.temporary.c_str(), to.c_str()) == 0;
            if (!ok) reason = std::strerror(errno);
            // The file now has its final name, so its temporary name leaves the list that
            // abandon() deletes from.
            if (ok) std::erase(temporaries_, staged.temporary);
        }
        if (!ok) {
            const std::string what =
                output.series ? ShownText::escaped(output.path + "/" + staged.name) : ShownText::escaped(output.path);
            error = "cannot put " + what + " in place: " + reason +
                    (written_.empty() ? "" : " (written before the failure: " + writtenList() + ")");
        } else if (std::find(written_.begin(), written_.end(), output.path) == written_.end()) {
            // Noted once per output, so a series of many files shows up as one folder in the error
            // message.
            written_.push_back(output.path);
        }
    }
    for (const auto& lock : locks) ::close(lock.second);  // closing releases the lock
    staged_.clear();
    if (!ok) {
        abandon();
        return false;
    }
    // The staged files have been moved out by now. rmdir() removes only an empty folder, so it
    // cannot delete a file left inside.
    for (const std::string& folder : temporaryFolders_) ::rmdir(folder.c_str());
    temporaryFolders_.clear();
    return true;
}

std::string OutputGuard::writtenList() const {
    std::string list;
    for (const std::string& path : written_) list += (list.empty() ? "" : ", ") + ShownText::escaped(path);
    return list;
}

// Removes what has not been put in place; files already renamed are no longer in the lists and
// stay. The lists are emptied along the way, so the destructor's call after a failed commit()
// finds nothing left to do.
void OutputGuard::abandon() {
    for (Staged& staged : staged_) {
        if (staged.file) staged.file->abandon();
    }
    staged_.clear();
    for (const std::string& path : temporaries_) ::unlink(path.c_str());
    temporaries_.clear();
    for (const std::string& folder : temporaryFolders_) removeFolder(folder);
    temporaryFolders_.clear();
}

}  // namespace lanesplit
