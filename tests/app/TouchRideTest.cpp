/*
 * Runs rides through RideCommand and checks the exit code, the error text and the figures in the
 * printed summary. ride() gives each test a CommandResult, and value() picks single figures out of
 * its text. Touch files come from touchFile() and are deleted as soon as the ride returns, before
 * an assertion can leave the test early.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CommandRun.h"
#include "app/RideCommand.h"

namespace lanesplit {
namespace {

using Result = CommandResult;

Result ride(const std::vector<std::string>& args) { return runCommand<RideCommand>(args); }

// Looks for a whole key at the start of a line; the newline put in front lets the first line match
// too. In "a: 1\nb: 2\n", key b is found at 5 of the longer text, so its value starts at 5 + 4 - 1
// = 8 of the summary. A missing key gives "(none)", which fails a comparison instead of throwing.
std::string value(const std::string& summary, const std::string& key) {
    const std::string tag = "\n" + key + ": ";
    const std::size_t at = ("\n" + summary).find(tag);
    if (at == std::string::npos) return "(none)";
    const std::size_t from = at + tag.size() - 1;
    return summary.substr(from, summary.find('\n', from) - from);
}

std::filesystem::path touchFile(const std::string& name, const std::string& text) {
    auto path =
        std::filesystem::temp_directory_path() / ("lanesplit-touch-test-" + std::to_string(::getpid()) + "-" + name);
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // path is handed to a ride.
    std::ofstream(path) << text;
    return path;
}

TEST(TouchRide, ThePedalParksBuiltInRideCrashesOnTheRampStandsUpAndRestarts) {
    const Result result = ride({"--scene", "pedal-park", "--seconds", "36", "--quiet"});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(value(result.out, "pedal_crashes"), "1");
    EXPECT_EQ(value(result.out, "pedal_recoveries"), "1");  // counted across the R restart
    EXPECT_EQ(value(result.out, "touch_presses"), "0");
    EXPECT_NE(value(result.out, "hud_frames_drawn"), "0");
}

TEST(TouchRide, TouchFilePressesTheStreetsButtons) {
    const auto path = touchFile("street.txt",
                                "0 press Gas\n"
                                "3 press Nitro\n"
                                "4 release Nitro\n"
                                "5 release Gas\n"
                                "5 press 540,100  # an empty part of the screen\n"
                                "6 release 540,100\n");
    const Result result = ride({"--scene", "street", "--touch", path.string(), "--seconds", "7", "--quiet"});
    std::filesystem::remove(path);
    ASSERT_EQ(result.code, 0) << result.err;
    // Gas, Nitro and the empty point: a press counts even where no button lies, and releases do
    // not count.
    EXPECT_EQ(value(result.out, "touch_presses"), "3");
    // Nitro is held from 3 to 4, one second.
    EXPECT_EQ(value(result.out, "nitrous_used"), "1.00");
    EXPECT_GT(std::stod(value(result.out, "top_speed_kmh")), 60.0);  // the touches rode the bike
}

TEST(TouchRide, ABadTouchFileExitsTwoNamingItsLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message starts at the colon because the check below puts the file's path, which holds
    // the process id, in front of it.
    const Case cases[] = {
        {"0 press Gas\n1 press Gas\n", ":2: 'Gas' is already pressed (since line 1)"},
        {"0 press Throttle\n", ":1: 'Throttle' is no on-screen button of scene 'street'"},
        {"0 tap Gas\n", ":1: expected press or release, got 'tap'"},
    };
    for (const Case& c : cases) {
        const auto path = touchFile("bad.txt", c.text);
        const Result result = ride({"--scene", "street", "--touch", path.string(), "--seconds", "1", "--quiet"});
        std::filesystem::remove(path);
        EXPECT_EQ(result.code, RideCommand::kBadUsage) << c.text;
        EXPECT_NE(result.err.find(path.string() + c.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty());
    }
    const Result missing = ride({"--touch", "/nonexistent/touches.txt"});
    EXPECT_EQ(missing.code, RideCommand::kBadUsage);
    EXPECT_NE(missing.err.find("/nonexistent/touches.txt: cannot read the file"), std::string::npos);
}

}  // namespace
}  // namespace lanesplit
