#pragma once

#include <string>

namespace lanesplit {

// The descriptor side of writing a file so that nothing is lost on failure: writes go to a new
// temporary file in the target's directory, which replaces the target (by rename) only once the
// sync has succeeded. Until then an existing target is untouched; a temporary that is not
// committed is removed. The replacement keeps an existing target's permission bits, and a symbolic
// link is followed (the file it points to is replaced, the link stays). A target that exists but is
// no regular file (a terminal, a pipe, /dev/full) cannot be replaced and is written in place.
class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement() { abandon(); }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Opens the temporary (or the device) for `path`; false with the system's reason when it
    // cannot be opened or the target is a directory.
    bool open(const std::string& path, std::string& reason);
    bool isOpen() const { return fd_ >= 0; }
    // The descriptor to write to; -1 when not open.
    int fd() const { return fd_; }
    // True when the target is written in place rather than replaced.
    bool inPlace() const { return fd_ >= 0 && temporary_.empty(); }

    // Syncs, closes and puts the file in place (in place: closes); false with the reason when any
    // of it fails, the temporary then removed and an existing target left as it was. The same as
    // finish() then place().
    bool commit(std::string& reason);
    // Syncs and closes the temporary, which stays until place() or abandon(): a writer with several
    // files finishes them all before it puts any in place. In place: closes.
    bool finish(std::string& reason);
    // True after finish() while the temporary waits to be put in place.
    bool finished() const { return fd_ < 0 && !temporary_.empty(); }
    // Renames the finished temporary over the target; false with the reason (the temporary then
    // removed). True with nothing to do when written in place.
    bool place(std::string& reason);
    const std::string& target() const { return target_; }
    const std::string& temporary() const { return temporary_; }

    // The name of a temporary for `base` made by process `pid`, its `serial`th: ".BASE.PID-SERIAL.tmp".
    static std::string temporaryName(const std::string& base, long pid, unsigned serial);
    // The next serial number of this process's temporaries.
    static unsigned nextSerial();
    // Closes and removes the temporary without touching the target.
    void abandon();

private:
    std::string target_;     // the file to replace (a link already followed)
    std::string temporary_;  // empty when writing in place
    int fd_ = -1;
};

}  // namespace lanesplit
