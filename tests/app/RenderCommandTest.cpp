/*
 * Runs the render command through its command-line arguments and checks the exit code, the printed
 * summary and what is left on disk: numbered PNG frames, a video, a WAV. Tests on the Render
 * fixture share one scratch directory name per process, which is created before and removed after
 * each of them, so nothing carries over from test to test. Two tests also build an Engine
 * themselves: one repeats the command's ride without drawing to learn where the bike should appear
 * in its last PNG, the other draws the built-in scenes straight through Renderer into a headless
 * context.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "CommandRun.h"
#include "app/DemoRide.h"
#include "app/RenderCommand.h"
#include "app/RideCommand.h"
#include "app/RiderInputScript.h"
#include "app/ScriptedRiderInput.h"
#include "bike/controlHub.h"
#include "outside/KeyboardRiderInput.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/gl/CameraView.h"
#include "platform/render/gl/HeadlessContext.h"
#include "platform/render/gl/PngFile.h"
#include "platform/render/gl/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {
namespace {

namespace fs = std::filesystem;

using Result = CommandResult;

Result render(const std::vector<std::string>& args) { return runCommand<RenderCommand>(args); }

// A file that can't be opened reads as an empty string, so two missing files compare equal. Check
// that the names exist before comparing contents.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Directory iteration has no defined order, so the names are sorted before they can be compared
// with a list. A missing directory gives the same empty list as an empty one, which lets callers
// ask about a directory that a refused command may not have created.
std::vector<std::string> namesIn(const fs::path& directory) {
    std::vector<std::string> names;
    if (!fs::exists(directory)) return names;
    for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The process id in the name keeps test programs that run at the same time out of each other's
// files. googletest calls TearDown after a failed ASSERT too, so the directory goes away even when
// a test stops halfway.
class Render : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("lanesplit-render-test-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(root); }
    void TearDown() override { fs::remove_all(root); }
};

// Renders the same ride into two directories and compares them file by file. 2 seconds at 15
// frames a second make 30 frames.
TEST_F(Render, TwoSecondsGiveTheirFramesAndTheSameBytesEveryRun) {
    for (const char* name : {"a", "b"}) {
        const Result r = render({"--seconds", "2", "--fps", "15", "--width", "160", "--height", "96", "--quiet",
                                 "--frames", (root / name).string()});
        ASSERT_EQ(r.code, RenderCommand::kDone) << r.err;
        EXPECT_NE(r.out.find("frames: 30\n"), std::string::npos) << r.out;
    }
    std::vector<std::string> expected;
    // Frame files count from 1 and are padded to five digits, so sorting by name gives frame
    // order: frame_00002.png comes before frame_00010.png. That is why this list can be compared
    // directly with the sorted names from namesIn.
    for (int i = 1; i <= 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%05d.png", i);
        expected.push_back(name);
    }
    ASSERT_EQ(namesIn(root / "a"), expected);  // nothing else, no temporary left
    ASSERT_EQ(namesIn(root / "b"), expected);
    // Reached only when both directories hold all 30 names, so an equal pair here can't be two
    // missing files that both read as empty.
    for (const std::string& name : expected) {
        EXPECT_EQ(readFile(root / "a" / name), readFile(root / "b" / name)) << name;
    }
    EXPECT_NE(readFile(root / "a" / expected.front()), readFile(root / "a" / expected.back()));  // the ride moves
}

// A ride recorded by 'lanesplit ride --record' and drawn from its file: every recorded frame is
// drawn, and the world ends in the state the ride did.
TEST_F(Render, AReplayIsDrawnFrameByFrameToTheRidesEndState) {
    const fs::path recording = root / "ride.replay";
    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(RideCommand::run({"--seconds", "1", "--fps", "20", "--quiet", "--record", recording.string()}, out, err),
              RideCommand::kDone)
        << err.str();
    const std::string rode = out.str();
    // No --seconds or --fps is given: the 20 frames expected below (1 second at 20 a second) have
    // to come from the recording.
    const Result r = render({"--replay", recording.string(), "--width", "64", "--height", "48", "--quiet", "--frames",
                             (root / "frames").string()});
    ASSERT_EQ(r.code, RenderCommand::kDone) << r.err;
    EXPECT_NE(r.out.find("frames: 20\n"), std::string::npos) << r.out;
    EXPECT_EQ(namesIn(root / "frames").size(), 20u);
    // Takes everything from the last state_hash key to the end of the ride's output, line end
    // included, and looks for it unchanged in the render's output. If the ride printed no such
    // key, substr throws and the test fails here.
    const std::string hash = rode.substr(rode.rfind("state_hash: "));
    EXPECT_NE(r.out.find(hash), std::string::npos) << rode << r.out;
}

// Checks the picture against the scene's own geometry: the command draws 20 frames, the same ride
// is stepped here without drawing, and the point where the bodywork projects must be red in the
// last frame. The comparison means something only while seed, screen size, script, time step and
// frame count here match what the command uses.
TEST_F(Render, TheBikeShowsWhereItsPositionProjects) {
    constexpr int kWidth = 320;
    constexpr int kHeight = 180;
    constexpr int kFrames = 20;  // at 10 frames a second: rolling away from the start
    const Result r = render({"--seconds", "2", "--fps", "10", "--width", std::to_string(kWidth), "--height",
                             std::to_string(kHeight), "--quiet", "--frames", root.string()});
    ASSERT_EQ(r.code, RenderCommand::kDone) << r.err;

    // The same ride, run here without drawing, says where the bike and the camera are.
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    // Seed and screen size are set before the scene is loaded, so that whatever loading takes from
    // them is already in place.
    engine.random().setSeed(1);
    engine.service<Gui>().setScreenSize(kWidth, kHeight);
    ASSERT_TRUE(engine.loadSceneNow("proving-ground"));
    for (KeyboardRiderInput* keyboard : engine.scene().findObjectsOfType<KeyboardRiderInput>()) {
        // The scene's keyboard input is switched off so that it doesn't compete with the scripted
        // rider added below.
        keyboard->setEnabled(false);
    }
    std::string error;
    std::optional<RiderInputScript> script = RiderInputScript::parse(demoRideScript(), "demo", error);
    ASSERT_TRUE(script) << error;
    controlHub* record = findRiderInputRecord(engine.scene());
    engine.scene().createObject("riderInput").addComponent<ScriptedRiderInput>([&](ScriptedRiderInput& input) {
        // The component gets the record found in the scene and takes over the parsed script. The
        // script is moved, not copied, so it must not be used after this call.
        input.record = record;
        input.setScript(std::move(*script));
    });
    // 20 steps of 0.1 s match --seconds 2 at --fps 10, which leaves the world where
    // frame_00020.png, the last picture, shows it.
    for (int frame = 0; frame < kFrames; ++frame) engine.runFrame(0.1f);
    const GameObject& bodyworkObject = *engine.scene().find("bodywork");
    const Transform& bodywork = bodyworkObject.transform();
    const Camera* camera = Renderer::mainCamera(engine.scene());
    ASSERT_NE(camera, nullptr);
    // The middle of the box the bodywork is drawn in.
    const Mesh& drawn = *bodyworkObject.getComponent<MeshFilter>()->sharedMesh;
    // The mesh centre is in the object's own space, so it goes through the bodywork's transform
    // into the world before the camera projects it. The result is an optional and has to be
    // checked before its x and y are used.
    const auto pixel = CameraView(*camera, kWidth, kHeight).project(bodywork.transformPoint(drawn.center));
    ASSERT_TRUE(pixel.has_value());

    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    ASSERT_TRUE(PngFile::read((root / "frame_00020.png").string(), width, height, rgb, error)) << error;
    ASSERT_EQ(width, kWidth);
    ASSERT_EQ(height, kHeight);
    auto at = [&](int x, int y) {
        // Pixels lie row after row with three bytes each: x 10, y 2 in a 320 wide picture starts
        // at byte (2 * 320 + 10) * 3 = 1950. There is no range check, so callers must keep x and y
        // inside the picture.
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 3;
        return std::array<int, 3>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    const int cx = static_cast<int>(pixel->x);
    const int cy = static_cast<int>(pixel->y);
    // The margin of 6 pixels keeps the 13 x 13 square searched below inside the picture.
    ASSERT_TRUE(cx >= 6 && cx < kWidth - 6 && cy >= 6 && cy < kHeight - 6) << cx << "," << cy;
    // The red paint (tail, tank, the rear tyre's brake light) around the projected point, where
    // the rider leaves it in sight; the grey road well beside it.
    int red = 0;
    for (int y = cy - 6; y <= cy + 6; ++y) {
        for (int x = cx - 6; x <= cx + 6; ++x) {
            const auto p = at(x, y);
            // A pixel counts as red when its red value is more than 60 above both green and blue:
            // 180,60,50 counts, 120,110,100 does not. 10 of the 169 pixels are enough, since the
            // rider hides part of the paint.
            red += p[0] > p[1] + 60 && p[0] > p[2] + 60 ? 1 : 0;
        }
    }
    EXPECT_GE(red, 10) << "at " << cx << "," << cy;
    for (int dx : {-60, 60}) {
        const auto road = at(cx + dx, cy);
        // Grey means the channels nearly agree: red and green, and green and blue, each differ by
        // less than 20.
        EXPECT_LT(std::abs(road[0] - road[1]), 20) << dx;
        EXPECT_LT(std::abs(road[1] - road[2]), 20) << dx;
    }
}

// Each built-in scene, a second in and drawn small through its default camera: a picture of more
// than sky, with the scene's vehicle in view and drawn where it projects.
TEST(ScenePictures, EveryBuiltInSceneShowsMoreThanSkyAndItsVehicleInView) {
    constexpr int kWidth = 160;
    constexpr int kHeight = 90;
    struct Case {
        const char* scene;
        const char* vehicle;  // object whose position must show something other than sky; empty: none
    } cases[] = {
        {"garage", "Bike"},         {"menu", ""},       {"proving-ground", "bike"},  {"highway", "bike"},
        {"test-track", "test car"}, {"street", "bike"}, {"pedal-park", "road bike"},
    };
    std::string error;
    // One context serves all the scenes, while each scene gets its own Engine and Renderer, so no
    // world state passes from one case to the next.
    std::unique_ptr<HeadlessContext> context = HeadlessContext::create(kWidth, kHeight, error);
    ASSERT_TRUE(context) << error;
    const RendererSettings settings;
    for (const Case& c : cases) {
        Engine engine;
        registerBuiltInScenes(engine.scenes());
        engine.random().setSeed(1);
        engine.service<Gui>().setScreenSize(kWidth, kHeight);
        ASSERT_TRUE(engine.loadSceneNow(c.scene)) << c.scene;
        for (int frame = 0; frame < 30; ++frame) engine.runFrame(1.0f / 30.0f);
        const Camera* camera = Renderer::mainCamera(engine.scene());
        ASSERT_NE(camera, nullptr) << c.scene;
        Renderer renderer(settings);
        context->bind();
        renderer.draw(engine, camera, kWidth, kHeight);
        std::vector<std::uint8_t> rgb;
        // The pixels are read back right after the draw, before the next case draws into the same
        // context.
        context->readPixels(rgb);
        // Sky is the renderer's configured sky colour, scaled from 0..1 to 0..255, with a
        // tolerance of 3 per channel for rounding. A channel of 0.5 becomes 128, so 125 to 131
        // still match.
        auto isSky = [&](std::size_t pixel) {
            const int sky[3] = {static_cast<int>(std::lround(settings.sky.r * 255.0f)),
                                static_cast<int>(std::lround(settings.sky.g * 255.0f)),
                                static_cast<int>(std::lround(settings.sky.b * 255.0f))};
            for (int k = 0; k < 3; ++k) {
                if (std::abs(rgb[pixel * 3 + static_cast<std::size_t>(k)] - sky[k]) > 3) return false;
            }
            return true;
        };
        std::size_t sky = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(kWidth) * kHeight; ++i) sky += isSky(i) ? 1 : 0;
        // The limit is three quarters of the picture: of 14400 pixels, fewer than 10800 may be
        // sky.
        EXPECT_LT(sky, static_cast<std::size_t>(kWidth) * kHeight * 3 / 4) << c.scene;
        if (std::string(c.vehicle).empty()) continue;
        const GameObject* vehicle = engine.scene().find(c.vehicle);
        ASSERT_NE(vehicle, nullptr) << c.scene;
        const auto pixel = CameraView(*camera, kWidth, kHeight).project(vehicle->transform().position());
        ASSERT_TRUE(pixel.has_value()) << c.scene;
        const int x = static_cast<int>(pixel->x);
        const int y = static_cast<int>(pixel->y);
        // This check also guards the pixel index below: an x outside the row would otherwise pick
        // a pixel of another row.
        ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << c.scene << " at " << x << "," << y;
        EXPECT_FALSE(isSky(static_cast<std::size_t>(y * kWidth + x))) << c.scene << " at " << x << "," << y;
    }
}

// Returns what ffprobe prints about the first video stream as key=value lines. With -count_frames
// the frames are counted by reading the stream, not taken from the file's header. Errors go to
// stderr and are not captured, so a failed probe gives little or no text and the caller's searches
// fail.
std::string probe(const fs::path& video) {
    const std::string command =
        "ffprobe -v error -count_frames -select_streams v:0 -show_entries "
        "stream=nb_read_frames,width,height:format=duration -of default=nw=1 '" +
        video.string() + "'";
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
        ::pclose(pipe);
    }
    return text;
}

TEST_F(Render, TheVideoHasEveryFrameAndTheRideLength) {
    const fs::path video = root / "ride.mp4";
    const Result r = render(
        {"--seconds", "2", "--fps", "15", "--width", "160", "--height", "96", "--quiet", "--video", video.string()});
    ASSERT_EQ(r.code, RenderCommand::kDone) << r.err;
    const std::string facts = probe(video);
    EXPECT_NE(facts.find("width=160\n"), std::string::npos) << facts;
    EXPECT_NE(facts.find("height=96\n"), std::string::npos) << facts;
    EXPECT_NE(facts.find("nb_read_frames=30\n"), std::string::npos) << facts;
    // The duration is matched by its beginning, so the further decimals ffprobe prints don't
    // matter.
    EXPECT_NE(facts.find("duration=2.0"), std::string::npos) << facts;
    // The finished video must be alone in the directory, which also shows that no temporary file
    // stayed behind.
    EXPECT_EQ(namesIn(root), std::vector<std::string>{"ride.mp4"});

    // With the ride's sound: the WAV, and the video carries it as a second stream as long.
    const fs::path sound = root / "ride.wav";
    const Result heard = render({"--seconds", "2", "--fps", "15", "--width", "160", "--height", "96", "--quiet",
                                 "--video", video.string(), "--audio", sound.string()});
    ASSERT_EQ(heard.code, RenderCommand::kDone) << heard.err;
    std::string streams;
    // Asks for each stream's own duration, not the container's, and gets lines such as
    // "video,2.000000". An audio track that is cut short would therefore show even if the file as
    // a whole had the right length.
    const std::string command =
        "ffprobe -v error -show_entries stream=codec_type,duration -of csv=p=0 '" + video.string() + "'";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) streams += buffer;
        ::pclose(pipe);
    }
    EXPECT_NE(streams.find("video,2.0"), std::string::npos) << streams;
    EXPECT_NE(streams.find("audio,2.0"), std::string::npos) << streams;
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"ride.mp4", "ride.wav"}));
}

// Each case has one thing wrong with its arguments. It must be refused with the usage code and a
// message naming the problem, print nothing to the normal output and leave neither frames nor a
// video.
TEST_F(Render, BadInputExitsTwoAndLeavesNothingNamedFinished) {
    const std::string frames = (root / "frames").string();
    const std::string video = (root / "out.mp4").string();
    // A regular file, for the case that passes it where a directory is wanted.
    std::ofstream(root / "plain") << "x";
    struct Case {
        std::vector<std::string> args;
        const char* named;  // part of the message
    } cases[] = {
        {{"--camera", "Drone", "--frames", frames}, "no camera 'Drone' (its cameras: 'Main Camera')"},
        {{"--frames", (root / "plain").string()}, "is not a directory"},
        {{"--frames", (root / "missing" / "deeper").string()}, "missing/deeper: No such file or directory"},
        {{"--video", (root / "missing" / "out.mp4").string()}, "missing/out.mp4: No such file or directory"},
        {{"--seconds", "1"}, "nothing to write"},
        {{"--width", "161", "--video", video}, "even width and height"},
        {{"--width", "8", "--frames", frames}, "--width wants a whole number of pixels from 16"},
        {{"--telemetry", "t.csv", "--frames", frames}, "--telemetry belongs to 'lanesplit ride'"},
        {{"--scene", "moon", "--frames", frames}, "unknown scene 'moon'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--seconds", "0.5", "--width=32", "--height=32", "--quiet"});
        // The case's own size comes last where it sets one.
        if (std::find(c.args.begin(), c.args.end(), "--width") != c.args.end()) {
            // The common options use the joined --width=32 form, so a single element holds name
            // and value and erasing it removes both. The case's own width, 161 or 8, is then the
            // one that counts, while the height stays 32.
            args.erase(std::find(args.begin(), args.end(), "--width=32"));
        }
        const Result r = render(args);
        EXPECT_EQ(r.code, RenderCommand::kBadUsage) << c.named;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << c.named;
        // Here namesIn gives an empty list if the frames directory was never made, so the loop
        // reports only files that really exist.
        for (const std::string& name : namesIn(frames)) ADD_FAILURE() << c.named << " left " << name;
        EXPECT_FALSE(fs::exists(video)) << c.named;
    }
}

// PATH set for one scope.
class PathFor {
public:
    // The old value is copied into a string before setenv runs, because the pointer from getenv
    // may not outlive the change. An unset PATH is saved as empty. The change applies to the whole
    // process and to the programs it starts.
    explicit PathFor(const std::string& path) : saved_(std::getenv("PATH") ? std::getenv("PATH") : "") {
        ::setenv("PATH", path.c_str(), 1);
    }
    // Restores PATH however the scope is left, including the early return of a failed ASSERT.
    ~PathFor() { ::setenv("PATH", saved_.c_str(), 1); }

private:
    std::string saved_;
};

TEST_F(Render, WithoutAWorkingFfmpegNoVideoIsLeft) {
    const fs::path video = root / "out.mp4";
    const fs::path bin = root / "bin";
    fs::create_directories(bin);
    {
        // The bin directory is still empty, so with PATH pointing there neither tool can be found.
        const PathFor nothing(bin.string());
        const Result r = render({"--seconds", "0.5", "--width", "32", "--height", "32", "--video", video.string()});
        EXPECT_EQ(r.code, RenderCommand::kBadUsage);
        EXPECT_NE(r.err.find("--video needs ffmpeg and ffprobe, which are not on PATH"), std::string::npos) << r.err;
    }
    // An ffmpeg that gives up at once: the render fails and removes its temporary.
    std::ofstream(bin / "ffmpeg") << "#!/bin/sh\nexit 3\n";
    // Both tools have to be found for the render to get past the check above, so the real ffprobe
    // is linked in beside the fake ffmpeg.
    fs::create_symlink("/usr/bin/ffprobe", bin / "ffprobe");
    // A file written through a stream isn't executable, so the script needs the permission before
    // it can be started. Its interpreter is named by full path and works with the narrowed PATH.
    fs::permissions(bin / "ffmpeg", fs::perms::owner_all);
    {
        const PathFor broken(bin.string());
        const Result r = render({"--seconds", "2", "--width", "32", "--height", "32", "--quiet", "--frames",
                                 (root / "frames").string(), "--video", video.string()});
        // The code differs from the first part: missing tools are a usage error, an encoder that
        // dies is a failed render.
        EXPECT_EQ(r.code, RenderCommand::kFailed);
        EXPECT_NE(r.err.find("ffmpeg"), std::string::npos) << r.err;
    }
    EXPECT_EQ(namesIn(root), (std::vector<std::string>{"bin", "frames"}));
    // The frames directory was made but must be empty: when the video fails, the PNG files asked
    // for in the same run are not left either.
    EXPECT_TRUE(namesIn(root / "frames").empty());
}

}  // namespace
}  // namespace lanesplit
