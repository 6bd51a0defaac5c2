/*
 * Picks one scene from the command line, checks that it has a vehicle to ride, rides it through
 * the manoeuvre tables and prints the result as Markdown. Control runs straight down run():
 * arguments first, then a scene file's own load errors, then a probe trial, and the long
 * measurement last, so a mistake is reported before time is spent. HandlingManoeuvres does the
 * riding and HandlingTrial decides what can be ridden. The number of rows met goes into the footer
 * and leaves the exit code alone.
 */
#include "app/HandlingCommand.h"

#include <chrono>
#include <cstdio>
#include <optional>

#include "app/CommandText.h"
#include "app/HandlingManoeuvres.h"
#include "app/HandlingTrial.h"
#include "platform/engine/Engine.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {

namespace {

constexpr const char* kName = "lanesplit handling";
// The help text spells this name out as well, so change both together.
constexpr const char* kDefaultScene = "proving-ground";

// Returns the exit code so that a caller can report and leave in one statement.
int badUsage(std::ostream& err, const std::string& message) {
    err << kName << ": " << message << " (try 'lanesplit handling --help')\n";
    return HandlingCommand::kBadUsage;
}

}  // namespace

// The text is written by hand: options parsed in run() and manoeuvres added to the tables have to
// be added here too.
const char* HandlingCommand::help() {
    return "usage: lanesplit handling [--scene NAME | --scene-file FILE]\n"
           "\n"
           "Rides the scene's vehicle through the handling manoeuvres, each a scripted input from a\n"
           "fixed start on a fresh copy of the scene at 60 frames a second, and prints a Markdown table\n"
           "of the measured figures beside the behaviour of the real machine it stands for. It rides the\n"
           "scenes with a vehicle on the rider input record:\n"
           "  proving-ground, highway  the sport bike (~200 kg with its rider): launch and boost,\n"
           "      wheelie, top speed, braking with each brake and with both from 50, 100 and 150 km/h,\n"
           "      nose dive, braking in a lean, stoppie, steady turns, rear skid, coasting, restarts and\n"
           "      standing still, hits into a wall head on from 60, 100 and 140 km/h and 10 and 20 degrees\n"
           "      off square; on the highway also each traffic car model's ramp-steer limit and roll\n"
           "  street      the 1200 cc roadster on the outside drive: 0-100 km/h, top speed, both brakes\n"
           "      from 50, 100 and 150 km/h, nose dive, steady turns\n"
           "  test-track  the test car: 0-100 km/h, 100-0 km/h, lateral limit and body roll in the\n"
           "      first bend, straight running\n"
           "  pedal-park  the road bike and the mountain bike: 0-25 (0-20) km/h, top speed on the flat,\n"
           "      both levers from 25 km/h, steady turns\n"
           "The last column says whether each row is met.\n"
           "\n"
           "options:\n"
           "  --scene NAME  scene whose vehicle to ride (default proving-ground; 'lanesplit scenes' lists them)\n"
           "  --scene-file FILE  a scene file ('lanesplit save-scene') in place of --scene\n"
           "  --help, -h    show this help\n"
           "A value may also follow '=' (--scene=street).\n"
           "\n"
           "Exit codes: 0 done (whatever the rows say), 2 bad usage or a scene without a vehicle.\n";
}

int HandlingCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    SceneSource scene(kDefaultScene);
    // Tells an explicit --scene from the default, so naming proving-ground together with a file is
    // still refused.
    bool sceneNamed = false;
    std::string sceneFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        // Works on a copy because the inline value is split off it; args[i] keeps the full text
        // for the error message.
        std::string arg = args[i];
        const std::optional<std::string> value = CommandText::splitInlineValue(arg);
        if (arg == "--help" || arg == "-h") {
            if (value) return badUsage(err, "option " + arg + " takes no value");
            out << help();
            return kDone;
        }
        if (arg == "--scene") {
            std::string name;
            // An inline value wins even when it is empty, so the next argument is not swallowed in
            // its place.
            if (value) {
                name = *value;
            } else if (i + 1 < args.size()) {
                // Stepping i skips the value in the loop. Whatever follows is taken as the name,
                // so "--scene --help" asks for a scene called "--help".
                name = args[++i];
            }
            if (name.empty()) return badUsage(err, "--scene needs a scene name");
            scene = SceneSource(name);
            sceneNamed = true;
            continue;
        }
        if (arg == "--scene-file") {
            if (value) {
                sceneFile = *value;
            } else if (i + 1 < args.size()) {
                sceneFile = args[++i];
            }
            if (sceneFile.empty()) return badUsage(err, "--scene-file needs a file");
            continue;
        }
        return badUsage(err, "unknown argument " + CommandText::quoted(args[i]));
    }
    // Checked after the loop so that the order of the two options does not matter.
    if (sceneNamed && !sceneFile.empty()) return badUsage(err, "--scene and --scene-file name two scenes; give one");
    if (!sceneFile.empty()) {
        std::string error;
        std::optional<SceneSource> file = SceneSource::fromFile(sceneFile, error);
        if (!file) {
            err << "lanesplit handling: " << error << "\n";
            return kBadUsage;
        }
        scene = std::move(*file);
        // A file whose objects or fields are wrong says so before any manoeuvre.
        Engine engine;
        scene.registerIn(engine);
        // A failure with an empty text is not reported here; the probe below then decides.
        if (const auto failure = scene.loadNow(engine); failure && !failure->empty()) {
            err << "lanesplit handling: " << *failure << "\n";
            return kBadUsage;
        }
    }
    const char* vehicle = "bike";
    {
        // The probe lives only in this block, so it is gone before the timed runs start.
        HandlingTrial probe(scene);
        if (probe.vehicle() == HandlingTrial::Vehicle::Car) vehicle = "car";
        if (!probe.ok()) {
            // Named by trying each registered scene as the probe tried this one.
            Engine engine;
            registerBuiltInScenes(engine.scenes());
            std::string rideable;
            for (const SceneRegistry::Entry* entry : engine.scenes().entries()) {
                // Builds a whole trial per registered scene, a cost paid only on this error path.
                if (!HandlingTrial(entry->name).ok()) continue;
                rideable += (rideable.empty() ? "" : ", ") + entry->name;
            }
            return badUsage(err, "scene " + CommandText::quoted(scene.name()) +
                                     " is unknown or has no vehicle on a rider input record; it rides " +
                                     (rideable.empty() ? std::string("none") : rideable));
        }
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<HandlingManoeuvres::Row> rows = HandlingManoeuvres::table(scene);
    // Gives no rows except on the highway scene, so it needs no condition here.
    for (HandlingManoeuvres::Row& row : HandlingManoeuvres::carTable(scene)) rows.push_back(std::move(row));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::size_t met = 0;
    for (const HandlingManoeuvres::Row& row : rows) met += row.met ? 1 : 0;
    char footer[160];
    // The leading newline leaves a blank line after the last row; without it Markdown would read
    // the footer as part of the table.
    std::snprintf(footer, sizeof footer, "\n%zu of %zu rows met; %.1f s of wall time.\n", met, rows.size(), wall);
    out << "# Handling of the " << vehicle << " on " << scene.name() << "\n\n"
        << HandlingManoeuvres::markdown(rows) << footer;
    return kDone;
}

}  // namespace lanesplit
