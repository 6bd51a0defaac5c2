/*
 * Runs the ride command through runCommand with arguments as a user would type them, and judges it
 * by the exit code, the two output texts and the files it leaves. Exit codes are split by cause:
 * kBadUsage for a request that is refused, kFailed for a ride that did not deliver its output,
 * kDone otherwise. Messages and progress belong on the error stream, and the summary on the output
 * stream. A stop request and the working directory outlive a single ride, so the tests that touch
 * them also use them up or put them back.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CommandRun.h"
#include "app/RideCommand.h"
#include "app/RideSummaryKeys.h"
#include "app/TelemetryColumns.h"
#include "platform/engine/SceneRegistry.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {
namespace {

using Result = CommandResult;

Result ride(const std::vector<std::string>& args, double progressInterval = RideCommand::kProgressInterval) {
    return runCommand<RideCommand>(args, progressInterval);
}

std::filesystem::path tempFile(const std::string& name) {
    // The process id keeps parallel runs (other build directories) apart.
    return std::filesystem::temp_directory_path() / ("lanesplit-ride-test-" + std::to_string(::getpid()) + "-" + name);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each refusal must name the offending word and print nothing on the output stream, so a script
// reading the summary never sees half of one. The seed limit is tested one past its end:
// 4294967295 is the largest accepted, 4294967296 is refused.
TEST(RideCommand, BadUsageExitsTwoNamingTheArgument) {
    struct Case {
        std::vector<std::string> args;
        const char* named;  // part of the message
    };
    const Case cases[] = {
        {{"--speed", "3"}, "unknown option '--speed'"},      // no such option
        {{"--seconds", "soon"}, "'soon'"},                   // not a number
        {{"--seconds", "0"}, "--seconds"},                   // nothing to run
        {{"--fps", "5"}, "--fps"},                           // too few frames for the physics steps
        {{"--seed", "-1"}, "--seed"},                        // seeds are unsigned
        {{"--scene"}, "option --scene needs a value"},       // missing value
        {{"--quiet=yes"}, "option --quiet takes no value"},  // a flag with a value
        {{"extra"}, "unexpected argument 'extra'"},          // a stray word
        {{"--scene", "moon", "--quiet"}, "unknown scene 'moon'"},
        // numbers are read strictly, the same way as in a rider input file
        {{"--seconds", "+-1"}, "--seconds wants a number of seconds above 0 and at most 86400, got '+-1'"},
        {{"--seconds", "1e"}, "got '1e'"},
        {{"--seconds=5s"}, "got '5s'"},
        {{"--fps", "nan"}, "--fps wants a frame rate from 10 to 1000, got 'nan'"},
        {{"--fps", "inf"}, "got 'inf'"},
        {{"--fps", "0x10"}, "got '0x10'"},
        {{"--seed", "0x10"}, "--seed wants a whole number from 0 to 4294967295, got '0x10'"},
        {{"--seed", "1.5"}, "got '1.5'"},
        {{"--seed", "+-1"}, "got '+-1'"},
        {{"--seed", "4294967296"}, "got '4294967296'"},
        // a long bad token is shown as a short prefix
        {{"--seed", std::string(100, '7')}, "got '77777777777777777777777777777777...' (try"},
        {{std::string(100, 'x')}, "unexpected argument 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...'"},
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
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the ride reads it.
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
    // The input fields and the telemetry columns come from the tables that read and write them.
    EXPECT_NE(r.out.find("  Vertical, Horizontal, VerticalMassShift, HorizontalMassShift: numbers from -1 to 1\n"
                         "  ESPMode, rearBrakeOn, restartBike, fullRestartBike, reverse: true or false\n"),
              std::string::npos);
    for (const TelemetryColumns::Column& column : TelemetryColumns::all()) {
        // The two spaces before and the one after the name keep a column from passing because its
        // name is part of a longer one. The meaning must likewise run up to the end of its line.
        EXPECT_NE(r.out.find("  " + std::string(column.name) + " "), std::string::npos) << column.name;
        EXPECT_NE(r.out.find(std::string(column.meaning) + "\n"), std::string::npos) << column.name;
    }
}

// The first ride leaves the seed out and the second gives 1, so equal files also tie the default
// to seed 1. Both texts are read and the files removed before the first ASSERT can leave the test.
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
    EXPECT_EQ(header, TelemetryColumns::header());
    int rows = 0;
    std::string row;
    std::string last;
    while (std::getline(lines, row)) {
        ++rows;
        last = row;
    }
    EXPECT_EQ(rows, 200);  // 4 s of 0.02 s steps
    EXPECT_EQ(last.rfind("4.0000,", 0), 0u) << last;
    // A row has one comma fewer than it has columns, which also rules out a comma inside a value.
    // std::ssize is signed, as the result of std::count is.
    EXPECT_EQ(std::count(last.begin(), last.end(), ','), std::ssize(TelemetryColumns::all()) - 1);
    EXPECT_NE(a.out.find("physics_steps: 200\n"), std::string::npos) << a.out;
}

TEST(RideCommand, SummaryKeysInOrder) {
    const Result r = ride({"--seconds", "2", "--quiet"});
    ASSERT_EQ(r.code, RideCommand::kDone) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> keys;
    std::string line;
    while (std::getline(lines, line)) keys.push_back(line.substr(0, line.find(':')));
    // Comparing whole vectors fixes the order and refuses extra keys as well as missing ones, so a
    // new key in this scene's summary has to be added here in its place. The list is for a ride
    // without --audio, which would add keys of its own.
    const std::vector<std::string> expected{"scene",
                                            "simulated_s",
                                            "wall_s",
                                            "realtime_factor",
                                            "physics_steps",
                                            "distance_m",
                                            "top_speed_kmh",
                                            "top_gear",
                                            "crashes",
                                            "restarts",
                                            "audio_sources_peak",
                                            "skid_marks_laid",
                                            "road_rider_distance_m",
                                            "road_rider_worst_offset_m",
                                            "road_rider_overtakes",
                                            "road_rider_restarts",
                                            "road_rider_red_light_stops",
                                            "world_falls_player",
                                            "world_falls_traffic",
                                            "world_falls_other",
                                            "state_hash"};
    EXPECT_EQ(keys, expected);
    EXPECT_NE(r.out.find("scene: proving-ground\n"), std::string::npos);
    EXPECT_NE(r.out.find("simulated_s: 2.000\n"), std::string::npos);
}

// A tenth of a second is enough, since the test wants only the warnings and the exit code of a
// scene that loads and runs. Scenes come from the registry, so a newly registered one is covered
// without a change here.
TEST(RideCommand, NoBuiltInSceneWarnsOfAMissingRequiredReference) {
    SceneRegistry registry;
    registerBuiltInScenes(registry);
    // With an empty registry the loop below would check nothing and still pass.
    ASSERT_FALSE(registry.entries().empty());
    for (const SceneRegistry::Entry* entry : registry.entries()) {
        const Result result = ride({"--scene", entry->name, "--seconds", "0.1", "--quiet"});
        EXPECT_EQ(result.code, 0) << entry->name;
        EXPECT_EQ(result.err.find("required references missing"), std::string::npos)
            << entry->name << ": " << result.err;
    }
}

// Physics runs in steps of 0.02 s whether or not there is a bike, so 1 s gives 50. The keys about
// riding are left out, not printed as zero.
TEST(RideCommand, SceneWithoutABikeRunsWithTheGeneralKeysOnly) {
    const Result r = ride({"--scene", "garage", "--seconds", "1", "--quiet"});
    ASSERT_EQ(r.code, RideCommand::kDone) << r.err;
    EXPECT_NE(r.out.find("physics_steps: 50\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("top_speed_kmh"), std::string::npos) << r.out;

    // Telemetry needs a bike to record, so asking for it in this scene is a usage error and not a
    // ride with an empty file.
    const Result telemetry = ride({"--scene", "garage", "--telemetry", tempFile("none.csv").string()});
    EXPECT_EQ(telemetry.code, RideCommand::kBadUsage);
    EXPECT_NE(telemetry.err.find("no BikeController"), std::string::npos) << telemetry.err;
}

TEST(RideCommand, ProgressLinesGoToStderrUnlessQuiet) {
    // With no wait before the first line, every frame is due one.
    const Result r = ride({"--seconds", "0.5", "--fps", "10"}, 0.0);
    ASSERT_EQ(r.code, RideCommand::kDone) << r.err;
    // At 10 frames a second each frame is 0.1 s, so 0.5 s takes five of them. Position 0 means
    // that the line for the first frame opens the error stream, with nothing printed before it.
    EXPECT_EQ(r.err.find("lanesplit ride: 0.1 of 0.5 s simulated\n"), 0u) << r.err;
    EXPECT_NE(r.err.find("lanesplit ride: 0.5 of 0.5 s simulated\n"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("lanesplit ride:"), std::string::npos);  // the summary stays clean
    EXPECT_TRUE(ride({"--seconds", "0.5", "--fps", "10", "--quiet"}, 0.0).err.empty());
}

// A fresh directory for one test, removed with everything in it.
struct TempDir {
    std::filesystem::path path;
    // Whatever an earlier run left under the same name is cleared first, because the tests compare
    // the full list of entries and a stale file would break them.
    explicit TempDir(const std::string& name) : path(tempFile(name)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    // Runs on an early return from a failed ASSERT too, so a failing test also cleans up.
    ~TempDir() { std::filesystem::remove_all(path); }
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path)) names.push_back(entry.path().filename());
        // A directory is listed in no fixed order, so the names are sorted to compare them with a
        // literal list.
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The three targets fail at different points: a directory that does not exist, a device that opens
// but refuses the data, and a path that is itself a directory. In each case the system's reason
// ends the message and no summary is printed.
TEST(RideCommand, UnwritableTelemetryExitsOneWithTheReason) {
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {"/nonexistent/dir/t.csv", "cannot write /nonexistent/dir/t.csv: No such file or directory"},
        {"/dev/full", "cannot write /dev/full: No space left on device"},  // written in place, fails at the flush
        {std::filesystem::temp_directory_path().string(),
         "cannot write " + std::filesystem::temp_directory_path().string() + ": Is a directory"},
    };
    for (const Case& c : cases) {
        const Result r = ride({"--seconds", "1", "--quiet", "--telemetry", c.path});
        EXPECT_EQ(r.code, RideCommand::kFailed) << c.path;
        EXPECT_EQ(r.err, "lanesplit ride: " + c.message + "\n");
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

// The two options must be compared by the file they reach and not by their text. The spellings
// cover the same path, a detour through '.' and '..', a hard link and a symbolic link. After each
// refusal the input is read again, since a check made after opening the target would already have
// emptied it.
TEST(RideCommand, TelemetryNamingTheInputFileIsRefused) {
    const TempDir dir("same-file");
    const std::string input = (dir.path / "ride.txt").string();
    const std::string script = "0 Vertical=0.5\n";
    std::ofstream(input) << script;
    // The directory must exist for 'sub/../ride.txt' to lead anywhere.
    std::filesystem::create_directories(dir.path / "sub");
    std::filesystem::create_hard_link(input, dir.path / "hard.txt");
    std::filesystem::create_symlink(input, dir.path / "soft.txt");
    const std::string spellings[] = {
        input,
        (dir.path / "." / "ride.txt").string(),
        (dir.path / "sub" / ".." / "ride.txt").string(),
        (dir.path / "hard.txt").string(),
        (dir.path / "soft.txt").string(),
    };
    for (const std::string& telemetry : spellings) {
        const Result r = ride({"--input", input, "--telemetry", telemetry, "--seconds", "1", "--quiet"});
        EXPECT_EQ(r.code, RideCommand::kBadUsage) << telemetry;
        EXPECT_EQ(r.err, "lanesplit ride: --telemetry " + telemetry + " is the same file as --input " + input +
                             "; writing it would destroy the input (try 'lanesplit ride --help')\n");
        EXPECT_EQ(readFile(input), script);
    }
    // The other way round too, and through a relative spelling.
    const std::filesystem::path before = std::filesystem::current_path();
    // Relative names need a known working directory, which belongs to the whole process. It is put
    // back right after the ride, before any check. Here the input is the link and the telemetry
    // the real file, the reverse of the last spelling above.
    std::filesystem::current_path(dir.path);
    const Result relative = ride({"--input", "./soft.txt", "--telemetry", "ride.txt", "--seconds", "1", "--quiet"});
    std::filesystem::current_path(before);
    EXPECT_EQ(relative.code, RideCommand::kBadUsage);
    EXPECT_EQ(readFile(input), script);
    // The list also shows that no refused ride left a temporary file behind.
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"hard.txt", "ride.txt", "soft.txt", "sub"}));
}

// Three endings of a ride are tried on one target that already has content: finished, stopped and
// refused. Only the finished one may change it. The target is filled with old rows again before
// each of the other two, so an unwanted write would show.
TEST(RideCommand, TelemetryReplacesATargetOnlyWhenComplete) {
    const TempDir dir("replace");
    const auto target = dir.path / "t.csv";
    std::ofstream(target) << "old rows\n";
    ::chmod(target.c_str(), 0640);
    const auto link = dir.path / "link.csv";
    std::filesystem::create_symlink(target, link);

    // Through the link: the file it points to gets the rows, the link stays, permissions are kept.
    const Result done = ride({"--seconds", "1", "--quiet", "--telemetry", link.string()});
    ASSERT_EQ(done.code, RideCommand::kDone) << done.err;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(target).rfind(TelemetryColumns::header() + "\n", 0), 0u);
    // The word struct is required, because the function stat has the same name and would hide the
    // type.
    struct stat status {};
    ASSERT_EQ(::stat(target.c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also holds, leaving the permissions to
    // compare with the 0640 set above.
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.csv", "t.csv"}));  // no temporary left

    // A ride stopped on request (Ctrl-C) leaves the target alone and no temporary.
    std::ofstream(target) << "old rows\n";
    // The request is made before the ride exists and stays pending until a ride picks it up. That
    // ride therefore stops at 0.0 of its 10 s, which spares the test any timing. It must also
    // clear the request, or the short ride below would be stopped as well.
    RideCommand::requestStop();
    const Result stopped = ride({"--seconds", "10", "--quiet", "--telemetry", target.string()});
    EXPECT_EQ(stopped.code, RideCommand::kFailed);
    EXPECT_EQ(stopped.err, "lanesplit ride: stopped after 0.0 of 10.0 s, " + target.string() + " not written\n");
    EXPECT_TRUE(stopped.out.empty());
    EXPECT_EQ(readFile(target), "old rows\n");
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"link.csv", "t.csv"}));
    EXPECT_EQ(ride({"--seconds", "0.1", "--quiet"}).code, RideCommand::kDone);  // the request was used up

    // A ride refused before it starts leaves the target alone.
    std::ofstream(target) << "old rows\n";
    // The garage has no bike to record, so the command refuses the telemetry option and must do so
    // before it touches the target.
    EXPECT_EQ(ride({"--scene", "garage", "--telemetry", target.string()}).code, RideCommand::kBadUsage);
    EXPECT_EQ(readFile(target), "old rows\n");
}

}  // namespace
}  // namespace lanesplit

namespace lanesplit {
namespace {

// Every key any scene's summary prints (with --audio, so the sound's keys too) is in the key
// table, and `ride --help` lists the whole table.
TEST(RideCommand, HelpListsEverySummaryKeyTheScenesPrint) {
    // The table is checked from both sides: its keys must appear in the help, and the keys that
    // real rides print must be in the table. Together they keep a printed key from going without
    // an explanation.
    const Result help = ride({"--help"});
    ASSERT_EQ(help.code, RideCommand::kDone);
    for (const RideSummaryKeys::Key& key : RideSummaryKeys::all()) {
        // The newline and indent before the key and the space after it demand an entry of its own,
        // so a mention inside another key's text does not count.
        EXPECT_NE(help.out.find(std::string("\n  ") + key.name + " "), std::string::npos) << key.name;
    }
    SceneRegistry registry;
    registerBuiltInScenes(registry);
    // One file serves all the scenes. Each ride writes over the last one's sound, and only the
    // printed keys matter here.
    const std::filesystem::path wav = tempFile("keys.wav");
    for (const SceneRegistry::Entry* entry : registry.entries()) {
        const Result run = ride({"--scene", entry->name, "--seconds", "0.5", "--quiet", "--audio", wav.string()});
        // A ride that failed would print no keys, and the loop below would pass without having
        // looked at one.
        ASSERT_EQ(run.code, RideCommand::kDone) << entry->name << ": " << run.err;
        std::istringstream lines(run.out);
        for (std::string line; std::getline(lines, line);) {
            const std::string key = line.substr(0, line.find(':'));
            EXPECT_TRUE(RideSummaryKeys::has(key)) << entry->name << " prints " << key;
        }
    }
    std::filesystem::remove(wav);
}

}  // namespace
}  // namespace lanesplit
