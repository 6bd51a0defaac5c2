/*
 * Checks that scenes survive being written to a file and read back. Each test saves a built-in
 * scene through SaveSceneCommand into a scratch file, then loads that file or an edited copy
 * through SceneSource or RideCommand. The commands run inside the test process with string streams
 * for their output, so exit codes, summaries and messages can be compared directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string_view>

#include "app/RideCommand.h"
#include "app/SaveSceneCommand.h"
#include "app/SceneSource.h"
#include "platform/engine/Engine.h"
#include "platform/scenefile/SceneFileReader.h"
#include "platform/scenefile/SceneFileWriter.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {
namespace {

// Builds a path only; nothing is created. The same name gives the same path within a process, so a
// later write replaces the earlier file, while the process id separates test runs going on at the
// same time.
std::string scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() / ("lanesplit-scenefile-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// Binary mode keeps the bytes as they are, which the byte-for-byte comparison relies on. A file
// that cannot be opened reads as an empty string.
std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void spit(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Returns the path even when saving failed, after marking the test failed; the caller removes the
// file.
std::string saved(const std::string& scene) {
    std::string path = scratch(scene + ".json");
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(SaveSceneCommand::run({scene, path}, out, err), SaveSceneCommand::kDone) << err.str();
    return path;
}

struct Ride {
    int code;
    // Without the wall-clock lines and the state hash: the hash also covers fields that hold
    // instance numbers (the menu road's last drawn tile), which a loaded scene, creating its
    // assets before its objects, numbers in another order than the builder.
    std::string summary;
    std::string telemetry;
    std::string err;
};

Ride ride(std::vector<std::string> args, bool telemetry) {
    const std::string csv = scratch("telemetry.csv");
    args.insert(args.end(), {"--seconds", "1", "--quiet"});
    if (telemetry) args.insert(args.end(), {"--telemetry", csv});
    std::ostringstream out;
    std::ostringstream err;
    // A braced list is evaluated left to right, so run has filled err before err.str() is read.
    // Moving err ahead of code in Ride would capture it empty.
    Ride result{RideCommand::run(args, out, err), "", "", err.str()};
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("wall_s", 0) != 0 && line.rfind("realtime_factor", 0) != 0 && line.rfind("state_hash", 0) != 0) {
            result.summary += line + "\n";
        }
    }
    if (telemetry) result.telemetry = slurp(csv);
    // Every ride uses the same path, so removing the file keeps a later ride from reading old
    // telemetry. Without telemetry there may be no file, which remove does not treat as an error.
    std::filesystem::remove(csv);
    return result;
}

// Save, load, save again gives the same bytes, and the loaded scene rides as the built-in one.
TEST(SceneFile, EveryBuiltInSceneRoundTripsAndRidesAsBuilt) {
    Engine names;
    registerBuiltInScenes(names.scenes());
    for (const SceneRegistry::Entry* entry : names.scenes().entries()) {
        SCOPED_TRACE(entry->name);
        const std::string path = saved(entry->name);
        const std::string text = slurp(path);
        std::string error;
        std::optional<SceneSource> source = SceneSource::fromFile(path, error);
        ASSERT_TRUE(source) << error;
        Engine engine;
        source->registerIn(engine);
        ASSERT_FALSE(source->loadNow(engine));
        EXPECT_EQ(SceneFileWriter::write(engine, source->file()->info()), text);

        // These three scenes ride without telemetry, so both telemetry strings are empty and the
        // comparison rests on exit code, summary and messages.
        const bool bike = entry->name != "garage" && entry->name != "menu" && entry->name != "pedal-park";
        const Ride built = ride({"--scene", entry->name}, bike);
        const Ride loaded = ride({"--scene-file", path}, bike);
        EXPECT_EQ(built.code, RideCommand::kDone) << built.err;
        EXPECT_EQ(loaded.code, RideCommand::kDone) << loaded.err;
        EXPECT_EQ(loaded.summary, built.summary);
        EXPECT_EQ(loaded.telemetry, built.telemetry);
        EXPECT_EQ(loaded.err, built.err);
        std::filesystem::remove(path);
    }
}

// Reads the number after "key: ", so "distance_m: 12.5" gives 12.5; stod stops at the line end. A
// missing key gives -1.
double summaryValue(const std::string& summary, const std::string& key) {
    const std::size_t at = summary.find(key + ": ");
    return at == std::string::npos ? -1.0 : std::stod(summary.substr(at + key.size() + 2));
}

TEST(SceneFile, AHandEditedValueChangesTheRide) {
    const std::string path = saved("proving-ground");
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(slurp(path));
    int edited = 0;
    for (auto& component : doc["components"]) {
        if (component["type"] != "BikeController") continue;
        component["fields"]["EngineTorque"] = component["fields"]["EngineTorque"].get<double>() / 2.0;
        ++edited;
    }
    // Catches an edit that hit nothing, which would leave two equal rides to compare.
    ASSERT_EQ(edited, 1);
    const std::string halved = scratch("halved.json");
    spit(halved, doc.dump(1));
    const Ride full = ride({"--scene-file", path}, false);
    const Ride half = ride({"--scene-file", halved}, false);
    ASSERT_EQ(half.code, RideCommand::kDone) << half.err;
    // The demonstration launches at full throttle: half the torque covers clearly less ground.
    EXPECT_LT(summaryValue(half.summary, "distance_m"), 0.9 * summaryValue(full.summary, "distance_m"));
    // The lower bound rejects a bike that hardly moved, and also summaries without distance_m:
    // with -1 on both sides the check above passes (-1 < -0.9), but -1 > -0.3 does not hold.
    EXPECT_GT(summaryValue(half.summary, "distance_m"), 0.3 * summaryValue(full.summary, "distance_m"));
    std::filesystem::remove(path);
    std::filesystem::remove(halved);
}

// Whether `text` starts with `pattern`, in which '#' stands for one or more digits and '*' for any
// run of characters other than '"'.
bool startsLike(std::string_view text, std::string_view pattern) {
    if (pattern.empty()) return true;
    if (pattern.front() == '#') {
        // Takes the whole run of digits and never gives one back, so a pattern cannot ask for a
        // digit straight after '#'. In ":#:#:" a colon ends each run.
        std::size_t digits = 0;
        while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits]))) ++digits;
        return digits > 0 && startsLike(text.substr(digits), pattern.substr(1));
    }
    if (pattern.front() == '*') {
        // Tries the shortest run first and lengthens it until the rest of the pattern fits. The
        // rest is tried before the next character is checked, so '*' may end right before a '"'
        // but never pass it.
        for (std::size_t skip = 0; skip <= text.size(); ++skip) {
            if (startsLike(text.substr(skip), pattern.substr(1))) return true;
            if (skip < text.size() && text[skip] == '"') return false;
        }
        return false;
    }
    return !text.empty() && text.front() == pattern.front() && startsLike(text.substr(1), pattern.substr(1));
}

TEST(SceneFile, BrokenFilesExitTwoNamingThePlace) {
    const std::string path = saved("garage");
    const std::string good = slurp(path);
    // Edits the first match in a fresh copy of the good text. A missing match is reported, since
    // the case would otherwise ride an undamaged file.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* message;  // after "lanesplit ride: FILE", as startsLike() reads it
    };
    // Apart from the cut-off text, the edits keep the JSON syntax intact, so the later checks are
    // reached. For the wrong value, "fieldOfView": 60.0 becomes "fieldOfView": "wide", "x": 60.0,
    // where the added key takes over the old number.
    const std::vector<Case> cases{
        {"damaged JSON", good.substr(0, good.size() / 2), ":#:#: not a scene file: the JSON is damaged"},
        {"newer version", replaced("\"version\": 1", "\"version\": 7"),
         ":3:14: the file is scene format version 7, newer than version 1"},
        {"unknown component", replaced("\"type\": \"Camera\"", "\"type\": \"Kamera\""),
         ":#:#: object \"*\": unknown component \"Kamera\""},
        {"unknown field", replaced("\"fieldOfView\"", "\"fieldOfVue\""),
         ":#:#: object \"*\", component Camera, field \"fieldOfVue\": no such field"},
        {"value the field does not take", replaced("\"fieldOfView\": ", "\"fieldOfView\": \"wide\", \"x\": "),
         ":#:#: object \"*\", component Camera, field \"fieldOfView\": takes a number"},
        {"reference to no object", replaced("{\"object\": \"", "{\"object\": \"nowhere/"),
         ":#:#: object \"*\", component *, field \"*\": refers to \"nowhere/"},
        {"reference to the wrong kind",
         replaced("\"sharedMesh\": {\"asset\": \"box\"}", "\"sharedMesh\": {\"asset\": \"Floor\"}"),
         ":#:#: object \"Floor\", component MeshFilter, field \"sharedMesh\": refers to the asset \"Floor\", "
         "which is not the kind of thing the field holds"},
        {"number too large", replaced("\"fieldOfView\": 60.0", "\"fieldOfView\": 1E999"),
         ":#:#: not a scene file: the JSON is damaged: number overflow"},
        {"not a scene file", "[1, 2]", ":1:1: not a scene file"},
    };
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.what);
        const std::string file = scratch("broken.json");
        spit(file, broken.text);
        const Ride result = ride({"--scene-file", file}, false);
        EXPECT_EQ(result.code, RideCommand::kBadUsage);
        EXPECT_TRUE(startsLike(result.err, "lanesplit ride: " + file + broken.message)) << result.err;
        EXPECT_EQ(result.summary, "");
        std::filesystem::remove(file);
    }
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace lanesplit
