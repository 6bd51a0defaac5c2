#pragma once

#include <string>

namespace lanesplit {

class MotorbikeDrive;
class TextMesh;

// The speed and gear texts the two dashboards share, written without allocating once the texts
// have had their length once.
class DriveTexts {
public:
    // Speed: the drive's speed truncated toward zero, decimal digits (a value that is not a number
    // reads 0; one beyond the integer range reads the nearest end). Gear: currentGear as stored.
    static void write(const MotorbikeDrive& drive, TextMesh* speed, TextMesh* gear);
    // Decimal digits of a whole number into the text.
    static void setNumber(std::string& text, long long value);
    // The same digits added to the end of the text.
    static void appendNumber(std::string& text, long long value);
    // The whole part of a speed as the dashboards show it.
    static long long truncated(float value);
};

}  // namespace lanesplit
