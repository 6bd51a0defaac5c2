#include "app/RideCommand.h"

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>

#include "app/CarRecorder.h"
#include "app/CommandText.h"
#include "app/DriveRecorder.h"
#include "app/FdOutput.h"
#include "app/PedalRideTally.h"
#include "app/ReplacingFile.h"
#include "app/RideOptions.h"
#include "app/RidePreparation.h"
#include "app/RideRecorder.h"
#include "app/RideSummary.h"
#include "app/RideSummaryExtras.h"
#include "app/RiderInputScript.h"
#include "app/TelemetryColumns.h"
#include "app/TrafficRecorder.h"
#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/WavWriter.h"
#include "platform/engine/Engine.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/RaceDirector.h"
#include "platform/outside/TrafficCarDrive.h"
#include "platform/scene/MissingReference.h"
#include "traffic/ESSpawnManager.h"

namespace lanesplit {

namespace {

using Clock = std::chrono::steady_clock;

volatile std::sig_atomic_t stopRequested = 0;

constexpr const char* kName = "lanesplit ride";

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string format(const char* pattern, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, pattern, value);
    return buffer;
}

int badUsage(std::ostream& err, const std::string& message) {
    err << kName << ": " << message << " (try 'lanesplit ride --help')\n";
    return RideCommand::kBadUsage;
}

int failed(std::ostream& err, const RidePreparation::Failure& failure) {
    if (failure.kind == RidePreparation::Failure::Kind::badUsage) return badUsage(err, failure.message);
    err << kName << ": " << failure.message << "\n";
    return failure.kind == RidePreparation::Failure::Kind::failed ? RideCommand::kFailed : RideCommand::kBadUsage;
}

// True when both paths name one existing file (the same device and inode), whatever the
// spelling: "./x", "dir/../x", a hard link or a symbolic link.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

// The rider input fields, grouped by what they take, from the parser's own table.
std::string riderInputFields() {
    std::string axes;
    std::string flags;
    for (const RiderInputScript::Field& field : RiderInputScript::fields()) {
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
    out.flush();
    if (out) return true;
    err << kName << ": cannot write " << what << ": " << FdOutput::reason(out) << "\n";
    return false;
}

// The player's bike on the outside motorbike drive: the race director's player's, else the
// scene's first; none in a scene without one.
MotorbikeDrive* playerDrive(Engine& engine) {
    if (const RaceDirector* director = RaceDirector::instance(engine)) {
        if (const GameObject* player = director->player.get()) {
            if (MotorbikeDrive* drive = player->getComponent<MotorbikeDrive>()) return drive;
        }
    }
    return engine.scene().findObjectOfType<MotorbikeDrive>();
}

}  // namespace

void RideCommand::requestStop() { stopRequested = 1; }

std::string RideCommand::help() {
    return std::string(
               "usage: lanesplit ride [options]\n"
               "\n"
               "Runs a scene headless at a fixed frame rate and prints a summary of the ride.\n"
               "\n"
               "options:\n"
               "  --scene NAME      scene to run (default proving-ground; 'lanesplit scenes' lists them)\n"
               "  --seconds S       seconds of game time to simulate, above 0 and at most 86400 (default 60)\n"
               "  --fps F           frames per second, 10 to 1000 (default 60); physics steps every 0.02 s\n"
               "  --seed N          random seed, a whole number from 0 to 4294967295 (default 1)\n"
               "  --input FILE      rider input file (default: the scene's programme, then a road rider that\n"
               "                    rides the scene's road for as long as the ride lasts; the programme on the\n"
               "                    proving ground accelerates through the gears, corners both ways, wheelies,\n"
               "                    stoppies, skids the rear, reverses, rides into the wall and restarts; on the\n"
               "                    highway: a wheelie and a stoppie on the hard shoulder; on the street: rides\n"
               "                    into the road-works wall at about 80 km/h, and again after each reset; on the\n"
               "                    test track: a lap of the car)\n"
               "  --telemetry FILE  write a CSV row per physics step to FILE; FILE is replaced only once\n"
               "                    the ride is done and every row is written, and never the input file\n"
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
           "Summary on stdout, one 'key: value' a line: scene, simulated_s, wall_s, realtime_factor,\n"
           "physics_steps, then for a scene with a BikeController: distance_m, top_speed_kmh, top_gear,\n"
           "crashes (times the bike went from riding to crashed), restarts (times a restart was asked\n"
           "for), then the keys of the scene's own features: the road's, and the traffic's\n"
           "(traffic_spawned, traffic_removed_far, traffic_removed_end, traffic_active,\n"
           "traffic_peak_active, traffic_collisions_with_player) for a scene with traffic, and the\n"
           "ads' (ads_requests, ads_requests_npa: those asking for non-personalised ads,\n"
           "ads_banners_shown, ads_interstitials_shown, ads_rewards_paid, ads_failed_loads) for a\n"
           "scene with an ads manager, and with --audio: audio_file_seconds (the WAV's length),\n"
           "audio_peak_dbfs (its loudest sample, dB below full scale), audio_clipped_samples (samples\n"
           "beyond full scale, clamped) and audio_peak_voices (the most sounds mixed at once). A scene\n"
           "without a BikeController runs without the bike's keys; --input then needs an object\n"
           "\"gameScenario\" with a controlHub, and --telemetry a bike on the outside motorbike drive\n"
           "(the street's). Such a bike's ride adds distance_m, top_speed_kmh, top_gear, rider_crashes\n"
           "(crashes the rider's crash handling ended), rider_reseats (times the rider was put back\n"
           "in the seat after a crash), slow_motion_seconds (real seconds at a time scale below 1) and\n"
           "interstitials_requested (interstitials the ads SDK showed or refused), and its telemetry\n"
           "has these columns:\n" +
           DriveRecorder::describe() +
           "\n"
           "The test track's car (--scene test-track) is on the outside car drive: the rider input\n"
           "record's Vertical is its pedal (throttle above 0; brakes below, and reverse from a stand),\n"
           "Horizontal its steering (right positive) and rearBrakeOn its handbrake; the other fields do\n"
           "nothing there. Its built-in ride drives a lap, taking a nitro on the start straight and\n"
           "crossing the gravel of the back straight. Its summary adds car_distance_m, car_top_speed_kmh,\n"
           "car_fuel_used_l, nitro_pickups and surfaces_driven (the surface presets its wheels touched,\n"
           "by name), and its telemetry has these columns:\n" +
           CarRecorder::describe() +
           "\n"
           "A scene with on-screen buttons or riding displays (the street) adds hud_frames_drawn\n"
           "(frames in which a speed, gear or nitrous display was written), touch_presses (touches\n"
           "that came down on the screen) and nitrous_used (seconds of nitrous boost); the pedal park\n"
           "adds pedal_crashes and pedal_recoveries (crashes stood up again with F), counted across\n"
           "its restarts.\n"
           "\n"
           "A built-in ride adds the road rider's road_rider_distance_m, road_rider_worst_offset_m (the\n"
           "farthest it strayed beyond its lanes while riding), road_rider_overtakes, road_rider_restarts\n"
           "and road_rider_red_light_stops; a scene with a world floor adds world_falls_player,\n"
           "world_falls_traffic and world_falls_other (bodies that fell out of the world), and one with\n"
           "traffic traffic_last_spawn_s (game time of the latest car placed).\n"
           "\n"
           "A scene with sound adds audio_sources_peak (the most audio sources there were at once), one\n"
           "whose bike lays skid marks adds skid_marks_laid (the marks laid), and one with particle\n"
           "effects particles_peak (the most particles alive at once: smoke, sparks).\n"
           "\n"
           "Exit codes: 0 done, 2 bad usage or input file, 1 anything else (a file or the summary\n"
           "that cannot be written among them).\n";
}

int RideCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                     double progressInterval) {
    std::string error;
    const std::optional<RideOptions> parsed = RideOptions::parse(args, error);
    if (!parsed) return badUsage(err, error);
    const RideOptions& options = *parsed;
    if (options.help) return writeChecked(out, err, help(), "the help") ? kDone : kFailed;
    if (!options.inputPath.empty() && !options.telemetryPath.empty() &&
        sameFile(options.inputPath, options.telemetryPath)) {
        return badUsage(err, "--telemetry " + options.telemetryPath + " is the same file as --input " +
                                 options.inputPath + "; the telemetry would overwrite the rider input");
    }

    for (const std::string& other : {options.inputPath, options.telemetryPath}) {
        if (!other.empty() && !options.trafficPath.empty() && sameFile(other, options.trafficPath)) {
            return badUsage(err, "--traffic " + options.trafficPath + " is the same file as " + other);
        }
    }
    for (const std::string& other : {options.inputPath, options.telemetryPath, options.trafficPath}) {
        if (!other.empty() && !options.audioPath.empty() && sameFile(other, options.audioPath)) {
            return badUsage(err, "--audio " + options.audioPath + " is the same file as " + other);
        }
    }

    RidePreparation ride;
    if (const auto failure = ride.readInputs(options)) return failed(err, *failure);
    if (const auto failure = ride.startEngine(options)) return failed(err, *failure);
    Engine& engine = ride.engine();
    if (const auto failure = ride.loadScene(options)) return failed(err, *failure);
    // Before the first frame, so the warning comes out even where a missing reference stops the ride.
    for (const std::string& warning : missingReferenceWarnings(engine.scene())) {
        err << kName << ": warning: " << warning << "\n";
    }
    // Pedal crashes are counted across the reloads of the R key.
    engine.service<PedalRideTally>();
    if (const auto failure = ride.placeInputs(options)) return failed(err, *failure);
    BikeController* bike = engine.scene().findObjectOfType<BikeController>();
    MotorbikeDrive* drive = bike ? nullptr : playerDrive(engine);
    // A scene driven by a car on the outside car drive (the test track's).
    TrafficCarDrive* car = bike || drive ? nullptr : engine.scene().findObjectOfType<TrafficCarDrive>();
    controlHub* record = ride.record();
    if (!options.telemetryPath.empty() && !bike && !drive && !car) {
        return badUsage(err, "scene '" + options.scene +
                                 "' has no BikeController, MotorbikeDrive or TrafficCarDrive to write telemetry for");
    }

    ESSpawnManager* traffic = engine.scene().findObjectOfType<ESSpawnManager>();
    if (!options.trafficPath.empty() && !traffic) {
        // The traffic object may wait for the race director to switch it on.
        for (const auto& object : engine.scene().objects()) {
            if (ESSpawnManager* found = object->getComponent<ESSpawnManager>()) traffic = found;
        }
    }
    if (!options.trafficPath.empty() && !traffic) {
        return badUsage(err, "scene '" + options.scene + "' has no traffic to write " + options.trafficPath + " for");
    }

    ReplacingFile telemetryFile;
    if (!options.telemetryPath.empty()) {
        std::string reason;
        if (!telemetryFile.open(options.telemetryPath, reason)) {
            err << kName << ": cannot write " << options.telemetryPath << ": " << reason << "\n";
            return kFailed;
        }
    }
    auto telemetryFailed = [&](const std::string& reason) {
        err << kName << ": cannot write " << options.telemetryPath << ": " << reason << "\n";
        return kFailed;
    };
    ReplacingFile trafficFile;
    if (!options.trafficPath.empty()) {
        std::string reason;
        if (!trafficFile.open(options.trafficPath, reason)) {
            err << kName << ": cannot write " << options.trafficPath << ": " << reason << "\n";
            return kFailed;
        }
        engine.service<TrafficRecorder>().watch(*traffic, trafficFile.stream());
    }
    auto trafficFailed = [&](const std::string& reason) {
        err << kName << ": cannot write " << options.trafficPath << ": " << reason << "\n";
        return kFailed;
    };

    WavWriter audioFile;
    if (!options.audioPath.empty()) {
        std::string reason;
        if (!audioFile.open(options.audioPath, reason)) {
            err << kName << ": cannot write " << options.audioPath << ": " << reason << "\n";
            return kFailed;
        }
        if (!engine.service<AudioSystem>().setSink(&audioFile, reason)) {
            err << kName << ": cannot mix the sound for " << options.audioPath << ": " << reason << "\n";
            return kFailed;
        }
    }
    auto audioFailed = [&](const std::string& reason) {
        err << kName << ": cannot write " << options.audioPath << ": " << reason << "\n";
        return kFailed;
    };

    ride.startScriptedRider();
    RideRecorder* recorder = nullptr;
    if (bike) {
        recorder = &engine.service<RideRecorder>();
        recorder->watch(*bike, record, telemetryFile.isOpen() ? &telemetryFile.stream() : nullptr);
    }
    if (drive) {
        const RaceDirector* director = RaceDirector::instance(engine);
        engine.service<DriveRecorder>().watch(*drive, director ? director->bikeCameraRig.get() : nullptr,
                                              telemetryFile.isOpen() ? &telemetryFile.stream() : nullptr);
    }
    if (car && telemetryFile.isOpen()) engine.service<CarRecorder>().watch(*car, telemetryFile.stream());

    const long long frames = std::max(1LL, std::llround(options.seconds * options.fps));
    const float frameDelta = static_cast<float>(1.0 / options.fps);
    const Clock::time_point start = Clock::now();
    double nextProgress = progressInterval;
    for (long long frame = 0; frame < frames; ++frame) {
        engine.runFrame(frameDelta);
        if (telemetryFile.failed()) return telemetryFailed(telemetryFile.reason());
        if (trafficFile.failed()) return trafficFailed(trafficFile.reason());
        if (audioFile.failed()) return audioFailed(audioFile.reason());
        if (stopRequested) {
            stopRequested = 0;
            telemetryFile.abandon();
            trafficFile.abandon();
            audioFile.abandon();
            err << kName << ": stopped after " << format("%.1f", engine.time().frameTime()) << " of "
                << format("%.1f", options.seconds) << " s"
                << (options.telemetryPath.empty() ? "" : ", " + options.telemetryPath + " not written")
                << (options.trafficPath.empty() ? "" : ", " + options.trafficPath + " not written")
                << (options.audioPath.empty() ? "" : ", " + options.audioPath + " not written") << "\n";
            return kFailed;
        }
        if (!options.quiet && secondsSince(start) >= nextProgress) {
            nextProgress += progressInterval;
            err << kName << ": " << format("%.1f", engine.time().frameTime()) << " of "
                << format("%.1f", options.seconds) << " s simulated\n";
        }
    }
    const double wall = secondsSince(start);
    if (telemetryFile.isOpen()) {
        std::string reason;
        if (!telemetryFile.commit(reason)) return telemetryFailed(reason);
    }
    if (trafficFile.isOpen()) {
        std::string reason;
        if (!trafficFile.commit(reason)) return trafficFailed(reason);
    }
    if (audioFile.isOpen()) {
        std::string reason;
        if (!audioFile.commit(reason)) return audioFailed(reason);
    }

    RideSummary summary;
    const double simulated = engine.time().frameTime();
    summary.add("scene", options.scene);
    summary.add("simulated_s", simulated, 3);
    summary.add("wall_s", wall, 3);
    summary.add("realtime_factor", wall > 0.0 ? simulated / wall : 0.0, 1);
    summary.add("physics_steps", engine.time().physicsStepCount());
    if (recorder) {
        summary.add("distance_m", recorder->distance(), 1);
        summary.add("top_speed_kmh", recorder->topSpeed(), 1);
        summary.add("top_gear", static_cast<long long>(recorder->topGear()));
        summary.add("crashes", static_cast<long long>(recorder->crashes()));
        summary.add("restarts", static_cast<long long>(recorder->restarts()));
    }
    for (const RideSummaryProvider& provider : rideSummaryExtras()) provider(engine, summary);
    if (!options.audioPath.empty()) {
        summary.add("audio_file_seconds", audioFile.seconds(), 3);
        // Silence has no level in dB; it reads as the 16-bit floor.
        summary.add("audio_peak_dbfs", std::max(audioFile.peakDbfs(), -96.3), 1);
        summary.add("audio_clipped_samples", audioFile.clippedSamples());
        const AudioMixer* mixer = engine.service<AudioSystem>().mixer();
        summary.add("audio_peak_voices", static_cast<long long>(mixer ? mixer->peakVoiceCount() : 0));
    }
    summary.print(out);
    out.flush();
    if (!out) {
        err << kName << ": cannot write the summary: " << FdOutput::reason(out) << "\n";
        return kFailed;
    }
    return kDone;
}

}  // namespace lanesplit
