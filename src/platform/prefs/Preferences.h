#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Service.h"

namespace lanesplit {

// Stored integer preferences, kept in a small text file:
//   first line "lanesplit-preferences 1", then one "key=value" line per entry.
// The file is $LANESPLIT_PREFS if set, else $XDG_DATA_HOME/lanesplit/preferences.txt, else
// ~/.local/share/lanesplit/preferences.txt; setPath() (a setting) overrides all of them.
//
// The file is read on first use. A missing file reads as no values; an unreadable, oversized or
// corrupt one reads as no values too and is reported once as a warning in the engine log.
//
// save() runs under an exclusive lock on "<file>.lock" beside the file, so saves of several
// processes (or of several stores in one process) take turns. Under the lock it reads the file
// afresh and merges: the keys this store set or deleted since its last save win, every other key
// on disk survives. A file found unreadable or corrupt at that point is kept aside as
// "<file>.corrupt-<n>" (and logged), never overwritten. The merged values are written atomically:
// a temporary "<file>.tmp-XXXXXX" in the same directory, flushed to disk, then renamed over the
// file, so a reader sees the old or the new file, never half of one. Only a saver holding the lock
// has a temporary file, so any temporary file found while holding the lock was left by a saver
// that died; loads and saves remove them. A save whose file would be larger than the loader
// accepts is refused with an error in the log and writes nothing.
//
// Unsaved changes are saved when the service shuts down. Nothing here throws.
class Preferences : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Storage;
    using Values = std::map<std::string, int, std::less<>>;

    explicit Preferences(Engine& engine);
    ~Preferences() override;

    // Largest file, bytes: the loader reads no larger one and a save writes no larger one.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    // Longest key, bytes.
    static constexpr std::size_t kMaxKeyBytes = 256;
    // Longest wait for another saver's lock while no save finishes, before a save gives up,
    // milliseconds.
    static constexpr int kLockWaitMilliseconds = 2000;

    int getInt(std::string_view key, int defaultValue = 0);
    // False (and nothing stored) for a key that could break the file: empty, too long, or holding
    // '=', a newline or another control character.
    bool setInt(std::string_view key, int value);
    bool hasKey(std::string_view key);
    void deleteKey(std::string_view key);
    // Deletes every key this store holds now; keys other processes add meanwhile survive a save.
    void deleteAll();
    // Merges the changes into the file; false (with a line in the log) when it cannot.
    bool save();

    static bool validKey(std::string_view key);
    // Reads file content into `values`: nothing when it is a well-formed preferences file, else why
    // not (with `values` then holding whatever came before the fault). No size limit is applied.
    static std::optional<std::string> parse(std::string_view content, Values& values);
    // The file content for `values` (valid keys only). Never longer than any content that parses
    // to the same values, so whatever the loader accepts a save can write back.
    static std::string serialize(const Values& values);

    // The file in use; empty when no location is known (values are then kept in memory only).
    const std::string& path();
    // Uses another file from now on; its values are read on next use.
    void setPath(std::string path);

private:
    struct Reading;
    class Lock;

    void ensureLoaded();
    Reading readFile() const;
    bool keepAside(const std::string& problem);
    void removeStaleTemporaries() const;
    bool writeFile(const std::string& content, std::string& error);
    bool saveLocked(const std::string& file);
    void warnOnce(const std::string& message);

    std::string path_;
    bool pathResolved_ = false;
    bool loaded_ = false;
    Values values_;
    // Keys set (a value) or deleted (none) since the last load or save.
    std::map<std::string, std::optional<int>, std::less<>> changes_;
    std::string lastWarning_;
};

}  // namespace lanesplit
