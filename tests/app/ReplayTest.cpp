/*
 * Records rides to a file, replays them and compares the hash of the world's end state that each
 * run prints. Equal hashes mean the recording alone was enough to repeat the ride, so the tests
 * delete the input files before they replay. Other tests feed in damaged files or options that
 * conflict with a replay, and expect a refusal that says what is wrong. There is no fixture: each
 * test removes the temporary files it made.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CommandRun.h"
#include "app/ProgramVersion.h"
#include "app/RideCommand.h"

namespace lanesplit {
namespace {

namespace fs = std::filesystem;

using Result = CommandResult;

Result ride(const std::vector<std::string>& args) { return runCommand<RideCommand>(args); }

// Only builds the path and creates nothing. The process id keeps test programs running side by
// side apart.
fs::path tempFile(const std::string& name) {
    return fs::temp_directory_path() / ("lanesplit-replay-test-" + std::to_string(::getpid()) + "-" + name);
}

// Binary mode keeps carriage returns and odd bytes as given. The stream is a temporary, closed at
// the end of the statement, so the file is complete before a command reads it. Earlier contents
// are replaced.
void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The key is 12 characters long and the hash is the 16 after it, taken from the last occurrence. A
// summary without the key gives an empty string, and two of those compare equal, so a caller
// should check the length once.
std::string stateHash(const std::string& summary) {
    const std::size_t at = summary.rfind("state_hash: ");
    return at == std::string::npos ? "" : summary.substr(at + 12, 16);
}

// A scripted ride recorded and replayed ends in the same state as the ride itself, and the file
// holds its rider input, so the replay needs nothing else.
TEST(Replay, RecordedRideReplaysToTheSameStateHash) {
    const fs::path input = tempFile("input.txt");
    const fs::path recording = tempFile("ride.replay");
    // The second line ends in a carriage return and a newline on purpose: the recording is
    // expected below to hold that entry with a plain line end.
    writeFile(input, "0 Vertical=0.8\n1 Horizontal=0.4\r\n1.5 Vertical=-1 Horizontal=0\n");
    const Result plain = ride({"--seconds", "2", "--quiet", "--input", input.string()});
    const Result recorded =
        ride({"--seconds", "2", "--quiet", "--input", input.string(), "--record", recording.string()});
    // Gone before the replay starts, so the rider input can only come from the recording.
    fs::remove(input);
    const Result replayed = ride({"--quiet", "--replay", recording.string()});
    const std::string text = readFile(recording);
    fs::remove(recording);
    ASSERT_EQ(plain.code, RideCommand::kDone) << plain.err;
    ASSERT_EQ(recorded.code, RideCommand::kDone) << recorded.err;
    ASSERT_EQ(replayed.code, RideCommand::kDone) << replayed.err;
    // Without this check three summaries lacking a hash would pass the comparisons below as equal.
    ASSERT_EQ(stateHash(plain.out).size(), 16u) << plain.out;
    EXPECT_EQ(stateHash(recorded.out), stateHash(plain.out));
    EXPECT_EQ(stateHash(replayed.out), stateHash(plain.out));
    // The replay was given no --seconds, so its length comes from the file.
    EXPECT_NE(replayed.out.find("simulated_s: 2.000\n"), std::string::npos) << replayed.out;
    EXPECT_NE(text.find("\nrider 1 Horizontal=0.4\n"), std::string::npos) << text.substr(0, 400);
    // The closing line holds the frame count and the end hash: 2 seconds in 120 frames, 60 a
    // second when --fps isn't given.
    EXPECT_NE(text.find("\nend 120 " + stateHash(plain.out) + "\n"), std::string::npos);

    // The hash is the world's, not the file's: a changed rider input line rides to another end
    // state, and the replay says so.
    std::string changed = text;
    // Both texts are 22 characters long. From second 1 the rider now steers by 0.4 to the other
    // side, while the end hash in the file stays that of the original ride.
    changed.replace(changed.find("rider 1 Horizontal=0.4"), 22, "rider 1 Horizontal=-.4");
    writeFile(recording, changed);
    const Result diverged = ride({"--quiet", "--replay", recording.string()});
    fs::remove(recording);
    // The edited file is still well formed, so this is a failed run and not a usage error as for
    // damaged files.
    EXPECT_EQ(diverged.code, RideCommand::kFailed);
    EXPECT_NE(diverged.err.find("took another course"), std::string::npos) << diverged.err;
}

// Damaged replay files stop before the first frame with exit code 2 and the file and line.
TEST(Replay, BadFileExitsTwoWithItsLine) {
    const std::string header = "lanesplit-replay 1\nversion " + std::string(ProgramVersion::text()) +
                               "\nscene proving-ground\nseed 1\nscreen 800 600\nsource play\n";
    struct Case {
        const char* what;
        std::string text;
        std::string message;  // after "FILE:"
    };
    // The binary line passes its length, 10, because it contains zero bytes that would otherwise
    // end the string. Its literal is split after \x7f, since the E that follows would be read as
    // another hex digit. For the edit that names no object only the line number is compared, not
    // the wording.
    const Case cases[] = {
        {"another version", "lanesplit-replay 1\nversion 0.0.1+gabc\nscene highway\n",
         "2: recorded by lanesplit 0.0.1+gabc, this is lanesplit " + std::string(ProgramVersion::text())},
        {"cut inside a line", header + "frame 0 0.016\nkey down W\nframe 1 0.01", "9: the line is cut short"},
        {"cut between lines", header + "frame 0 0.016\nkey down W\n", "8: the recording stops here"},
        {"a frame out of order", header + "frame 0 0.016\nframe 2 0.016\nend 3 0000000000000000\n",
         "8: frame 2 follows frame 0"},
        {"a line of binary",
         header + "frame 0 0.016\n" +
             std::string("\x7f"
                         "ELF\x02\x01\x01\x00\x00\n",
                         10),
         "8: byte 0x7f at column 1 is no text"},
        {"a 1 MiB line", header + "axis 0 " + std::string(1 << 20, 'x') + "\n", "7: line longer than 8192 bytes"},
        {"an unknown key", header + "key down Hyper\n", "7: no key is called 'Hyper'"},
        {"a count that disagrees", header + "frame 0 0.016\nend 2 0000000000000000\n",
         "8: 'end' counts 2 frames, the file holds 1"},
        {"an edit of nothing",
         header + "set nobody/BikeController.EngineTorque=3\nframe 0 0.016\nend 1 0000000000000000\n", "7: "},
        {"not a replay", "0 Vertical=1\n", "1: not a replay file"},
        {"an empty file", "", "1: empty file"},
    };
    const fs::path path = tempFile("bad.replay");
    for (const Case& c : cases) {
        writeFile(path, c.text);
        const Result r = ride({"--quiet", "--replay", path.string()});
        EXPECT_EQ(r.code, RideCommand::kBadUsage) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(path.string() + ":" + c.message), std::string::npos) << c.what << ": " << r.err;
        // Nothing on the normal output: a bad file is refused before any summary is printed.
        EXPECT_EQ(r.out, "") << c.what;
    }
    fs::remove(path);
}

// The street ridden by a touch file, with an ads script and a stored consent: the file holds all
// three, and the replay presses the same buttons and asks for the same ads.
TEST(Replay, ARecordedRideKeepsItsTouchFileAdsAndConsent) {
    const fs::path touches = tempFile("touch.txt");
    const fs::path ads = tempFile("ads.txt");
    const fs::path recording = tempFile("street.replay");
    // Gas is pressed and never released, Right is pressed and released. That makes two presses,
    // the touch_presses: 2 looked for in both summaries.
    writeFile(touches, "0 press Gas\n1 press Right\n1.5 release Right\n");
    writeFile(ads, "banner latency 0.2\ninterstitial fill 1\n");
    const Result recorded = ride({"--scene", "street", "--seconds", "2", "--quiet", "--touch", touches.string(),
                                  "--ads", ads.string(), "--consent", "1", "--record", recording.string()});
    // Both scripts are deleted before the replay, which also gets no --consent, so all of this has
    // to come from the recording.
    fs::remove(touches);
    fs::remove(ads);
    const Result replayed = ride({"--quiet", "--replay", recording.string()});
    fs::remove(recording);
    ASSERT_EQ(recorded.code, RideCommand::kDone) << recorded.err;
    ASSERT_EQ(replayed.code, RideCommand::kDone) << replayed.err;
    EXPECT_EQ(stateHash(replayed.out), stateHash(recorded.out));
    // The second key has no value, so only its presence is checked in both outputs.
    for (const char* key : {"touch_presses: 2\n", "ads_requests_npa: "}) {
        EXPECT_NE(recorded.out.find(key), std::string::npos) << recorded.out;
        EXPECT_NE(replayed.out.find(key), std::string::npos) << replayed.out;
    }
}

// The test never creates x.replay, yet the message has to be about the conflicting option and not
// about the file.
TEST(Replay, OptionsTheFileDecidesAreRefused) {
    const Result r = ride({"--replay", "x.replay", "--seconds", "3"});
    EXPECT_EQ(r.code, RideCommand::kBadUsage);
    EXPECT_NE(r.err.find("--seconds does not go with it"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace lanesplit
