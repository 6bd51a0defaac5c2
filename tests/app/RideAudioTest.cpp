/*
 * Runs whole rides with --audio and checks the WAV file and the sound keys of the summary. The
 * rides go through runCommand, which hands back the exit code and the two output texts, while the
 * files are read back as raw bytes. Sound is held to two rules here: equal rides give equal bytes,
 * and mixing it leaves the ride's telemetry unchanged.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "CommandRun.h"
#include "app/RideCommand.h"

namespace lanesplit {
namespace {

using Result = CommandResult;

Result ride(const std::vector<std::string>& args) {
    return runCommand<RideCommand>(args, RideCommand::kProgressInterval);
}

std::filesystem::path tempFile(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("lanesplit-ride-audio-" + std::to_string(::getpid()) + "-" + name);
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The value of a summary key, empty when it is missing.
std::string summaryValue(const std::string& out, const std::string& key) {
    // The leading newline ties the key to the start of a line, so the summary's very first line
    // cannot be found this way. The value starts after the newline, the key, the colon and the
    // space, hence key.size() + 3.
    const std::size_t at = out.find("\n" + key + ": ");
    if (at == std::string::npos) return "";
    const std::size_t from = at + key.size() + 3;
    return out.substr(from, out.find('\n', from) - from);
}

// The second ride runs at 50 frames a second and uses the '--audio=' spelling, yet must report the
// same length. For 3 s the file holds 44 + 3 * 48000 * 4 = 576044 bytes.
TEST(RideAudio, TheRideIsWrittenAsAWavOfItsLengthTheSameBitsEachRun) {
    const auto first = tempFile("first.wav"), second = tempFile("second.wav");
    const Result a = ride({"--seconds", "3", "--quiet", "--audio", first.string()});
    const Result b = ride({"--seconds", "3", "--quiet", "--fps", "50", "--audio=" + second.string()});
    const std::string wavA = readFile(first), wavB = readFile(second);
    // Both files are already in memory, so they can go before the first ASSERT, which might leave
    // the test early.
    std::filesystem::remove(first);
    std::filesystem::remove(second);
    ASSERT_EQ(a.code, RideCommand::kDone) << a.err;
    ASSERT_EQ(b.code, RideCommand::kDone) << b.err;
    EXPECT_EQ(wavA.size(), 44u + 3u * 48000u * 4u);
    EXPECT_EQ(wavA.substr(0, 4), "RIFF");
    EXPECT_EQ(summaryValue(a.out, "audio_file_seconds"), "3.000");
    EXPECT_EQ(summaryValue(b.out, "audio_file_seconds"), "3.000");
    EXPECT_FALSE(summaryValue(a.out, "audio_peak_dbfs").empty());
    EXPECT_EQ(summaryValue(a.out, "audio_clipped_samples"), "0");
    const Result again = ride({"--seconds", "3", "--quiet", "--audio", first.string()});
    EXPECT_EQ(readFile(first), wavA);
    std::filesystem::remove(first);
    // The comparison starts at distance_m because wall_s and realtime_factor, printed above it,
    // depend on how fast the machine ran.
    EXPECT_EQ(again.out.substr(again.out.find("distance_m")), a.out.substr(a.out.find("distance_m")));
    // Without --audio the summary has no sound keys.
    EXPECT_EQ(summaryValue(ride({"--seconds", "1", "--quiet"}).out, "audio_file_seconds"), "");
}

TEST(RideAudio, MixingTheSoundChangesNothingInTheRide) {
    const auto quiet = tempFile("quiet.csv"), heard = tempFile("heard.csv"), wav = tempFile("heard.wav");
    const Result a = ride({"--seconds", "8", "--quiet", "--telemetry", quiet.string()});
    const Result b = ride({"--seconds", "8", "--quiet", "--telemetry", heard.string(), "--audio", wav.string()});
    const std::string rowsA = readFile(quiet), rowsB = readFile(heard);
    const std::size_t wavBytes = readFile(wav).size();
    for (const auto& path : {quiet, heard, wav}) std::filesystem::remove(path);
    ASSERT_EQ(a.code, RideCommand::kDone) << a.err;
    ASSERT_EQ(b.code, RideCommand::kDone) << b.err;
    // A file that could not be opened reads as empty text, and two empty texts would pass the
    // equality check below.
    EXPECT_FALSE(rowsA.empty());
    EXPECT_EQ(rowsA, rowsB);
    EXPECT_EQ(wavBytes, 44u + 8u * 48000u * 4u);
    EXPECT_NE(summaryValue(b.out, "audio_peak_dbfs"), "-96.3");  // the bike is heard
}

TEST(RideAudio, BadAudioTargetsAreRefused) {
    const auto input = tempFile("input.txt");
    { std::ofstream(input) << "0 Vertical=1\n"; }
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* named;
    };
    const Case cases[] = {
        {{"--audio"}, RideCommand::kBadUsage, "option --audio needs a value"},
        {{"--audio="}, RideCommand::kBadUsage, "option --audio needs a value"},
        {{"--input", input.string(), "--audio", input.string()}, RideCommand::kBadUsage, "is the same file as"},
        {{"--audio", "/nonexistent-dir/x.wav"}, RideCommand::kFailed, "cannot write /nonexistent-dir/x.wav"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--seconds", "0.5", "--quiet"};
        // The case's words go last so that a bare --audio ends the command line. With a word after
        // it, that word could be taken as its value.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const Result r = ride(args);
        EXPECT_EQ(r.code, c.code) << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
    }
    // The refused ride that named its input as the audio target must not have touched it.
    EXPECT_EQ(readFile(input), "0 Vertical=1\n");
    std::filesystem::remove(input);
    EXPECT_NE(ride({"--help"}).out.find("--audio FILE"), std::string::npos);
}

}  // namespace
}  // namespace lanesplit
