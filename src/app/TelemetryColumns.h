#pragma once

#include <span>
#include <string>

namespace lanesplit {

class BikeController;

// The telemetry CSV of a ride, described once: each column's name, what it means and how its
// value is read from the bike. The header, every row and the help text come from this table.
class TelemetryColumns {
public:
    struct Column {
        const char* name;
        const char* meaning;
        // Appends the column's value, read from the bike at game time `time` (s), to a row.
        void (*write)(std::string& row, const BikeController& bike, double time);
    };

    static std::span<const Column> all();
    // "time,x,y,..." without a line end.
    static std::string header();
    // Replaces `row` with the bike's row, ending in a line end; keeps the string's capacity, so a
    // reused row allocates nothing once it has grown.
    static void writeRow(std::string& row, const BikeController& bike, double time);
    // One line per column, "  name  meaning", for the help text.
    static std::string describe();
};

}  // namespace lanesplit
