/*
 * Rides a scene headless and turns each engine step into one picture for PNG files, a video or
 * both. run reads the arguments in two passes, first the render's own and then the ride's, and
 * lets a replay override scene, rate and size. It settles outputs, engine, camera, GL context,
 * ffmpeg and sound before the first step. The frame loop then steps, draws, reads back the pixels
 * and hands them to RenderOutput. Files are written under temporary names held by the OutputGuard,
 * so a return before commit leaves no finished picture or video.
 */
#include "app/RenderCommand.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>

#include "app/CommandText.h"
#include "app/FdOutput.h"
#include "app/OutputGuard.h"
#include "app/ProgramVersion.h"
#include "app/RenderOptions.h"
#include "app/RenderOutput.h"
#include "app/ReplayFile.h"
#include "app/ReplayInput.h"
#include "app/ReplayRun.h"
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

// Set from requestStop, possibly inside a signal handler, which is why it has this type. The frame
// loop polls it once per frame, so a request that comes during setup takes effect after the first
// frame.
volatile std::sig_atomic_t stopRequested = 0;

constexpr const char* kName = "lanesplit render";

// Returns the exit code so that a caller can print and leave in one statement.
int badUsage(std::ostream& err, const std::string& message) {
    err << kName << ": " << message << " (try 'lanesplit render --help')\n";
    return RenderCommand::kBadUsage;
}

// Kind::badUsage gets the hint to --help and exit code 2, Kind::failed gets exit code 1, and
// another kind still exits 2 but without the hint.
int failed(std::ostream& err, const RidePreparation::Failure& failure) {
    if (failure.kind == RidePreparation::Failure::Kind::badUsage) return badUsage(err, failure.message);
    err << kName << ": " << failure.message << "\n";
    return failure.kind == RidePreparation::Failure::Kind::failed ? RenderCommand::kFailed : RenderCommand::kBadUsage;
}

// The pattern must take exactly one double. Text beyond 63 characters is cut by snprintf; "%g"
// with 30.0 gives "30".
std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

}  // namespace

void RenderCommand::requestStop() { stopRequested = 1; }

// The limits and defaults in this text are typed by hand: 16, 7680, 1280 and 720 must follow
// RenderOptions, and 30 must follow kDefaultFps.
std::string RenderCommand::help() {
    return "usage: lanesplit render [options] (--frames DIR | --video FILE.mp4 | both)\n"
           "\n"
           "Rides a scene headless as 'lanesplit ride' does and draws every frame through a camera with\n"
           "OpenGL (EGL without a display; Mesa's software renderer where there is no GPU).\n"
           "\n"
           "options (with the ride's --scene, --scene-file, --seconds, --seed, --input, --touch, --ads,\n"
           "--consent,\n"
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
           "                    must then be even; ffprobe checks it\n"
           "  --replay FILE     draw a replay file (from 'lanesplit play --record' or 'lanesplit ride\n"
           "                    --record') with its scene, seed, rider and frames; the pictures default\n"
           "                    to its screen's size, the video's rate to its frames over their real time\n"
           "  --help, -h        show this help\n"
           "Outputs are checked before the first frame (none may name an input or another output, by\n"
           "any spelling or link; the video must be a regular file), written under temporary names and\n"
           "renamed together once every frame is drawn and the video checked (ffmpeg's exit status,\n"
           "and ffprobe reading it with the length of the frames), so a failed or stopped render leaves\n"
           "nothing named as finished. The same ride gives the same pictures, byte for byte.\n"
           "\n"
           "Summary on stdout: scene, frames, width, height, camera, simulated_s, wall_s, frames_per_s,\n"
           "wrote (the files put in place), state_hash (a hash of the world after the last frame; a\n"
           "replay whose hash differs from its recording's exits 1).\n"
           "Exit codes: 0 done, 2 bad usage or input (an unknown camera, an unwritable output, no\n"
           "ffmpeg for --video), 1 anything else.\n";
}

// Returns one of the three exit codes. Early returns lean on destructors for the cleanup, so the
// order in which the locals are declared matters.
int RenderCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    std::optional<RenderOptions> parsedRender = RenderOptions::parse(args, error);
    if (!parsedRender) return badUsage(err, error);
    RenderOptions& render = *parsedRender;
    // The default goes in as if typed, so RideOptions handles it like a given rate. A replay gets
    // no default because its rate is worked out from its frames below.
    if (!render.fpsGiven && !render.replay) {
        render.rideArgs.push_back("--fps");
        render.rideArgs.push_back(format("%g", kDefaultFps));
    }
    // The render's parser passes on what it does not know, so those arguments are judged here.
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
            // 600 frames played in 10 s give 60 frames per second. The clamp keeps a very short or
            // very slow recording within the ride's limits, and a total of zero seconds leaves the
            // parsed rate alone.
            parsed->fps = std::clamp(static_cast<double>(replay->frames.size()) / seconds, RideOptions::kMinFps,
                                     RideOptions::kMaxFps);
        }
        // Either --width or --height turns this off for both: with --width 640 alone the height
        // stays at 720, whatever the replay's screen was.
        if (!render.sizeGiven) {
            render.width = replay->screenWidth;
            render.height = replay->screenHeight;
        }
    }
    RideOptions options = *parsed;
    // Answered before the check for outputs, so --help needs no --frames or --video. The flush
    // brings a failed write to light before the stream is tested.
    if (options.help) {
        out << help();
        out.flush();
        if (out) return kDone;
        err << kName << ": cannot write the help: " << FdOutput::reason(out) << "\n";
        return kFailed;
    }
    if (render.framesDirectory.empty() && render.videoFile.empty()) {
        return badUsage(err, "nothing to write: give --frames DIR, --video FILE.mp4 or both");
    }
    std::string ffmpeg;
    std::string ffprobe;
    if (!render.videoFile.empty()) {
        // The video is encoded as yuv420p, which stores colour at half the width and height, so
        // odd sizes cannot be encoded. This also applies to a size taken from a replay's screen.
        if (render.width % 2 != 0 || render.height % 2 != 0) {
            return badUsage(err, "--video needs an even width and height, got " + std::to_string(render.width) + "x" +
                                     std::to_string(render.height));
        }
        // Full paths are needed because RenderOutput starts the programs with execv, which does
        // not search PATH.
        ffmpeg = RenderOutput::findProgram("ffmpeg");
        ffprobe = RenderOutput::findProgram("ffprobe");
        if (ffmpeg.empty() || ffprobe.empty()) {
            err << kName << ": --video needs ffmpeg and ffprobe, which are not on PATH (install the ffmpeg package)\n";
            return kBadUsage;
        }
    }

    // Every output against every input and every other output, before any work.
    const long long frames = replay ? static_cast<long long>(replay->frames.size())
                                    : std::max(1LL, std::llround(options.seconds * options.fps));
    OutputGuard guard;
    guard.input("--input", options.inputPath);
    guard.input("--touch", options.touchPath);
    guard.input("--ads", options.adsPath);
    guard.input("--replay", options.replayPath);
    guard.input("--scene-file", options.sceneFile);
    // Prefix, digits and suffix must match the "frame_%05d.png" that RenderOutput::add writes. The
    // returned index names the output in later guard calls; below, a negative one counts as an
    // output that was not asked for.
    const int framesOutput = guard.outputSeries("--frames", render.framesDirectory, "frame_", 5, ".png", frames);
    const int videoOutput = guard.output("--video", render.videoFile, OutputGuard::Target::regularFile);
    const int audioOutput = guard.output("--audio", options.audioPath);
    if (const auto failure = guard.check()) {
        err << kName << ": " << failure->message << "\n";
        return kBadUsage;
    }
    // RenderOutput::muxAudio gives the finished sound to ffmpeg as an input file, which something
    // like a pipe cannot serve as. Without a video such a target is accepted.
    if (videoOutput >= 0 && audioOutput >= 0 && guard.inPlace(audioOutput)) {
        return badUsage(
            err, "--audio " + options.audioPath + " is not a regular file, and the video's sound is read back from it");
    }

    RidePreparation ride;
    // The steps build on each other: inputs are read, the engine starts, the GUI gets its size,
    // the scene loads, and only then are the inputs placed. The engine reference is taken after
    // startEngine has succeeded.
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
        // The loop runs to the end so that the error can list the names. If several cameras share
        // the wanted name, the last one is drawn through.
        for (Camera* camera : Renderer::cameras(engine.scene())) {
            if (camera->gameObject().name() == render.camera) chosen = camera;
            names += (names.empty() ? "" : ", ") + CommandText::quoted(camera->gameObject().name());
        }
        if (!chosen) {
            return badUsage(err, "scene '" + options.scene + "' has no camera " + CommandText::quoted(render.camera) +
                                     " (its cameras: " + (names.empty() ? "none" : names) + ")");
        }
    }

    // Declared after guard and so destroyed before it: on an early return ffmpeg is ended while
    // the guard that owns its temporary file still exists.
    RenderOutput output;
    if (framesOutput >= 0 && !output.openFrames(guard, framesOutput, render.framesDirectory, error)) {
        err << kName << ": " << error << "\n";
        return kBadUsage;
    }
    std::unique_ptr<HeadlessContext> context = HeadlessContext::create(render.width, render.height, error);
    if (!context) {
        err << kName << ": no OpenGL: " << error << "\n";
        return kFailed;
    }
    // Declared after the context, so it is destroyed while the context still exists.
    Renderer renderer{RendererSettings{}};
    if (!render.videoFile.empty()) {
        // A write into a pipe ffmpeg has left fails with its error instead of ending the program.
        std::signal(SIGPIPE, SIG_IGN);
        // Starts ffmpeg with a fixed picture size and rate, so each later frame must be exactly
        // width x height x 3 bytes. Coming after the camera and OpenGL checks, it starts no child
        // process when those fail.
        if (!output.openVideo(guard, videoOutput, render.videoFile, ffmpeg, ffprobe, render.width, render.height,
                              options.fps, error)) {
            err << kName << ": " << error << "\n";
            return kBadUsage;
        }
    }

    WavWriter audioFile;
    if (!options.audioPath.empty()) {
        // The sink is set before the first step, or the opening sound would be missing from the
        // file. The engine gets a pointer to this local, which therefore has to outlive the frame
        // loop.
        if (!audioFile.open(guard.target(audioOutput), error) ||
            !engine.service<AudioSystem>().setSink(&audioFile, error)) {
            err << kName << ": cannot write " << options.audioPath << ": " << error << "\n";
            return kFailed;
        }
    }

    // A played window's replay rides with the scene's own inputs, fed the recorded keys.
    if (!replay || replay->source == ReplayFile::Source::ride) ride.startScriptedRider();
    std::optional<ReplayRun> replayRun;
    if (replay) replayRun.emplace(*replay, engine);

    // Game time advances by a fixed step, 1/30 s at 30 frames per second, however long the drawing
    // takes. A replay does not use this value.
    const float frameDelta = static_cast<float>(1.0 / options.fps);
    std::vector<std::uint8_t> pixels;
    // Taken after the setup, so wall_s covers the frames and the finishing of the files but not
    // the scene's loading.
    const Clock::time_point start = Clock::now();
    double nextProgress = 1.0;
    std::string cameraName;
    // The count was fixed before the guard's check: 2.5 s at 30 frames per second gives 75, while
    // 0.01 s rounds to 0 and is raised to 1. A replay uses its recorded number of frames.
    for (long long frame = 0; frame < frames; ++frame) {
        if (replay) {
            if (!replayRun->runFrame(static_cast<std::size_t>(frame), error)) {
                err << kName << ": " << error << "\n";
                return kBadUsage;
            }
        } else {
            engine.runFrame(frameDelta);
        }
        // Without --camera the choice is made anew after each step, so the picture follows a ride
        // that switches cameras.
        const Camera* camera = render.camera.empty() ? Renderer::mainCamera(engine.scene()) : chosen.get();
        // The summary names the first camera found, even if later frames use another. With no
        // camera the frame is still drawn and added, which keeps the video's length right.
        if (camera && cameraName.empty()) cameraName = camera->gameObject().name();
        context->bind();
        renderer.draw(engine, camera, render.width, render.height);
        context->readPixels(pixels);
        if (!output.add(render.width, render.height, pixels, error)) {
            err << kName << ": " << error << "\n";
            return kFailed;
        }
        // The sound is written through the sink while the engine steps, and runFrame returns no
        // error for it, so a failed write is looked for here.
        if (audioFile.failed()) {
            err << kName << ": cannot write " << options.audioPath << ": " << audioFile.reason() << "\n";
            return kFailed;
        }
        // Tested after the frame was added, so the reported number is exact. Clearing the flag
        // lets a later run in the same process start afresh.
        if (stopRequested) {
            stopRequested = 0;
            audioFile.abandon();
            err << kName << ": stopped after frame " << frame + 1 << " of " << frames << "; nothing written\n";
            return kFailed;
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        // The mark moves on by one second, not to the present time: after a first frame of 3.5 s
        // the next two frames print as well, until the mark reaches 4.
        if (!options.quiet && wall >= nextProgress) {
            nextProgress += 1.0;
            err << kName << ": frame " << (frame + 1) << " of " << frames << "\n";
        }
    }
    // Runs before the outputs are finished, so a replay that fails here puts no pictures or video
    // in place.
    if (replayRun && !replayRun->finish(error)) {
        err << kName << ": " << error << "\n";
        return kBadUsage;
    }
    const std::uint64_t stateHash = StateHash::of(engine);
    // Every output finished and checked first, then all put in place together.
    if (audioFile.isOpen()) {
        // The sound has to be complete before output.finish, which may mix it into the video.
        if (!audioFile.finish(error)) {
            err << kName << ": cannot write " << options.audioPath << ": " << error << "\n";
            return kFailed;
        }
    }
    // The video takes the ride's sound when there is one, from the finished temporary.
    if (!output.finish(audioOutput >= 0 ? audioFile.file().temporary() : "", error)) {
        err << kName << ": " << error << "\n";
        return kFailed;
    }
    if (audioOutput >= 0) guard.stage(audioOutput, audioFile.file());
    // RenderOutput::finish has staged the video and the frames and the line above the sound, so
    // this one call puts them under their final names.
    if (!guard.commit(error)) {
        err << kName << ": " << error << "\n";
        return kFailed;
    }
    // A renderer problem is only a warning: the files stay and the exit code does not change.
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
    summary.add("wrote", guard.writtenList());
    summary.add("state_hash", StateHash::hex(stateHash));
    summary.print(out);
    // The files are already in place here, so a broken stdout changes the exit code but does not
    // take them back.
    out.flush();
    if (!out) {
        err << kName << ": cannot write the summary: " << FdOutput::reason(out) << "\n";
        return kFailed;
    }
    // Compared last, so a replay that took another course still leaves its pictures and summary to
    // look at, but exits with 1.
    if (replay && stateHash != replay->stateHash) {
        err << kName << ": the replay ends in state " << StateHash::hex(stateHash) << ", the recording ended in "
            << StateHash::hex(replay->stateHash) << ": the ride took another course\n";
        return kFailed;
    }
    return kDone;
}

}  // namespace lanesplit
