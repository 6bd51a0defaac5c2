/*
 * Formats drive values as decimal text inside the caller's strings.
 */
#include "shell/DriveTexts.h"

#include <charconv>
#include <cmath>

#include "platform/gui/TextMesh.h"
#include "platform/outside/MotorbikeDrive.h"

namespace lanesplit {

long long DriveTexts::truncated(float value) {
    if (!std::isfinite(value)) return 0;
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    // Clamping precedes the cast because casting a float too large for long long is undefined; 3e9
    // gives 2147483647, while -3.7 gives -3.
    if (value >= kLimit) return 2147483647LL;
    if (value <= -kLimit) return -2147483647LL;
    return static_cast<long long>(value);
}

void DriveTexts::setNumber(std::string& text, long long value) {
    text.clear();
    appendNumber(text, value);
}

void DriveTexts::appendNumber(std::string& text, long long value) {
    // A long long takes at most 20 characters with its sign, so to_chars cannot run out of room.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

void DriveTexts::write(const MotorbikeDrive& drive, TextMesh* speed, TextMesh* gear) {
    if (speed) setNumber(speed->text, truncated(drive.speed));
    if (gear) setNumber(gear->text, drive.currentGear);
}

}  // namespace lanesplit
