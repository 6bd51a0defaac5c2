#include "app/RenderCommand.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>

#include "app/CommandText.h"
#include "app/FdOutput.h"
#include "app/ProgramVersion.h"
#include "app/RenderOutput.h"
#include "app/ReplayFile.h"
#include "app/ReplayInput.h"
#include "app/RideCommand.h"
#include "app/RideOptions.h"
#include "app/RidePreparation.h"
#include "app/RideSummary.h"
#include "app/StateHash.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavWriter.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/HeadlessContext.h"
#include "platform/render/gl/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t stopRequested = 0;

constexpr const char* kName = "lanesplit render";
constexpr int kMinSize = 16;    // pixels
constexpr int kMaxSize = 7680;  // pixels

int badUsage(std::ostream& err, const std::string& message) {
    err << kName << ": " << message << " (try 'lanesplit render --help')\n";
    return RenderCommand::kBadUsage;
}

int failed(std::ostream& err, const RidePreparation::Failure& failure) {
    if (failure.kind == RidePreparation::Failure::Kind::badUsage) return badUsage(err, failure.message);
    err << kName << ": " << failure.message << "\n";
    return failure.kind == RidePreparation::Failure::Kind::failed ? RenderCommand::kFailed : RenderCommand::kBadUsage;
}

struct RenderOptions {
    int width = 1280;
    int height = 720;
    std::string camera;
    std::string framesDirectory;
    std::string videoFile;
    bool fpsGiven = false;
    bool replay = false;
    bool sizeGiven = false;
    std::vector<std::string> rideArgs;
};

// Takes the render's own options out of the arguments and leaves the ride's for RideOptions.
std::optional<RenderOptions> parse(const std::vector<std::string>& args, std::string& error) {
    RenderOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value = CommandText::splitInlineValue(name);
        const bool ours =
            name == "--width" || name == "--height" || name == "--camera" || name == "--frames" || name == "--video";
        if (!ours) {
            if (name == "--fps") options.fpsGiven = true;
            if (name == "--replay") options.replay = true;
            if (name == "--record") {
                error = "--record belongs to 'lanesplit ride'; record the ride there and render it with --replay";
                return std::nullopt;
            }
            if (name == "--telemetry" || name == "--traffic") {
                error = name + " belongs to 'lanesplit ride'; render the ride and write its CSV there";
                return std::nullopt;
            }
            options.rideArgs.push_back(args[i]);
            continue;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        if (name == "--width" || name == "--height") {
            double number = 0.0;
            if (!CommandText::parseNumber(*value, number) || number != std::floor(number) || number < kMinSize ||
                number > kMaxSize) {
                error = name + " wants a whole number of pixels from " + std::to_string(kMinSize) + " to " +
                        std::to_string(kMaxSize) + ", got " + CommandText::quoted(*value);
                return std::nullopt;
            }
            (name == "--width" ? options.width : options.height) = static_cast<int>(number);
            options.sizeGiven = true;
        } else if (value->empty()) {
            error = name + " needs a non-empty value";
            return std::nullopt;
        } else if (name == "--camera") {
            options.camera = *value;
        } else if (name == "--frames") {
            options.framesDirectory = *value;
        } else {
            options.videoFile = *value;
        }
    }
    return options;
}

std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

}  // namespace

void RenderCommand::requestStop() { stopRequested = 1; }

std::string RenderCommand::help() {
    return "usage: lanesplit render [options] (--frames DIR | --video FILE.mp4 | both)\n"
           "\n"
           "Rides a scene headless as 'lanesplit ride' does and draws every frame through a camera with\n"
           "OpenGL (EGL without a display; Mesa's software renderer where there is no GPU).\n"
           "\n"
           "options (with the ride's --scene, --seconds, --seed, --input, --touch, --ads, --consent,\n"
           "--audio FILE (the ride's sound as a WAV, and in the video), --quiet):\n"
           "  --width W         picture width in pixels, 16 to 7680 (default 1280)\n"
           "  --height H        picture height in pixels, 16 to 7680 (default 720)\n"
           "  --fps F           frames per second of game time, 10 to 1000 (default 30)\n"
           "  --camera NAME     the object whose camera to draw through (default: the enabled camera\n"
           "                    tagged MainCamera, else the one with the highest depth, frame by\n"
           "                    frame); an unknown name lists them\n"
           "  --frames DIR      write frame_00001.png, frame_00002.png ... into DIR (made if missing;\n"
           "                    existing frames of those names are replaced once all are drawn)\n"
           "  --video FILE      write an H.264 MP4 through ffmpeg (found on PATH); width and height\n"
           "                    must then be even\n"
           "  --replay FILE     draw a replay file (from 'lanesplit play --record' or 'lanesplit ride\n"
           "                    --record') with its scene, seed, rider and frames; the pictures default\n"
           "                    to its screen's size, the video's rate to its frames over their real time\n"
           "  --help, -h        show this help\n"
           "Outputs are written under temporary names and renamed once every frame is drawn, so a\n"
           "failed or stopped render leaves nothing named as finished. The same ride gives the same\n"
           "pictures, byte for byte.\n"
           "\n"
           "Summary on stdout: scene, frames, width, height, camera, simulated_s, wall_s, frames_per_s,\n"
           "state_hash (a hash of the world after the last frame; a replay whose hash differs from its\n"
           "recording's exits 1).\n"
           "Exit codes: 0 done, 2 bad usage or input (an unknown camera, an unwritable output, no\n"
           "ffmpeg for --video), 1 anything else.\n";
}

int RenderCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<RenderOptions> parsedRender = parse(args, error);
    if (!parsedRender) return badUsage(err, error);
    RenderOptions& render = *parsedRender;
    if (!render.fpsGiven && !render.replay) {
        render.rideArgs.push_back("--fps");
        render.rideArgs.push_back(format("%g", kDefaultFps));
    }
    std::optional<RideOptions> parsed = RideOptions::parse(render.rideArgs, error);
    if (!parsed) return badUsage(err, error);
    // A replay decides the scene, seed, rider, screen and frames.
    std::optional<ReplayFile> replay;
    if (!parsed->replayPath.empty()) {
        replay = ReplayFile::load(parsed->replayPath, ProgramVersion::text(), error);
        if (!replay) {
            err << kName << ": " << error << "\n";
            return kBadUsage;
        }
        ReplayInput::applyTo(*replay, parsed->replayPath, *parsed);
        double seconds = 0.0;
        for (const ReplayFile::Frame& frame : replay->frames) seconds += frame.delta;
        // The video's rate: the frames over the real time they were played in.
        if (seconds > 0.0) {
            parsed->fps = std::clamp(static_cast<double>(replay->frames.size()) / seconds, RideOptions::kMinFps,
                                     RideOptions::kMaxFps);
        }
        if (!render.sizeGiven) {
            render.width = replay->screenWidth;
            render.height = replay->screenHeight;
        }
    }
    const RideOptions& options = *parsed;
    if (options.help) {
        out << help();
        out.flush();
        return out ? kDone : kFailed;
    }
    if (render.framesDirectory.empty() && render.videoFile.empty()) {
        return badUsage(err, "nothing to write: give --frames DIR, --video FILE.mp4 or both");
    }
    std::string ffmpeg;
    if (!render.videoFile.empty()) {
        if (render.width % 2 != 0 || render.height % 2 != 0) {
            return badUsage(err, "--video needs an even width and height, got " + std::to_string(render.width) + "x" +
                                     std::to_string(render.height));
        }
        ffmpeg = RenderOutput::findFfmpeg();
        if (ffmpeg.empty()) {
            err << kName << ": --video needs ffmpeg, which is not on PATH (install the ffmpeg package)\n";
            return kBadUsage;
        }
    }

    RidePreparation ride;
    if (const auto failure = ride.readInputs(options)) return failed(err, *failure);
    if (const auto failure = ride.startEngine(options)) return failed(err, *failure);
    Engine& engine = ride.engine();
    // The GUI lays itself out for the picture (for a replay: for the screen it was recorded on).
    engine.service<Gui>().setScreenSize(replay ? replay->screenWidth : render.width,
                                        replay ? replay->screenHeight : render.height);
    if (const auto failure = ride.loadScene(options)) return failed(err, *failure);
    if (replay) ReplayInput::prepare(engine);
    if (const auto failure = ride.placeInputs(options)) return failed(err, *failure);

    Ref<Camera> chosen;
    if (!render.camera.empty()) {
        std::string names;
        for (Camera* camera : Renderer::cameras(engine.scene())) {
            if (camera->gameObject().name() == render.camera) chosen = camera;
            names += (names.empty() ? "" : ", ") + CommandText::quoted(camera->gameObject().name());
        }
        if (!chosen) {
            return badUsage(err, "scene '" + options.scene + "' has no camera " + CommandText::quoted(render.camera) +
                                     " (its cameras: " + (names.empty() ? "none" : names) + ")");
        }
    }

    RenderOutput output;
    if (!render.framesDirectory.empty() && !output.openFrames(render.framesDirectory, error)) {
        err << kName << ": " << error << "\n";
        return kBadUsage;
    }
    std::unique_ptr<HeadlessContext> context = HeadlessContext::create(render.width, render.height, error);
    if (!context) {
        err << kName << ": no OpenGL: " << error << "\n";
        return kFailed;
    }
    Renderer renderer{RendererSettings{}};
    if (!render.videoFile.empty()) {
        // A write into a pipe ffmpeg has left fails with its error instead of ending the program.
        std::signal(SIGPIPE, SIG_IGN);
        if (!output.openVideo(render.videoFile, ffmpeg, render.width, render.height, options.fps, error)) {
            err << kName << ": " << error << "\n";
            return kBadUsage;
        }
    }

    WavWriter audioFile;
    if (!options.audioPath.empty()) {
        if (!audioFile.open(options.audioPath, error) || !engine.service<AudioSystem>().setSink(&audioFile, error)) {
            err << kName << ": cannot write " << options.audioPath << ": " << error << "\n";
            return kFailed;
        }
    }

    // A played window's replay rides with the scene's own inputs, fed the recorded keys.
    if (!replay || replay->source == ReplayFile::Source::ride) ride.startScriptedRider();
    std::optional<ReplayInput> replayInput;
    if (replay) replayInput.emplace(*replay);

    const long long frames = replay ? static_cast<long long>(replay->frames.size())
                                    : std::max(1LL, std::llround(options.seconds * options.fps));
    const float frameDelta = static_cast<float>(1.0 / options.fps);
    std::vector<std::uint8_t> pixels;
    const Clock::time_point start = Clock::now();
    double nextProgress = 1.0;
    std::string cameraName;
    for (long long frame = 0; frame < frames; ++frame) {
        if (replay) {
            if (!replayInput->feed(engine, static_cast<std::size_t>(frame), error)) {
                err << kName << ": " << error << "\n";
                return kBadUsage;
            }
            engine.runFrame(replay->frames[static_cast<std::size_t>(frame)].delta);
        } else {
            engine.runFrame(frameDelta);
        }
        const Camera* camera = render.camera.empty() ? Renderer::mainCamera(engine.scene()) : chosen.get();
        if (camera && cameraName.empty()) cameraName = camera->gameObject().name();
        context->bind();
        renderer.draw(engine, camera, render.width, render.height);
        context->readPixels(pixels);
        if (!output.add(render.width, render.height, pixels, error)) {
            err << kName << ": " << error << "\n";
            return kFailed;
        }
        if (audioFile.failed()) {
            err << kName << ": cannot write " << options.audioPath << ": " << audioFile.reason() << "\n";
            return kFailed;
        }
        if (stopRequested) {
            stopRequested = 0;
            audioFile.abandon();
            err << kName << ": stopped after frame " << frame + 1 << " of " << frames << "; nothing written\n";
            return kFailed;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        if (!options.quiet && wall >= nextProgress) {
            nextProgress += 1.0;
            err << kName << ": frame " << (frame + 1) << " of " << frames << "\n";
        }
    }
    if (replay && !replayInput->feed(engine, replay->frames.size(), error)) {
        err << kName << ": " << error << "\n";
        return kBadUsage;
    }
    const std::uint64_t stateHash = StateHash::of(engine);
    if (audioFile.isOpen()) {
        if (!audioFile.commit(error)) {
            err << kName << ": cannot write " << options.audioPath << ": " << error << "\n";
            return kFailed;
        }
    }
    // The video takes the ride's sound when there is one.
    if (!output.finish(options.audioPath, error)) {
        err << kName << ": " << error << "\n";
        return kFailed;
    }
    if (!renderer.problem().empty()) err << kName << ": warning: " << renderer.problem() << "\n";
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    RideSummary summary;
    summary.add("scene", options.scene);
    summary.add("frames", static_cast<long long>(output.framesWritten()));
    summary.add("width", static_cast<long long>(render.width));
    summary.add("height", static_cast<long long>(render.height));
    summary.add("camera", cameraName.empty() ? std::string("none") : cameraName);
    summary.add("simulated_s", engine.time().frameTime(), 3);
    summary.add("wall_s", wall, 3);
    summary.add("frames_per_s", wall > 0.0 ? static_cast<double>(output.framesWritten()) / wall : 0.0, 1);
    summary.add("state_hash", StateHash::hex(stateHash));
    summary.print(out);
    out.flush();
    if (!out) {
        err << kName << ": cannot write the summary: " << FdOutput::reason(out) << "\n";
        return kFailed;
    }
    if (replay && stateHash != replay->stateHash) {
        err << kName << ": the replay ends in state " << StateHash::hex(stateHash) << ", the recording ended in "
            << StateHash::hex(replay->stateHash) << ": the ride took another course\n";
        return kFailed;
    }
    return kDone;
}

}  // namespace lanesplit
