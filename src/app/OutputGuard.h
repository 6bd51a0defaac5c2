#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace lanesplit {

class FileReplacement;

// The one way a command writes its outputs so that nothing the user owns is lost. A run declares
// the files it reads and the files it writes, then check() refuses, before any work:
//   - an output that is an input or another output of the run, compared after following symbolic
//     links by device and inode, and for a file that does not exist yet by its folder (device and
//     inode) and name, so "x", "./x", "d/../x", a link or a hard link are all seen as one;
//   - an output that is a folder, or (for outputs that must be regular files) a device or a pipe;
//   - an output the user may not write, as a shell's redirection would refuse it, or whose folder
//     is missing or not writable (its replacement is made there).
// A device or pipe that may take the output is written in place, never replaced. Temporaries have
// unique names (FileReplacement::temporaryName), are opened with O_EXCL beside their target and
// are removed unless committed; check() also removes the temporaries of the run's outputs that a
// process which no longer exists left behind. commit() puts every staged output in place in one go
// while holding a lock on their folders, so that two runs racing for the same outputs leave each
// output with the bytes of one of them and all of them from the same run.
//
// A command writing a file FILE for option --out:
//   OutputGuard guard;
//   guard.input("--input", inputPath);                  // every file the run reads
//   const int out = guard.output("--out", outPath);     // every file it writes
//   if (auto failure = guard.check()) ...               // exit 2 if failure->badUsage, else 1
//   ReplacingFile file;  file.open(guard.target(out), reason);  ... write ...
//   file.finish(reason);  guard.stage(out, file.file());         // each output, then once:
//   guard.commit(reason);                               // guard.writtenList() for the summary
// An output made by another program: guard.temporary(out, reason) gives a new empty file beside
// the target to write, checked by the caller, then guard.stage(out, temporaryPath).
class OutputGuard {
public:
    enum class Target {
        fileOrDevice,  // a regular file is replaced; a device or pipe is written in place
        regularFile,   // only a regular file (or a new one); a device or pipe is refused
    };
    struct Failure {
        bool badUsage = false;  // the outputs as given cannot work (a clash, a folder, a device): exit 2
        std::string message;    // without the program's name
    };

    OutputGuard() = default;
    ~OutputGuard();
    OutputGuard(const OutputGuard&) = delete;
    OutputGuard& operator=(const OutputGuard&) = delete;

    // A file the run reads, by the option that names it ("--input") and the path as given.
    void input(const std::string& option, const std::string& path);
    // A file the run writes; returns its handle for the calls below. An empty path declares nothing
    // and returns -1.
    int output(const std::string& option, const std::string& path, Target target = Target::fileOrDevice);
    // A folder the run writes numbered files into, PREFIX + the number (at least `digits` digits)
    // + SUFFIX for 1 to `count`, made when missing (by makeFolder()).
    int outputSeries(const std::string& option, const std::string& folder, const std::string& prefix, int digits,
                     const std::string& suffix, long long count);

    // Checks every declared path as described above; nothing when all is well.
    std::optional<Failure> check();

    // After check(): the path to write (links followed; a series' folder).
    const std::string& target(int output) const;
    // True when the output is a device or a pipe written in place.
    bool inPlace(int output) const;
    // Makes a series' folder when missing; a folder made meanwhile by another run is taken as it is.
    bool makeFolder(int output, std::string& reason);

    // A new empty temporary file beside the output's target, removed unless committed; its path, or
    // empty with the reason.
    std::string temporary(int output, std::string& reason);
    // A new temporary folder inside a series' folder for its files, removed with what it holds
    // unless committed.
    std::string temporaryFolder(int output, std::string& reason);

    // What commit() puts in place: a finished FileReplacement of the output (it must outlive the
    // commit), a complete temporary for the output, or for a series a temporary for the file `name`.
    void stage(int output, FileReplacement& file);
    void stage(int output, const std::string& temporary);
    void stage(int output, const std::string& temporary, const std::string& name);

    // Puts every staged output in place; false with the reason (what was put in place before the
    // failure stays, named in the message; the rest is removed).
    bool commit(std::string& error);
    // The outputs commit() put in place, as the user named them.
    const std::vector<std::string>& written() const { return written_; }
    // written() as one line for a summary, each path escaped.
    std::string writtenList() const;
    // Removes every temporary not committed, the staged FileReplacements' too.
    void abandon();

private:
    struct Place {
        bool ok = false;
        int error = 0;
        std::string target;  // folder + name, links followed
        std::string folder;
        std::string name;
        dev_t folderDevice = 0;
        ino_t folderInode = 0;
        bool exists = false;
        mode_t mode = 0;
        dev_t device = 0;
        ino_t inode = 0;
        bool replaceable() const;  // new, or a regular file
    };
    struct Path {
        std::string option;
        std::string path;
        Target target = Target::fileOrDevice;
        bool series = false;
        std::string prefix;
        int digits = 0;
        std::string suffix;
        long long count = 0;
        Place place;
    };
    struct Staged {
        int output = -1;
        FileReplacement* file = nullptr;
        std::string temporary;
        std::string name;  // a series' file
    };

    static Place resolve(const std::string& path);
    static bool same(const Place& a, const Place& b);
    bool inSeries(const Path& series, const Place& file) const;
    std::optional<Failure> checkOutput(const Path& output) const;
    void removeStaleTemporaries() const;

    std::vector<Path> inputs_;
    std::vector<Path> outputs_;
    std::vector<std::string> temporaries_;
    std::vector<std::string> temporaryFolders_;
    std::vector<Staged> staged_;
    std::vector<std::string> written_;
};

}  // namespace lanesplit
