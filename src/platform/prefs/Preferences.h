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
// corrupt one reads as no values too, is reported once as a warning in the engine log, and is
// replaced on the next save. save() writes atomically (temporary file in the same directory,
// flushed to disk, then renamed over the old one), so a reader sees the old or the new file, never
// half of one. Unsaved changes are saved when the service shuts down. Nothing here throws.
class Preferences : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Storage;
    explicit Preferences(Engine& engine);
    ~Preferences() override;

    // Largest file read, bytes; a bigger one counts as corrupt.
    static constexpr std::size_t kMaxFileBytes = 1 << 20;
    // Longest key, bytes.
    static constexpr std::size_t kMaxKeyBytes = 256;

    int getInt(std::string_view key, int defaultValue = 0);
    // False (and nothing stored) for a key that could break the file: empty, too long, or holding
    // '=', a newline or another control character.
    bool setInt(std::string_view key, int value);
    bool hasKey(std::string_view key);
    void deleteKey(std::string_view key);
    void deleteAll();
    // Writes the values to the file; false (with a warning in the log) when it cannot.
    bool save();

    static bool validKey(std::string_view key);

    // The file in use; empty when no location is known (values are then kept in memory only).
    const std::string& path();
    // Uses another file from now on; its values are read on next use.
    void setPath(std::string path);

private:
    void ensureLoaded();
    void load();
    std::optional<std::string> parse(const std::string& content);
    bool writeFile(const std::string& content, std::string& error);
    void warnOnce(const std::string& message);

    std::string path_;
    bool pathResolved_ = false;
    bool loaded_ = false;
    bool dirty_ = false;
    std::map<std::string, int, std::less<>> values_;
    std::string lastWarning_;
};

}  // namespace lanesplit
