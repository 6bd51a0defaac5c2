/*
 * Carries one ride or replay from the command line's arguments to an exit code. run parses the
 * options, checks the outputs against the inputs, prepares the engine and scene, attaches the
 * recorders and steps the frames; then it hashes the world, finishes the output files, commits
 * them together and prints the summary. The order matters: options are settled before the guard
 * sees the paths, the scene is loaded before vehicles and traffic are looked up, and an output is
 * staged only after it has finished. requestStop talks to the frame loop through one flag, read
 * after each frame.
 */
#include "app/RideCommand.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>

#include "app/CarRecorder.h"
#include "app/CommandText.h"
#include "app/DriveRecorder.h"
#include "app/FdOutput.h"
#include "app/InputFile.h"
#include "app/OutputGuard.h"
#include "app/PedalRideTally.h"
#include "app/ProgramVersion.h"
#include "app/ReplacingFile.h"
#include "app/ReplayFile.h"
#include "app/ReplayInput.h"
#include "app/ReplayRecorder.h"
#include "app/ReplayRun.h"
#include "app/RideAds.h"
#include "app/RideOptions.h"
#include "app/RidePreparation.h"
#include "app/RideRecorder.h"
#include "app/RideSummary.h"
#include "app/RideSummaryExtras.h"
#include "app/RideSummaryKeys.h"
#include "app/RiderInputScript.h"
#include "app/StateHash.h"
#include "app/TelemetryColumns.h"
#include "app/TouchScript.h"
#include "app/TrafficRecorder.h"
#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavWriter.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/RaceDirector.h"
#include "platform/outside/TrafficCarDrive.h"
#include "platform/scene/MissingReference.h"
#include "traffic/ESSpawnManager.h"

namespace lanesplit {

namespace {

using Clock = std::chrono::steady_clock;

// volatile sig_atomic_t is the type the standard lets a signal handler write, so requestStop can
// be called from one.
volatile std::sig_atomic_t stopRequested = 0;

constexpr const char* kName = "lanesplit ride";

// The steady clock does not jump when the system time is set, so progress and wall time cannot run
// backwards.
double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The pattern must take exactly one double. snprintf cuts the text at 63 characters, so this suits
// short numbers: "%.1f" with 12.34 gives 12.3.
std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

// Hands back the exit code along with printing, so a caller can report and leave in one return
// statement.
int badUsage(std::ostream& err, const std::string& message) {
    err << kName << ": " << message << " (try 'lanesplit ride --help')\n";
    return RideCommand::kBadUsage;
}

// Three outcomes: kind badUsage prints the message with the hint about --help, kind failed prints
// it bare and returns kFailed, and any other kind prints it bare but still returns kBadUsage,
// since the arguments were fine and something they name was not.
int failed(std::ostream& err, const RidePreparation::Failure& failure) {
    if (failure.kind == RidePreparation::Failure::Kind::badUsage) return badUsage(err, failure.message);
    err << kName << ": " << failure.message << "\n";
    return failure.kind == RidePreparation::Failure::Kind::failed ? RideCommand::kFailed : RideCommand::kBadUsage;
}

// The rider input fields, grouped by what they take, from the parser's own table.
std::string riderInputFields() {
    std::string axes;
    std::string flags;
    for (const RiderInputScript::Field& field : RiderInputScript::fields()) {
        // The reference picks which of the two lists this name joins, so the table's order is kept
        // within each group. The comma goes in front of every name but the first: a, then b, gives
        // "a, b".
        std::string& list = field.flag ? flags : axes;
        if (!list.empty()) list += ", ";
        list += field.name;
    }
    return "  " + axes + ": numbers from " + format("%g", controlHub::kAxisMin) + " to " +
           format("%g", controlHub::kAxisMax) + "\n  " + flags + ": true or false\n";
}

// Writes `text` to `out` and checks it arrived; false after telling `err` why not.
bool writeChecked(std::ostream& out, std::ostream& err, const std::string& text, const char* what) {
    out << text;
    // Buffered text may not meet an error until it is pushed out, so the stream is tested after
    // the flush and not straight after the write.
    out.flush();
    if (out) return true;
    err << kName << ": cannot write " << what << ": " << FdOutput::reason(out) << "\n";
    return false;
}

// The player's bike on the outside motorbike drive: the race director's player's, else the
// scene's first; none in a scene without one.
MotorbikeDrive* playerDrive(Engine& engine) {
    // Each missing link falls through to the scene search: no director, a director without a
    // player, or a player without the drive component. The result may therefore be null, and
    // callers must test it.
    if (const RaceDirector* director = RaceDirector::instance(engine)) {
        if (const GameObject* player = director->player.get()) {
            if (MotorbikeDrive* drive = player->getComponent<MotorbikeDrive>()) return drive;
        }
    }
    return engine.scene().findObjectOfType<MotorbikeDrive>();
}

}  // namespace

// Does nothing but store the flag, which keeps it fit for a signal handler; the stopping itself,
// with its messages and file handling, happens in the frame loop of run.
void RideCommand::requestStop() { stopRequested = 1; }

// Size limits, axis ranges, input fields, columns and summary keys are asked of the classes that
// own them, so they follow the code. The option list with its defaults and ranges, the examples
// and the exit codes are literal text and have to be edited by hand when the behaviour changes.
std::string RideCommand::help() {
    return std::string(
               "usage: lanesplit ride [options]\n"
               "\n"
               "Runs a scene headless at a fixed frame rate and prints a summary of the ride.\n"
               "\n"
               "options:\n"
               "  --scene NAME      scene to run (default proving-ground; 'lanesplit scenes' lists them)\n"
               "  --scene-file FILE a scene file ('lanesplit save-scene') to run in place of --scene, with\n"
               "                    the file's ride; it stands in for the built-in scene of its name\n"
               "  --seconds S       seconds of game time to simulate, above 0 and at most 86400 (default 60)\n"
               "  --fps F           frames per second, 10 to 1000 (default 60); physics steps every 0.02 s\n"
               "  --seed N          random seed, a whole number from 0 to 4294967295 (default 1)\n"
               "  --input FILE      rider input file (default: the scene's programme, then a road rider that\n"
               "                    rides the scene's road for as long as the ride lasts; the programme on the\n"
               "                    proving ground accelerates through the gears, corners both ways, wheelies,\n"
               "                    stoppies, skids the rear, reverses, rides into the wall and restarts; on the\n"
               "                    highway: a wheelie and a stoppie on the hard shoulder; on the street: up\n"
               "                    through the gears into third, braked to about 80 km/h into the road-works\n"
               "                    wall, and into it again after each reset; on the test track: a lap of the car)\n"
               "  --telemetry FILE  write a CSV row per physics step to FILE; FILE is replaced only once\n"
               "                    the ride is done and every row is written; never an input or another output\n"
               "  --traffic FILE    write a CSV row per active traffic car per physics step to FILE (columns\n"
               "                    time,car,x,y,z,speed,target_node,braking: game time; the car's index in\n"
               "                    the spawn pool; its world position; its speed in the driver's unit, m/s x\n"
               "                    3.6128316; its target node as chain/node; braking 0/1), replaced like\n"
               "                    --telemetry; needs a scene with traffic\n"
               "  --audio FILE      write the ride's sound to FILE, a WAV (16-bit stereo, 48 kHz) as heard\n"
               "                    from the scene's camera, one frame's real time of sound per frame;\n"
               "                    replaced like --telemetry\n"
               "  --ads FILE        the simulated ads SDK's script (default: every ad fills after a short\n"
               "                    latency, nobody clicks); one setting a line, see below\n"
               "  --touch FILE      touch file: timed presses of the scene's on-screen buttons, see below\n"
               "  --consent 0|1     the stored ad consent the ride starts with (1 asks for non-personalised\n"
               "                    ads); the ride keeps its preferences in a temporary file of its own\n"
               "  --record FILE     write the ride as a replay file (its scene, seed, rider input, touch file,\n"
               "                    ads script, consent and frames), replaced like --telemetry\n"
               "  --replay FILE     run a replay file from 'lanesplit play --record' or 'ride --record'\n"
               "                    instead: the scene, seed, rider and frames are the file's\n"
               "  --quiet           no progress line on stderr (one a second once a ride has run a second)\n"
               "  --help, -h        show this help\n"
               "A value may also follow '=' (--seconds=5). Numbers are plain decimals: 60, 0.5, 1e3.\n"
               "\n"
               "Rider input file: one instruction per line, 'TIME FIELD=VALUE [FIELD=VALUE ...]', TIME in\n"
               "seconds of game time (never decreasing), FIELD a field of the rider input record controlHub:\n") +
           riderInputFields() +
           "A value holds until changed; '#' starts a comment; blank lines are fine; lines end at LF, CR\n"
           "or CR LF and hold at most " +
           std::to_string(RiderInputScript::kMaxLineBytes) + " bytes, the file at most " +
           std::to_string(RiderInputScript::kMaxScriptBytes) +
           " bytes. Example:\n"
           "  0    Vertical=0.9          # throttle\n"
           "  4.5  Vertical=1 ESPMode=false\n"
           "  6    Vertical=-1 Horizontal=0\n"
           "\n"
           "Pedal park (--scene pedal-park): the same file drives the pedal bike: Vertical pedals\n"
           "(above 0) or brakes (below 0), Horizontal steers, restartBike=true presses F (stand a\n"
           "crashed bike up where it lies) and fullRestartBike=true presses R (restart the park); its\n"
           "built-in ride pedals over the kicker ramp, crashes, stands up on F and restarts on R.\n"
           "\n"
           "Touch file: one instruction per line, 'TIME press TARGET' or 'TIME release TARGET', TIME in\n"
           "seconds of game time (never decreasing), TARGET an on-screen button by its object name (the\n"
           "street's: Gas, Brake, Left, Right, HandBrake, Nitro) or a screen point X,Y in pixels from\n"
           "the top left of an 800 x 600 screen; a target stays pressed until released. '#' starts a\n"
           "comment. Example:\n"
           "  0    press Gas\n"
           "  3    press Right\n"
           "  4    release Right\n"
           "  8    release Gas\n"
           "  8    press Brake\n"
           "\n"
           "Ads script: one setting a line ('#' starts a comment line), KIND banner, interstitial or\n"
           "rewarded, seconds of the SDK's clock:\n"
           "  seed N | init delay S | KIND latency MIN [MAX] | KIND fill SHARE | KIND error CODE\n"
           "  KIND results fill|CODE... (the next loads' outcomes) | KIND close S | KIND click S|never\n"
           "  rewarded reward yes|no\n"
           "\n"
           "Telemetry: a CSV header line, then one row per physics step with these columns:\n" +
           TelemetryColumns::describe() +
           "\n"
           "Summary on stdout, one 'key: value' a line; a key shows only in a scene with\n"
           "what it counts (the bike's keys with a BikeController or the outside motorbike drive, the\n"
           "audio keys with --audio):\n" +
           RideSummaryKeys::describe() +
           "A scene without a BikeController runs without the bike's keys; --input then needs an object\n"
           "\"gameScenario\" with a controlHub, and --telemetry a bike on the outside motorbike drive\n"
           "(the street's). Such a bike's telemetry has these columns:\n" +
           DriveRecorder::describe() +
           "\n"
           "The test track's car (--scene test-track) is on the outside car drive: the rider input\n"
           "record's Vertical is its pedal (throttle above 0; brakes below, and reverse from a stand),\n"
           "Horizontal its steering (right positive) and rearBrakeOn its handbrake; the other fields do\n"
           "nothing there. Its built-in ride drives a lap, taking a nitro on the start straight and\n"
           "crossing the gravel of the back straight. Its telemetry has these columns:\n" +
           CarRecorder::describe() +
           "\n"
           "The summary ends with 'wrote' (the files put in place) when the ride wrote any, then\n"
           "state_hash: a hash of the world after the last frame (every object's pose, every body's\n"
           "velocities, every component's fields), which a replay of the ride repeats; a replay whose hash\n"
           "differs from the one its file ends with exits 1. Every output is checked before the ride: one\n"
           "naming an input or another output (by any spelling or link), or a folder, is refused; a device\n"
           "or pipe is written in place; all outputs are put in place together once complete.\n"
           "\n"
           "Exit codes: 0 done, 2 bad usage, input or replay file (a file of another program version\n"
           "among them) or clashing outputs, 1 anything else (a file or the summary that cannot be written\n"
           "among them).\n";
}

// Returns kDone, kBadUsage or kFailed. Errors, warnings and progress go to err, so that out
// carries nothing but the help or the summary and can be piped. progressInterval is in seconds of
// real time, not of game time.
int RideCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     double progressInterval) {
    std::string error;
    std::optional<RideOptions> parsed = RideOptions::parse(args, error);
    if (!parsed) return badUsage(err, error);
    if (parsed->help) return writeChecked(out, err, help(), "the help") ? kDone : kFailed;
    // A replay decides the scene, seed and rider; its frames and events are fed below.
    std::optional<ReplayFile> replay;
    if (!parsed->replayPath.empty()) {
        replay = ReplayFile::load(parsed->replayPath, ProgramVersion::text(), error);
        if (!replay) {
            err << kName << ": " << error << "\n";
            return kBadUsage;
        }
        // Changes the parsed options themselves, ahead of the text reading, the guard and the copy
        // below, so each later step sees the replay's settings in place of the defaults.
        ReplayInput::applyTo(*replay, parsed->replayPath, *parsed);
    }
    // A recorded ride keeps the texts of the files it was ridden with.
    auto readText = [&](const std::string& path, std::size_t limit, std::optional<std::string>& into) {
        // Counts as success without reading when no recording is asked for, no file was named, or
        // the text is already held. A held text is then used in place of the file, as
        // RideAds::prepare does with adsText, so the ride and its recording work from the same
        // bytes.
        if (parsed->recordPath.empty() || path.empty() || into) return true;
        std::string text;
        bool tooLarge = false;
        if (!InputFile::read(
                path,
                [&](std::string_view chunk) {
                    text.append(chunk);
                    // A text of exactly limit bytes passes. For the ads script the limit is 1 <<
                    // 20, so 1048576 bytes are accepted and 1048577 set tooLarge, which is
                    // reported after the read with a message of its own.
                    tooLarge = text.size() > limit;
                    return !tooLarge;
                },
                error)) {
            err << kName << ": " << error << "\n";
            return false;
        }
        if (tooLarge) {
            err << kName << ": " << path << ": larger than " << limit << " bytes\n";
            return false;
        }
        into = std::move(text);
        return true;
    };
    // The chain stops at the first text that fails; readText has already told err why, so only the
    // exit code is left to give.
    if (!readText(parsed->inputPath, RiderInputScript::kMaxScriptBytes, parsed->inputText) ||
        !readText(parsed->touchPath, TouchScript::kMaxScriptBytes, parsed->touchText) ||
        !readText(parsed->adsPath, RideAds::kMaxScriptBytes, parsed->adsText)) {
        return kBadUsage;
    }
    RideOptions options = *parsed;
    // Every output against every input and every other output, before any work.
    OutputGuard guard;
    guard.input("--input", options.inputPath);
    guard.input("--touch", options.touchPath);
    guard.input("--ads", options.adsPath);
    guard.input("--replay", options.replayPath);
    guard.input("--scene-file", options.sceneFile);
    // The number returned is the guard's handle for this output: target turns it into the path to
    // open, and stage uses it to hand over the finished file. Mixing up two handles would put one
    // output's contents under another's name.
    const int telemetryOutput = guard.output("--telemetry", options.telemetryPath);
    const int trafficOutput = guard.output("--traffic", options.trafficPath);
    const int audioOutput = guard.output("--audio", options.audioPath);
    const int recordOutput = guard.output("--record", options.recordPath, OutputGuard::Target::regularFile);
    // Runs before the engine starts and before any output is opened, so a clash costs no
    // simulation time and touches no file.
    if (const auto failure = guard.check()) {
        if (failure->badUsage) return badUsage(err, failure->message);
        err << kName << ": " << failure->message << "\n";
        return kFailed;
    }

    // Declared ahead of the replay recorder and so destroyed after it, because the recorder's
    // destructor stops listening to the engine's input services. The steps on it go in a fixed
    // order: readInputs, startEngine, loadScene, placeInputs, with engine() asked for only once
    // startEngine has succeeded.
    RidePreparation ride;
    if (const auto failure = ride.readInputs(options)) return failed(err, *failure);
    if (const auto failure = ride.startEngine(options)) return failed(err, *failure);
    Engine& engine = ride.engine();
    // A played window's screen, so that on-screen buttons lie where its touches fell.
    if (replay && replay->source == ReplayFile::Source::play) {
        engine.service<Gui>().setScreenSize(replay->screenWidth, replay->screenHeight);
    }
    if (const auto failure = ride.loadScene(options)) return failed(err, *failure);
    // The input services, asked for where a recording starts listening to them.
    if (replay || !options.recordPath.empty()) ReplayInput::prepare(engine);
    // Before the first frame, so the warning comes out even where a missing reference stops the ride.
    for (const std::string& warning : missingReferenceWarnings(engine.scene())) {
        err << kName << ": warning: " << warning << "\n";
    }
    // Pedal crashes are counted across the reloads of the R key.
    engine.service<PedalRideTally>();
    if (const auto failure = ride.placeInputs(options)) return failed(err, *failure);
    // The vehicle is looked for in a fixed order: BikeController, then motorbike drive, then car
    // drive. Each search is skipped once an earlier one has found something, so at most one of the
    // three pointers is set and at most one vehicle recorder is attached below.
    BikeController* bike = engine.scene().findObjectOfType<BikeController>();
    MotorbikeDrive* drive = bike ? nullptr : playerDrive(engine);
    // A scene driven by a car on the outside car drive (the test track's).
    TrafficCarDrive* car = bike || drive ? nullptr : engine.scene().findObjectOfType<TrafficCarDrive>();
    controlHub* record = ride.record();
    // Whether there is a vehicle to record shows only in the loaded scene, so this usage error
    // comes late, though still before the telemetry file is opened.
    if (!options.telemetryPath.empty() && !bike && !drive && !car) {
        return badUsage(err, "scene '" + options.scene +
                                 "' has no BikeController, MotorbikeDrive or TrafficCarDrive to write telemetry for");
    }

    ESSpawnManager* traffic = engine.scene().findObjectOfType<ESSpawnManager>();
    if (!options.trafficPath.empty() && !traffic) {
        // The traffic object may wait for the race director to switch it on.
        for (const auto& object : engine.scene().objects()) {
            // There is no break, so if several objects carry a spawn manager the last one in the
            // scene's list is taken.
            if (ESSpawnManager* found = object->getComponent<ESSpawnManager>()) traffic = found;
        }
    }
    if (!options.trafficPath.empty() && !traffic) {
        return badUsage(err, "scene '" + options.scene + "' has no traffic to write " + options.trafficPath + " for");
    }

    // Stays unopened when no path was given. From here on isOpen, not the option, decides whether
    // rows are written and whether the file is finished and staged; the traffic, audio and record
    // files follow the same pattern.
    ReplacingFile telemetryFile;
    if (!options.telemetryPath.empty()) {
        std::string reason;
        if (!telemetryFile.open(guard.target(telemetryOutput), reason)) {
            err << kName << ": cannot write " << options.telemetryPath << ": " << reason << "\n";
            return kFailed;
        }
    }
    // Prints the reason and returns kFailed, so the frame loop and the finishing steps can both
    // report with one return. The other three outputs have a helper of the same shape.
    auto telemetryFailed = [&](const std::string& reason) {
        err << kName << ": cannot write " << options.telemetryPath << ": " << reason << "\n";
        return kFailed;
    };
    ReplacingFile trafficFile;
    if (!options.trafficPath.empty()) {
        std::string reason;
        if (!trafficFile.open(guard.target(trafficOutput), reason)) {
            err << kName << ": cannot write " << options.trafficPath << ": " << reason << "\n";
            return kFailed;
        }
        // traffic cannot be null here: a traffic path in a scene without a spawn manager has
        // already been refused.
        engine.service<TrafficRecorder>().watch(*traffic, trafficFile.stream());
    }
    auto trafficFailed = [&](const std::string& reason) {
        err << kName << ": cannot write " << options.trafficPath << ": " << reason << "\n";
        return kFailed;
    };

    WavWriter audioFile;
    if (!options.audioPath.empty()) {
        std::string reason;
        if (!audioFile.open(guard.target(audioOutput), reason)) {
            err << kName << ": cannot write " << options.audioPath << ": " << reason << "\n";
            return kFailed;
        }
        // The audio system gets the address of this local writer, so audioFile has to stay alive
        // for as long as frames are being mixed into it.
        if (!engine.service<AudioSystem>().setSink(&audioFile, reason)) {
            err << kName << ": cannot mix the sound for " << options.audioPath << ": " << reason << "\n";
            return kFailed;
        }
    }
    auto audioFailed = [&](const std::string& reason) {
        err << kName << ": cannot write " << options.audioPath << ": " << reason << "\n";
        return kFailed;
    };

    // A played window's replay rides with the scene's own inputs, fed the recorded keys.
    if (!replay || replay->source == ReplayFile::Source::ride) ride.startScriptedRider();
    ReplacingFile recordFile;
    // Declared after recordFile and so destroyed before it; the recorder keeps a pointer to that
    // file's stream.
    ReplayRecorder replayRecorder;
    if (!options.recordPath.empty()) {
        std::string reason;
        if (!recordFile.open(guard.target(recordOutput), reason)) {
            err << kName << ": cannot write " << options.recordPath << ": " << reason << "\n";
            return kFailed;
        }
        ReplayRecorder::Header header;
        header.source = ReplayFile::Source::ride;
        header.scene = options.scene;
        header.seed = options.seed;
        // findService may return null where service would not, hence the fallback of 800 x 600,
        // the screen in which the touch file's points are given.
        const Gui* gui = engine.findService<Gui>();
        header.screenWidth = gui ? gui->screenWidth() : 800;
        header.screenHeight = gui ? gui->screenHeight() : 600;
        // With --record, readText has filled inputText for any named rider file, so an unset text
        // means the built-in ride. An empty rider file still sets it, to an empty text, and counts
        // as a script.
        header.builtInRider = !options.inputText;
        if (options.inputText) header.riderScript = *options.inputText;
        header.touchScript = options.touchText;
        header.adsScript = options.adsText;
        header.consent = options.consent;
        replayRecorder.start(engine, recordFile.stream(), header);
    }
    auto recordFailed = [&](const std::string& reason) {
        err << kName << ": cannot write " << options.recordPath << ": " << reason << "\n";
        return kFailed;
    };
    std::optional<ReplayRun> replayRun;
    // Made after placeInputs, since the run has to begin with the scene's inputs in place. It
    // keeps a reference to *replay, not a copy, so the replay must outlive it.
    if (replay) replayRun.emplace(*replay, engine);
    RideRecorder* recorder = nullptr;
    if (bike) {
        recorder = &engine.service<RideRecorder>();
        // The bike is watched even without --telemetry, because the summary takes its distance,
        // top speed, gear, crashes and restarts from this recorder. The null stream stands for no
        // rows.
        recorder->watch(*bike, record, telemetryFile.isOpen() ? &telemetryFile.stream() : nullptr);
    }
    if (drive) {
        const RaceDirector* director = RaceDirector::instance(engine);
        // Also watched without a telemetry file, with a null stream. The camera rig is null too in
        // a scene that has no race director.
        engine.service<DriveRecorder>().watch(*drive, director ? director->bikeCameraRig.get() : nullptr,
                                              telemetryFile.isOpen() ? &telemetryFile.stream() : nullptr);
    }
    // Unlike the two motorbike recorders, this one is given a stream by reference, so it can be
    // attached only when the file is open.
    if (car && telemetryFile.isOpen()) engine.service<CarRecorder>().watch(*car, telemetryFile.stream());

    // Rounds to the nearest whole frame and runs at least one: 0.5 s at 60 fps gives 30 frames,
    // while 0.001 s gives 0.06, which rounds to 0 and is raised to 1. A replay runs exactly as
    // many frames as its file holds.
    const long long frames = replay ? static_cast<long long>(replay->frames.size())
                                    : std::max(1LL, std::llround(options.seconds * options.fps));
    const double plannedSeconds = replay ? 0.0 : options.seconds;
    // Rounded to float once and reused, so the frames of a fresh ride are all the same length. A
    // replay does not use it: ReplayRun takes each frame's own delta from the file.
    const float frameDelta = static_cast<float>(1.0 / options.fps);
    const Clock::time_point start = Clock::now();
    double nextProgress = progressInterval;
    for (long long frame = 0; frame < frames; ++frame) {
        if (replay) {
            // A false result means the file's events could not be fed, which is a fault of the
            // input, so the exit code is kBadUsage. A return from inside this loop skips finish,
            // stage and commit for every output.
            if (!replayRun->runFrame(static_cast<std::size_t>(frame), error)) {
                err << kName << ": " << error << "\n";
                return kBadUsage;
            }
        } else if (recordFile.isOpen()) {
            // Writes the frame's line and steps the engine in one call, so the engine must not be
            // stepped again for this frame; that is why the plain runFrame sits in a separate
            // branch.
            replayRecorder.runFrame(frameDelta);
            if (recordFile.failed()) return recordFailed(recordFile.reason());
        } else {
            engine.runFrame(frameDelta);
        }
        // Tested after every frame, so a full disk ends a long ride at the frame where the error
        // shows, not after all of it has been simulated.
        if (telemetryFile.failed()) return telemetryFailed(telemetryFile.reason());
        if (trafficFile.failed()) return trafficFailed(trafficFile.reason());
        if (audioFile.failed()) return audioFailed(audioFile.reason());
        // Looked at between frames, so a stop request never cuts one short. The flag is cleared
        // first, or the next run in the same process would end after a single frame.
        if (stopRequested) {
            stopRequested = 0;
            // Called on all four whether or not they were opened, and followed by a return that
            // never reaches guard.commit.
            telemetryFile.abandon();
            trafficFile.abandon();
            audioFile.abandon();
            recordFile.abandon();
            err << kName << ": stopped after " << format("%.1f", engine.time().frameTime()) << " of "
                << format("%.1f", replay ? static_cast<double>(frame) : plannedSeconds) << (replay ? " frames" : " s")
                << (options.telemetryPath.empty() ? "" : ", " + options.telemetryPath + " not written")
                << (options.trafficPath.empty() ? "" : ", " + options.trafficPath + " not written")
                << (options.audioPath.empty() ? "" : ", " + options.audioPath + " not written")
                << (options.recordPath.empty() ? "" : ", " + options.recordPath + " not written") << "\n";
            return kFailed;
        }
        if (!options.quiet && secondsSince(start) >= nextProgress) {
            // Steps on from the previous mark, not from the present time, which keeps the marks at
            // multiples of the interval. After a slow frame the lines catch up: with an interval
            // of 1, a first frame ending at 3.5 s prints and moves the mark to 2, and the next two
            // frames print as well.
            nextProgress += progressInterval;
            if (replay) {
                // frame counts from zero and this frame is done, hence the one added.
                err << kName << ": frame " << frame + 1 << " of " << frames << " replayed\n";
            } else {
                err << kName << ": " << format("%.1f", engine.time().frameTime()) << " of "
                    << format("%.1f", options.seconds) << " s simulated\n";
            }
        }
    }
    // Taken before the hash and the finishing of the files, so wall_s and realtime_factor measure
    // the frame loop alone.
    const double wall = secondsSince(start);
    // Events recorded after the last frame can still change the world, so they are fed before the
    // hash is taken; otherwise the hash could not match that of the recording.
    if (replayRun && !replayRun->finish(error)) {
        err << kName << ": " << error << "\n";
        return kBadUsage;
    }
    // Kept in a variable because three places need the same value: the summary, the comparison and
    // the mismatch message. Taking it here keeps the summary's providers, which are handed the
    // engine, from having any say in it.
    const std::uint64_t stateHash = StateHash::of(engine);
    // Writes the closing lines into the record file's stream, so it has to come before
    // recordFile.finish below.
    if (recordFile.isOpen()) replayRecorder.finish();
    // Every file finished first, then all put in place together.
    if (telemetryFile.isOpen()) {
        std::string reason;
        // A failure to finish any of the four returns before guard.commit, so the files already
        // staged are not put in place either.
        if (!telemetryFile.finish(reason)) return telemetryFailed(reason);
        guard.stage(telemetryOutput, telemetryFile.file());
    }
    if (trafficFile.isOpen()) {
        std::string reason;
        if (!trafficFile.finish(reason)) return trafficFailed(reason);
        guard.stage(trafficOutput, trafficFile.file());
    }
    if (audioFile.isOpen()) {
        std::string reason;
        if (!audioFile.finish(reason)) return audioFailed(reason);
        guard.stage(audioOutput, audioFile.file());
    }
    if (recordFile.isOpen()) {
        std::string reason;
        if (!recordFile.finish(reason)) return recordFailed(reason);
        guard.stage(recordOutput, recordFile.file());
    }
    // Comes before the summary, so that its "wrote" line can list what is really in place. If
    // printing the summary then fails, the files stay and the exit code is still kFailed.
    if (std::string reason; !guard.commit(reason)) {
        err << kName << ": " << reason << "\n";
        return kFailed;
    }

    RideSummary summary;
    // Read from the engine and not from the options, so it is also right for a replay, whose
    // frames have lengths of their own.
    const double simulated = engine.time().frameTime();
    summary.add("scene", options.scene);
    summary.add("simulated_s", simulated, 3);
    summary.add("wall_s", wall, 3);
    // Game seconds per real second: 60 s simulated in 1.5 s gives 40.0. A loop too short for the
    // clock to measure gives 0 instead of a division by zero.
    summary.add("realtime_factor", wall > 0.0 ? simulated / wall : 0.0, 1);
    summary.add("physics_steps", engine.time().physicsStepCount());
    // Set only in a scene with a BikeController; elsewhere these keys are left out, not printed as
    // zeros.
    if (recorder) {
        summary.add("distance_m", recorder->distance(), 1);
        summary.add("top_speed_kmh", recorder->topSpeed(), 1);
        summary.add("top_gear", static_cast<long long>(recorder->topGear()));
        summary.add("crashes", static_cast<long long>(recorder->crashes()));
        summary.add("restarts", static_cast<long long>(recorder->restarts()));
    }
    for (const RideSummaryProvider& provider : rideSummaryExtras()) provider(engine, summary);
    if (!options.audioPath.empty()) {
        // The writer was finished above, so its length, peak and clipping figures cover the whole
        // file.
        summary.add("audio_file_seconds", audioFile.seconds(), 3);
        // Silence has no level in dB; it reads as the 16-bit floor.
        summary.add("audio_peak_dbfs", std::max(audioFile.peakDbfs(), -96.3), 1);
        summary.add("audio_clipped_samples", audioFile.clippedSamples());
        // The audio system may have no mixer, in which case the peak number of voices reads as 0.
        const AudioMixer* mixer = engine.service<AudioSystem>().mixer();
        summary.add("audio_peak_voices", static_cast<long long>(mixer ? mixer->peakVoiceCount() : 0));
    }
    if (!guard.written().empty()) summary.add("wrote", guard.writtenList());
    summary.add("state_hash", StateHash::hex(stateHash));
    summary.print(out);
    // The summary may still be sitting in the buffer; flushing before the test turns a closed pipe
    // or a full disk into kFailed instead of a silent loss.
    out.flush();
    if (!out) {
        err << kName << ": cannot write the summary: " << FdOutput::reason(out) << "\n";
        return kFailed;
    }
    // Compared last, so a replay that drifted still prints its summary and keeps its output files;
    // the exit code and the two hashes on err tell that it took another course.
    if (replay && stateHash != replay->stateHash) {
        err << kName << ": the replay ends in state " << StateHash::hex(stateHash) << ", the recording ended in "
            << StateHash::hex(replay->stateHash) << ": the ride took another course\n";
        return kFailed;
    }
    return kDone;
}

}  // namespace lanesplit
