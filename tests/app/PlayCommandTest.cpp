#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/gl/PngFile.h"

namespace lanesplit {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

// The window system's libraries keep memory to the end (D-Bus, the X server's GL driver that SDL
// unloads), which a sanitizer build's leak check would count against the program: the leak check
// is off for the child alone; the renderer it shares is checked in the render tests.
constexpr const char* kInWindow = "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s '-screen 0 1280x720x24' ";

fs::path temporary(const std::string& name) {
    return fs::temp_directory_path() / ("lanesplit-play-test-" + std::to_string(::getpid()) + "-" + name);
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs `lanesplit play ARGS` (after `prefix`: environment settings, the virtual display) and
// keeps what it printed.
struct Play {
    int exitCode = -1;
    std::string out;
    std::string err;
};

Play play(const std::string& prefix, const std::string& args) {
    const fs::path out = temporary("out.txt");
    const fs::path err = temporary("err.txt");
    const std::string command =
        prefix + "'" LANESPLIT_CLI "' play " + args + " > '" + out.string() + "' 2> '" + err.string() + "'";
    const int status = std::system(command.c_str());
    Play result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = slurp(out);
    result.err = slurp(err);
    fs::remove(out);
    fs::remove(err);
    return result;
}

// The bike's speed, the first of the on-screen texts in the summary's gui_text line.
int hudSpeed(const Play& run) {
    const std::size_t at = run.out.find("gui_text: ");
    if (at == std::string::npos) return -1;
    return std::atoi(run.out.c_str() + at + std::strlen("gui_text: "));
}

// `lanesplit play` in a virtual X display for a second and a half of game time, nobody at the
// keys: the bike stands at the start behind the chase camera, the HUD reads 0 km/h in black.
class PlayScreenshot : public ::testing::Test {
protected:
    fs::path shot = fs::temp_directory_path() / ("lanesplit-play-test-" + std::to_string(::getpid()) + ".png");
    std::vector<std::uint8_t> rgb;

    void TearDown() override { fs::remove(shot); }

    std::array<int, 3> at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Pixels in the rectangle (fractions of the picture) that pass the test.
    template <class Test>
    int count(float x0, float y0, float x1, float y1, Test test) const {
        int n = 0;
        for (int y = static_cast<int>(y0 * kHeight); y < static_cast<int>(y1 * kHeight); ++y) {
            for (int x = static_cast<int>(x0 * kWidth); x < static_cast<int>(x1 * kWidth); ++x) n += test(at(x, y));
        }
        return n;
    }
};

TEST_F(PlayScreenshot, ShowsTheRoadTheBikeAndTheSpeedText) {
    const Play run =
        play(kInWindow, "--scene proving-ground --mute --frames 90 --width " + std::to_string(kWidth) + " --height " +
                            std::to_string(kHeight) + " --screenshot '" + shot.string() + "'");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int width = 0;
    int height = 0;
    std::string error;
    ASSERT_TRUE(PngFile::read(shot.string(), width, height, rgb, error)) << error;
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);

    auto grey = [](const std::array<int, 3>& p) {
        return std::abs(p[0] - p[1]) < 16 && std::abs(p[1] - p[2]) < 16 && p[0] > 15 && p[0] < 140;
    };
    auto red = [](const std::array<int, 3>& p) { return p[0] > p[1] + 70 && p[0] > p[2] + 70; };
    auto black = [](const std::array<int, 3>& p) { return p[0] < 12 && p[1] < 12 && p[2] < 12; };
    // The road fills the lower middle of the picture, beside the bike.
    const int roadArea = static_cast<int>(0.1f * kWidth) * static_cast<int>(0.15f * kHeight);
    EXPECT_GT(count(0.6f, 0.6f, 0.7f, 0.75f, grey), roadArea * 9 / 10);
    // The red bodywork in the middle, nowhere near the edges.
    EXPECT_GT(count(0.4f, 0.3f, 0.6f, 0.9f, red), 50);
    EXPECT_EQ(count(0.0f, 0.3f, 0.2f, 0.9f, red), 0);
    // The speed, drawn at seven eighths across and nine tenths down: black text on the grey road.
    EXPECT_GT(count(0.875f, 0.9f, 0.95f, 1.0f, black), 20);
    EXPECT_EQ(count(0.3f, 0.9f, 0.4f, 1.0f, black), 0);
}

// Two seconds of the proving ground with the keyboard's input switched off and the throttle set
// through the field editor's edits; the bike's engine torque cut to a third (at the start, or after
// the first second) shows in the speed the HUD reads at the end.
TEST(PlayEdits, TheRideReactsToAFieldChangedInTheFieldEditor) {
    const std::string riding =
        "--scene proving-ground --mute --frames 120 --width 160 --height 90 --set "
        "gameScenario/KeyboardRiderInput.enabled=false "
        "--set gameScenario/controlHub.Vertical=0.9 ";
    const Play standing = play(kInWindow, "--scene proving-ground --mute --frames 120 --width 160 --height 90");
    const Play full = play(kInWindow, riding);
    const Play weak = play(kInWindow, riding + "--set bike/BikeController.EngineTorque=10");
    const Play weakLater = play(kInWindow, riding + "--set bike/BikeController.EngineTorque=10@60");
    for (const Play* run : {&standing, &full, &weak, &weakLater}) {
        ASSERT_EQ(run->exitCode, 0) << run->err;
        EXPECT_NE(run->out.find("frames: 120\ngame_s: 2.000\n"), std::string::npos) << run->out;
    }
    EXPECT_EQ(hudSpeed(standing), 0) << standing.out;
    // Full torque: about 54 km/h after two seconds at 0.9 throttle; a third of it about 18, and
    // the cut after a second lands between the two.
    EXPECT_GT(hudSpeed(full), 40) << full.out;
    EXPECT_LT(hudSpeed(weak), hudSpeed(full) / 2) << weak.out;
    EXPECT_GT(hudSpeed(weak), 5) << weak.out;
    EXPECT_GT(hudSpeed(weakLater), hudSpeed(weak) + 4) << weakLater.out;
    EXPECT_LT(hudSpeed(weakLater), hudSpeed(full) - 10) << weakLater.out;
}

// A --set edit saved into the scene file is there the next time the file is played, and only it:
// the file is the scene as loaded with the edit, none of what the frames moved.
TEST(PlayEdits, AnEditSavedIsThereTheNextTimeTheFileIsPlayed) {
    const fs::path file = temporary("scene.json");
    ASSERT_EQ(std::system(("'" LANESPLIT_CLI "' save-scene proving-ground '" + file.string() + "'").c_str()), 0);
    const std::string before = slurp(file);
    const std::string riding =
        "--mute --frames 120 --width 160 --height 90 --scene-file '" + file.string() +
        "' --set gameScenario/KeyboardRiderInput.enabled=false --set gameScenario/controlHub.Vertical=0.9";
    const Play saving =
        play(kInWindow, "--mute --frames 30 --width 160 --height 90 --scene-file '" + file.string() +
                            "' --set bike/BikeController.EngineTorque=10 --save '" + file.string() + "'");
    ASSERT_EQ(saving.exitCode, 0) << saving.err;
    EXPECT_NE(saving.err.find("saved " + file.string()), std::string::npos) << saving.err;
    const std::string after = slurp(file);
    std::string expected = before;
    const std::string torque = "\"EngineTorque\": ";
    const std::size_t at = expected.find(torque);
    ASSERT_NE(at, std::string::npos);
    expected.replace(at + torque.size(), expected.find(',', at) - at - torque.size(), "10.0");
    EXPECT_EQ(after, expected);
    const Play weak = play(kInWindow, riding);
    ASSERT_EQ(weak.exitCode, 0) << weak.err;
    // Full torque makes about 54 km/h here (the field editor test above), a third of it about 18.
    EXPECT_LT(hudSpeed(weak), 27) << weak.out;
    EXPECT_GT(hudSpeed(weak), 5) << weak.out;
    fs::remove(file);
}

// An edit that names nothing there, or gives a field what it does not take, stops the program
// with exit code 2 and says what is wrong; one due at a later frame does so once it is due.
TEST(PlayEdits, AnInvalidEditExitsTwoSayingWhatIsWrong) {
    struct Case {
        std::string edit;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"nobody/BikeController.EngineTorque=1", "no object 'nobody' in the scene"},
        {"bike/Wheel.radius=1", "object 'bike' has no component 'Wheel' (it has Transform,"},
        {"bike/BikeController.torque=1", "BikeController has no field 'torque' (it has enabled,"},
        {"bike/BikeController.EngineTorque=fast", "BikeController.EngineTorque takes a number, got 'fast'"},
        {"bike/BikeController.CurrentGear=1.5", "BikeController.CurrentGear takes a whole number, got '1.5'"},
        {"gameScenario/controlHub.ESPMode=yes", "controlHub.ESPMode takes true or false, got 'yes'"},
        {"bike/BikeController.wheelbarRestrictCurve=1", "is a curve, which the field editor shows but does not edit"},
        {"bike.EngineTorque=1", "--set: wants OBJECT/Component.field, got 'bike.EngineTorque'"},
        {"bike/BikeController.EngineTorque", "--set wants OBJECT/Component.field=VALUE[@FRAME]"},
        {"bike/BikeController.EngineTorque=1@200", "frame 200 lies beyond --frames 100"},
    };
    for (const Case& c : cases) {
        // Frame 0's edits are applied before the window opens: no display needed.
        const Play run =
            play("ASAN_OPTIONS=detect_leaks=0 ", "--scene proving-ground --mute --frames 100 --set '" + c.edit + "'");
        EXPECT_EQ(run.exitCode, 2) << c.edit;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.edit << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.edit;
    }
    // A recording holds an edit a line: a value with a line break in it is refused before it starts.
    const fs::path recording = temporary("edit.replay");
    const Play broken = play("ASAN_OPTIONS=detect_leaks=0 ", "--scene proving-ground --mute --frames 10 --record '" +
                                                                 recording.string() +
                                                                 "' --set 'bike/BikeController.EngineTorque=1\n2'");
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_NE(broken.err.find("holds a control character, which --record cannot keep"), std::string::npos)
        << broken.err;
    EXPECT_FALSE(fs::exists(recording));
    const Play later =
        play(kInWindow, "--scene proving-ground --mute --frames 20 --width 160 --height 90 --set nobody/X.y=1@10");
    EXPECT_EQ(later.exitCode, 2);
    EXPECT_NE(later.err.find("no object 'nobody' in the scene"), std::string::npos) << later.err;
}

// The sound goes to OpenAL's default device: here OpenAL Soft's file writer, set up by a
// configuration file of the test's own (float samples), so what reached the device can be read.
// Without any device the play runs silent and says so; with --mute no device is opened at all.
TEST(PlaySound, IsHeardOnTheDefaultDeviceAndSilentWithoutOne) {
    const fs::path config = temporary("alsoft.conf");
    const fs::path heard = temporary("heard.wav");
    {
        std::ofstream conf(config);
        conf << "[general]\ndrivers = wave\nsample-type = float32\nchannels = stereo\n[wave]\nfile = " << heard.string()
             << "\n";
    }
    const std::string device = "ALSOFT_CONF='" + config.string() + "' ";
    const std::string args = "--scene proving-ground --frames 60 --width 160 --height 90";

    const Play muted = play(device + kInWindow, args + " --mute");
    EXPECT_EQ(muted.exitCode, 0) << muted.err;
    EXPECT_FALSE(fs::exists(heard));
    EXPECT_EQ(muted.err.find("silent"), std::string::npos) << muted.err;

    const Play sounding = play(device + kInWindow, args);
    EXPECT_EQ(sounding.exitCode, 0) << sounding.err;
    EXPECT_NE(sounding.err.find("lanesplit play: sound on "), std::string::npos) << sounding.err;
    // The proving ground's bike starts its engine: the file holds that sound, not just silence.
    const std::string wav = slurp(heard);
    const std::size_t data = wav.find("data");
    ASSERT_NE(data, std::string::npos);
    float peak = 0.0f;
    for (std::size_t at = data + 8; at + 4 <= wav.size(); at += 4) {
        float sample = 0.0f;
        std::memcpy(&sample, wav.data() + at, 4);
        if (std::isfinite(sample)) peak = std::max(peak, std::fabs(sample));
    }
    EXPECT_GT(peak, 0.01f);
    EXPECT_LE(peak, 1.0f);

    const Play silent = play(device + "ALSOFT_DRIVERS=none " + kInWindow, args);
    EXPECT_EQ(silent.exitCode, 0) << silent.err;
    EXPECT_NE(silent.err.find("lanesplit play: silent: no sound device"), std::string::npos) << silent.err;
    // One line says so: the sound libraries' own complaints do not reach stderr.
    EXPECT_EQ(silent.err.find("ALSA"), std::string::npos) << silent.err;
    EXPECT_EQ(silent.err.find("AL lib"), std::string::npos) << silent.err;
    fs::remove(config);
    fs::remove(heard);
}

std::string stateHash(const std::string& summary) {
    const std::size_t at = summary.rfind("state_hash: ");
    return at == std::string::npos ? "" : summary.substr(at + 12, 16);
}

// The highway played for a few seconds with real keys (xdotool into the virtual display: throttle,
// a steer to the right) and recorded; the recording replayed headless by 'lanesplit ride' and in
// the window by 'lanesplit play' ends in the same state as the session did.
TEST(PlayReplay, ARecordedSessionReplaysToTheSameStateHash) {
    const fs::path recording = temporary("session.replay");
    const fs::path out = temporary("session-out.txt");
    const fs::path script = temporary("session.sh");
    {
        std::ofstream sh(script);
        sh << "'" LANESPLIT_CLI "' play --mute --scene highway --width 320 --height 240 --record '"
           << recording.string() << "' > '" << out.string() << "' 2>/dev/null &\n"
           << "p=$!\n"
              "timeout 60 xdotool search --sync --name Lanesplit >/dev/null\n"
              "sleep 0.5; xdotool keydown w; sleep 1.5; xdotool keydown d; sleep 0.4; xdotool keyup d\n"
              "sleep 0.6; xdotool keyup w; sleep 0.3\n"
              "kill -TERM $p\n"
              "wait $p\n";
    }
    const int status = std::system((std::string(kInWindow) + "sh '" + script.string() + "'").c_str());
    fs::remove(script);
    const Play played{WIFEXITED(status) ? WEXITSTATUS(status) : -1, slurp(out), ""};
    fs::remove(out);
    const std::string text = slurp(recording);
    ASSERT_EQ(played.exitCode, 0) << played.out;
    ASSERT_EQ(stateHash(played.out).size(), 16u) << played.out;
    EXPECT_NE(text.find("\nkey down W\n"), std::string::npos) << text.substr(0, 300);
    EXPECT_NE(text.find("\nkey up D\n"), std::string::npos);
    EXPECT_GT(hudSpeed(played), 10) << played.out;  // the throttle moved the bike

    const std::string cli = "'" LANESPLIT_CLI "' ";
    const fs::path rideOut = temporary("ride-out.txt");
    const int rideStatus =
        std::system((cli + "ride --quiet --replay '" + recording.string() + "' > '" + rideOut.string() + "'").c_str());
    const std::string rode = slurp(rideOut);
    fs::remove(rideOut);
    EXPECT_EQ(WIFEXITED(rideStatus) ? WEXITSTATUS(rideStatus) : -1, 0) << rode;
    EXPECT_EQ(stateHash(rode), stateHash(played.out)) << rode;

    const Play shown = play(kInWindow, "--mute --replay '" + recording.string() + "'");
    fs::remove(recording);
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(stateHash(shown.out), stateHash(played.out)) << shown.out;
}

}  // namespace
}  // namespace lanesplit
