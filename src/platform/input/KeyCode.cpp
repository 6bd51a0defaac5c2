/*
 * Translates between KeyCode values and their text names through one table, kNames, indexed by the
 * enum's numeric value. Going to text is a bounds-checked lookup, and going back is a scan of the
 * same table that ignores case, so the two directions stay in step.
 */
#include "platform/input/KeyCode.h"

#include <array>
#include <cctype>
#include <cstddef>
#include <string_view>

namespace lanesplit {

namespace {

// Entries must follow the enum's order: Alpha3 has value 30 and so reads entry 30. A KeyCode added
// without a name leaves a null pointer at the end, which the scan in keyCodeFromName would then
// read.
constexpr std::array<const char*, static_cast<std::size_t>(KeyCode::Count)> kNames = {
    "None",       "A",         "B",          "C",           "D",
    "E",          "F",         "G",          "H",           "I",
    "J",          "K",         "L",          "M",           "N",
    "O",          "P",         "Q",          "R",           "S",
    "T",          "U",         "V",          "W",           "X",
    "Y",          "Z",         "Alpha0",     "Alpha1",      "Alpha2",
    "Alpha3",     "Alpha4",    "Alpha5",     "Alpha6",      "Alpha7",
    "Alpha8",     "Alpha9",    "UpArrow",    "DownArrow",   "LeftArrow",
    "RightArrow", "Space",     "Escape",     "Return",      "Tab",
    "Backspace",  "LeftShift", "RightShift", "LeftControl", "RightControl",
    "LeftAlt",    "RightAlt",  "Mouse0",     "Mouse1",      "Mouse2",
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values, which a plain char can hold, hence the
        // casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

const char* keyCodeName(KeyCode key) {
    // Count or a negative value converts to an index past the table and yields "None".
    const auto index = static_cast<std::size_t>(key);
    return index < kNames.size() ? kNames[index] : "None";
}

KeyCode keyCodeFromName(const char* name) {
    if (!name) return KeyCode::None;
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        if (equalsIgnoringCase(name, kNames[i])) return static_cast<KeyCode>(i);
    }
    return KeyCode::None;
}

}  // namespace lanesplit
