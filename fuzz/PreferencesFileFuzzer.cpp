// Feeds arbitrary bytes to the preferences file parser. A parse either fails with a short reason
// naming a line (or the empty file), or gives valid keys whose file, written back, is no longer
// than the input and parses to the same values: what the loader accepts, a save can write again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/prefs/Preferences.h"

using namespace lanesplit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Preferences::Values values;
    const auto problem = Preferences::parse(text, values);
    if (problem) {
        if (problem->rfind("line ", 0) != 0 && *problem != "the file is empty") __builtin_trap();
        // The reason never quotes the input, so it never grows with it.
        if (problem->size() > 128) __builtin_trap();
        return 0;
    }
    for (const auto& [key, value] : values) {
        if (!Preferences::validKey(key)) __builtin_trap();
    }
    const std::string written = Preferences::serialize(values);
    if (written.size() > size) __builtin_trap();
    Preferences::Values again;
    if (Preferences::parse(written, again) || again != values) __builtin_trap();
    return 0;
}
