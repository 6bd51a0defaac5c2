#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace lanesplit {
namespace {

namespace fs = std::filesystem;

// The play window driven as a player drives it: a real pointer and keys on a virtual X display
// (xdotool, which scripts/setup installs). The window is 640 x 360, so every GUI pixel is 0.8 x 0.6
// of a window pixel: a click lands on a button only when the window scales the mouse to the GUI.
fs::path temporary(const std::string& name) {
    return fs::temp_directory_path() / ("lanesplit-window-test-" + std::to_string(::getpid()) + "-" + name);
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Driven {
    int exitCode = -1;
    std::string out;
    std::string err;
    std::string prefs;
};

// Starts `lanesplit play ARGS` with fresh stored preferences, runs the shell STEPS (with $W the
// window, and `waitfor TEXT [N]` waiting until stderr holds TEXT N times, at most a minute), then
// ends the program as a window manager's close would (SIGTERM: SDL's quit event) and keeps what it
// printed.
Driven drive(const std::string& args, const std::string& steps) {
    const fs::path script = temporary("steps.sh");
    const fs::path out = temporary("out.txt");
    const fs::path err = temporary("err.txt");
    const fs::path prefs = temporary("prefs.txt");
    fs::remove(prefs);
    {
        std::ofstream file(script);
        file << "P=''\n"
             << "'" LANESPLIT_CLI "' play --mute --width 640 --height 360 " << args << " > '" << out.string()
             << "' 2> '" << err.string() << "' &\nP=$!\n"
             << "waitfor() { for i in $(seq 600); do [ \"$(grep -c \"$1\" '" << err.string()
             << "')\" -ge \"${2:-1}\" ] && return 0; kill -0 $P 2>/dev/null || return 1; sleep 0.1; done; return 1; }\n"
             << "W=$(xdotool search --sync --name '^Lanesplit$' | head -1)\n"
             << steps << "\nkill -TERM $P\nwait $P\n";
    }
    const std::string command = "ASAN_OPTIONS=detect_leaks=0 LANESPLIT_PREFS='" + prefs.string() +
                                "' xvfb-run -a -s '-screen 0 1280x720x24' bash '" + script.string() + "'";
    const int status = std::system(command.c_str());
    Driven result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = slurp(out);
    result.err = slurp(err);
    result.prefs = slurp(prefs);
    for (const fs::path& path : {script, out, err, prefs}) fs::remove(path);
    return result;
}

// The value of a summary key, empty when missing.
std::string value(const Driven& run, const std::string& key) {
    const std::string text = "\n" + run.out;
    const std::size_t at = text.find("\n" + key + ": ");
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size() + 3;
    return text.substr(from, text.find('\n', from) - from);
}

bool hasXdotool() { return std::system("command -v xdotool > /dev/null") == 0; }

// From a fresh start: Enter answers the consent question (stored once), Enter opens the garage,
// Enter starts the ride; Esc goes back to the menu.
TEST(PlayWindow, EnterThreeTimesRidesAndEscReturnsToTheMenu) {
    ASSERT_TRUE(hasXdotool()) << "scripts/setup installs xdotool";
    const Driven run = drive("",
                             "waitfor 'scene menu' && xdotool key --window $W Return && sleep 0.5 &&"
                             " xdotool key --window $W Return && waitfor 'scene garage' &&"
                             " xdotool key --window $W Return && waitfor 'scene street' &&"
                             " xdotool key --window $W Escape && waitfor 'scene menu' 2");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::size_t menu = run.err.find("scene menu");
    const std::size_t garage = run.err.find("scene garage");
    const std::size_t street = run.err.find("scene street");
    const std::size_t back = run.err.rfind("scene menu");
    ASSERT_NE(street, std::string::npos) << run.err;
    EXPECT_LT(menu, garage);
    EXPECT_LT(garage, street);
    EXPECT_GT(back, street) << run.err;
    EXPECT_EQ(value(run, "scene"), "menu");
    EXPECT_NE(run.prefs.find("\nconsent=1"), std::string::npos) << run.prefs;
}

// A held left click on the street's Gas button (GUI 670..790 x 460..580) rides the bike off, in a
// window resized to 960 x 540 first: the button is then at window pixels 804..948 x 414..522.
TEST(PlayWindow, AHeldClickOnGasMovesTheBike) {
    const Driven run = drive("--scene street",
                             "waitfor 'scene street' && xdotool windowsize --sync $W 960 540 && sleep 0.5 &&"
                             " xdotool mousemove --window $W 876 468 mousedown 1 && sleep 2 && xdotool mouseup 1");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(value(run, "touch_presses"), "1") << run.out;
    EXPECT_GT(std::atof(value(run, "distance_m").c_str()), 5.0) << run.out;
}

// Dragging 200 pixels to the right with the right button held turns the proving ground's view
// about the bike (3 degrees per 0.1 axis unit a pixel: 60 degrees); the bike stands facing +z.
TEST(PlayWindow, AnRmbDragTurnsTheCamera) {
    const Driven run = drive("--scene proving-ground",
                             "waitfor 'scene proving-ground' && xdotool mousemove --window $W 300 200 mousedown 3 &&"
                             " for i in $(seq 20); do xdotool mousemove_relative 10 0; sleep 0.02; done;"
                             " sleep 0.3; xdotool mouseup 3; sleep 0.5");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string heading = value(run, "camera_heading_deg");
    ASSERT_FALSE(heading.empty()) << run.out;
    const double turned = std::remainder(std::atof(heading.c_str()), 360.0);
    EXPECT_GT(std::fabs(turned), 30.0) << run.out;
}

// In the garage, clicks on the Paint row's right (GUI 515..740 x 234..278) step the paint from the
// bike's red to deep blue, and a click on Start (GUI 342..386) rides the street in it.
TEST(PlayWindow, TheGaragesPaintChoiceShowsOnTheRiddenBike) {
    const Driven run = drive("--scene garage",
                             "waitfor 'scene garage' && xdotool mousemove --window $W 560 153 click 1 && sleep 0.5 &&"
                             " xdotool mousemove --window $W 470 218 click 1 && waitfor 'scene street' && sleep 0.5");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(value(run, "scene"), "street") << run.err;
    EXPECT_EQ(value(run, "ridden_paint"), "20,60,170") << run.out;
}

}  // namespace
}  // namespace lanesplit
