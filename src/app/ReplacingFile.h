#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "platform/resources/FileReplacement.h"

namespace lanesplit {

class FdOutput;

// Writes a file so that nothing is lost on failure: the text goes to a new temporary file in the
// target's directory, which replaces the target (by rename) only once every write, the final flush
// and the sync have succeeded. Until then an existing target is untouched; a temporary that is not
// committed is removed. The replacement keeps an existing target's permission bits, and a symbolic
// link is followed (the file it points to is replaced, the link stays). A target that exists but is
// no regular file (a terminal, a pipe, /dev/full) cannot be replaced and is written in place.
class ReplacingFile {
public:
    ReplacingFile();
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Starts writing `path`; false with the system's reason when the temporary (or the device)
    // cannot be opened.
    bool open(const std::string& path, std::string& reason);
    bool isOpen() const { return file_.isOpen(); }
    std::ostream& stream();
    // True once a write has failed; reason() says why.
    bool failed() const;
    std::string reason() const;

    // Flushes, syncs and puts the file in place; false with the reason when any of it fails, the
    // temporary then removed and an existing target left as it was.
    bool commit(std::string& reason);
    // commit() without the rename: flushes, syncs and closes; file().place() then puts it in place
    // (a writer of several files finishes them all first).
    bool finish(std::string& reason);
    FileReplacement& file() { return file_; }
    // Removes the temporary without touching the target.
    void abandon();

private:
    FileReplacement file_;
    std::unique_ptr<FdOutput> output_;
};

}  // namespace lanesplit
