// Feeds arbitrary bytes to the ads script parser. A parse either fails with a line number and a
// short, escaped message, or gives behaviours inside their documented ranges.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ShownMessage.h"
#include "platform/ads/AdsScript.h"

using namespace lanesplit;

namespace {

bool inRange(float seconds) { return std::isfinite(seconds) && seconds >= 0.0f && seconds <= AdsScript::kMaxSeconds; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    AdsScript script;
    if (const auto error = AdsScript::parse(text, script)) {
        if (error->line < 1 || !shownSafely(error->message)) __builtin_trap();
        return 0;
    }
    if (!inRange(script.initDelay)) __builtin_trap();
    for (const AdBehaviour& kind : script.kinds) {
        if (!inRange(kind.latencyMin) || !inRange(kind.latencyMax) || kind.latencyMax < kind.latencyMin) {
            __builtin_trap();
        }
        if (!(kind.fill >= 0.0f && kind.fill <= 1.0f) || !inRange(kind.closeAfter)) __builtin_trap();
        if (kind.clickAfter != -1.0f && !inRange(kind.clickAfter)) __builtin_trap();
        if (kind.errorCode < 0 || kind.results.size() > AdsScript::kMaxResults) __builtin_trap();
        for (const int result : kind.results) {
            if (result < AdBehaviour::kFill) __builtin_trap();
        }
    }
    return 0;
}
