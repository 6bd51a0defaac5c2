#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/RideCommand.h"
#include "app/RideRecorder.h"

namespace lanesplit {
namespace {

struct Result {
    int code;
    std::string out;
    std::string err;
};

Result ride(const std::vector<std::string>& args, double progressInterval = RideCommand::kProgressInterval) {
    std::ostringstream out;
    std::ostringstream err;
    const int code = RideCommand::run(args, out, err, progressInterval);
    return {code, out.str(), err.str()};
}

std::filesystem::path tempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("lanesplit-ride-test-" + name);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RideCommand, BadUsageExitsTwoNamingTheArgument) {
    struct Case {
        std::vector<std::string> args;
        const char* named;  // part of the message
    };
    const Case cases[] = {
        {{"--speed", "3"}, "unknown option '--speed'"},       // no such option
        {{"--seconds", "soon"}, "'soon'"},                    // not a number
        {{"--seconds", "0"}, "--seconds"},                    // nothing to run
        {{"--fps", "5"}, "--fps"},                            // too few frames for the physics steps
        {{"--seed", "-1"}, "--seed"},                         // seeds are unsigned
        {{"--scene"}, "option --scene needs a value"},        // missing value
        {{"--quiet=yes"}, "option --quiet takes no value"},   // a flag with a value
        {{"extra"}, "unexpected argument 'extra'"},           // a stray word
        {{"--scene", "moon", "--quiet"}, "unknown scene 'moon'"},
    };
    for (const Case& c : cases) {
        const Result r = ride(c.args);
        EXPECT_EQ(r.code, RideCommand::kBadUsage) << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << c.named;
    }
}

TEST(RideCommand, BadInputFileExitsTwoWithFileAndLineBeforeTheRun) {
    const auto path = tempFile("bad-input.txt");
    std::ofstream(path) << "# demo\n0 Vertical=1\n\n2 Vertical=2\n";
    const Result r = ride({"--input", path.string(), "--seconds", "1"});
    std::filesystem::remove(path);
    EXPECT_EQ(r.code, RideCommand::kBadUsage);
    EXPECT_EQ(r.err, "lanesplit ride: " + path.string() + ":4: Vertical must lie in -1..1, got 2\n");
    EXPECT_TRUE(r.out.empty());

    const Result missing = ride({"--input", "/nonexistent/input.txt"});
    EXPECT_EQ(missing.code, RideCommand::kBadUsage);
    EXPECT_NE(missing.err.find("/nonexistent/input.txt: cannot read the file"), std::string::npos);
}

TEST(RideCommand, HelpExplainsOptionsInputAndTelemetry) {
    const Result r = ride({"--help"});
    EXPECT_EQ(r.code, RideCommand::kDone);
    for (const char* piece : {"--scene NAME", "--seconds S", "--fps F", "--seed N", "--input FILE", "--telemetry FILE",
                              "--quiet", "TIME FIELD=VALUE", "without a BikeController", "Exit codes"}) {
        EXPECT_NE(r.out.find(piece), std::string::npos) << piece;
    }
}

TEST(RideCommand, SameSeedGivesIdenticalTelemetryRowPerPhysicsStep) {
    const auto first = tempFile("first.csv");
    const auto second = tempFile("second.csv");
    const Result a = ride({"--seconds", "4", "--quiet", "--telemetry", first.string()});
    const Result b = ride({"--seconds", "4", "--quiet", "--telemetry", second.string(), "--seed", "1"});
    const std::string textA = readFile(first);
    const std::string textB = readFile(second);
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    ASSERT_EQ(a.code, RideCommand::kDone) << a.err;
    ASSERT_EQ(b.code, RideCommand::kDone) << b.err;
    EXPECT_TRUE(a.err.empty());  // quiet
    EXPECT_EQ(textA, textB);

    std::istringstream lines(textA);
    std::string header;
    std::getline(lines, header);
    EXPECT_EQ(header, RideRecorder::telemetryHeader());
    int rows = 0;
    std::string row;
    std::string last;
    while (std::getline(lines, row)) {
        ++rows;
        last = row;
    }
    EXPECT_EQ(rows, 200);  // 4 s of 0.02 s steps
    EXPECT_EQ(last.rfind("4.0000,", 0), 0u) << last;
    EXPECT_EQ(std::count(last.begin(), last.end(), ','), 20);
    EXPECT_NE(a.out.find("physics_steps: 200\n"), std::string::npos) << a.out;
}

TEST(RideCommand, SummaryKeysInOrder) {
    const Result r = ride({"--seconds", "2", "--quiet"});
    ASSERT_EQ(r.code, RideCommand::kDone) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> keys;
    std::string line;
    while (std::getline(lines, line)) keys.push_back(line.substr(0, line.find(':')));
    const std::vector<std::string> expected{"scene",     "simulated_s",   "wall_s",   "realtime_factor",
                                            "physics_steps", "distance_m", "top_speed_kmh", "top_gear",
                                            "crashes",   "restarts"};
    EXPECT_EQ(keys, expected);
    EXPECT_NE(r.out.find("scene: proving-ground\n"), std::string::npos);
    EXPECT_NE(r.out.find("simulated_s: 2.000\n"), std::string::npos);
}

TEST(RideCommand, SceneWithoutABikeRunsWithTheGeneralKeysOnly) {
    const Result r = ride({"--scene", "garage", "--seconds", "1", "--quiet"});
    ASSERT_EQ(r.code, RideCommand::kDone) << r.err;
    EXPECT_NE(r.out.find("physics_steps: 50\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("top_speed_kmh"), std::string::npos) << r.out;

    const Result telemetry = ride({"--scene", "garage", "--telemetry", tempFile("none.csv").string()});
    EXPECT_EQ(telemetry.code, RideCommand::kBadUsage);
    EXPECT_NE(telemetry.err.find("no BikeController"), std::string::npos) << telemetry.err;
}

TEST(RideCommand, ProgressLinesGoToStderrUnlessQuiet) {
    // With no wait before the first line, every frame is due one.
    const Result r = ride({"--seconds", "0.5", "--fps", "10"}, 0.0);
    ASSERT_EQ(r.code, RideCommand::kDone) << r.err;
    EXPECT_EQ(r.err.find("lanesplit ride: 0.1 of 0.5 s simulated\n"), 0u) << r.err;
    EXPECT_NE(r.err.find("lanesplit ride: 0.5 of 0.5 s simulated\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("lanesplit ride:"), std::string::npos);  // the summary stays clean
    EXPECT_TRUE(ride({"--seconds", "0.5", "--fps", "10", "--quiet"}, 0.0).err.empty());
}

TEST(RideCommand, UnwritableTelemetryExitsOne) {
    const Result r = ride({"--seconds", "1", "--telemetry", "/nonexistent/dir/t.csv"});
    EXPECT_EQ(r.code, RideCommand::kFailed);
    EXPECT_NE(r.err.find("cannot write /nonexistent/dir/t.csv"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lanesplit
