#include "app/HandlingCommand.h"

#include <chrono>
#include <cstdio>

#include "app/HandlingManoeuvres.h"
#include "app/HandlingTrial.h"

namespace lanesplit {

namespace {

constexpr const char* kName = "lanesplit handling";
constexpr const char* kDefaultScene = "proving-ground";

int badUsage(std::ostream& err, const std::string& message) {
    err << kName << ": " << message << " (try 'lanesplit handling --help')\n";
    return HandlingCommand::kBadUsage;
}

}  // namespace

const char* HandlingCommand::help() {
    return "usage: lanesplit handling [--scene NAME]\n"
           "\n"
           "Rides the scene's bike through the handling manoeuvres, each a scripted input from a fixed\n"
           "start on a fresh copy of the scene at 60 frames a second, and prints a Markdown table of\n"
           "the measured figures beside the behaviour of a ~200 kg sport bike with its rider: launch\n"
           "and boost, wheelie, top speed, braking with each brake and with both from 50, 100 and 150\n"
           "km/h, nose dive, braking in a lean, stoppie, steady turns, rear skid, coasting, restarts and\n"
           "standing still. The last column says whether each row is met.\n"
           "\n"
           "options:\n"
           "  --scene NAME  scene whose bike to ride (default proving-ground; 'lanesplit scenes' lists them)\n"
           "  --help, -h    show this help\n"
           "\n"
           "Exit codes: 0 done (whatever the rows say), 2 bad usage or a scene without a bike.\n";
}

int HandlingCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string scene = kDefaultScene;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            out << help();
            return kDone;
        }
        if (arg == "--scene") {
            if (i + 1 >= args.size()) return badUsage(err, "--scene needs a scene name");
            scene = args[++i];
            continue;
        }
        return badUsage(err, "unknown argument '" + arg + "'");
    }
    {
        HandlingTrial probe(scene);
        if (!probe.ok()) {
            return badUsage(err, "scene '" + scene +
                                     "' is unknown or has no bike with a rider input record ('lanesplit scenes' "
                                     "lists the scenes)");
        }
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<HandlingManoeuvres::Row> rows = HandlingManoeuvres::table(scene);
    for (HandlingManoeuvres::Row& row : HandlingManoeuvres::carTable(scene)) rows.push_back(std::move(row));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::size_t met = 0;
    for (const HandlingManoeuvres::Row& row : rows) met += row.met ? 1 : 0;
    char footer[160];
    std::snprintf(footer, sizeof footer, "\n%zu of %zu rows met; %.1f s of wall time.\n", met, rows.size(), wall);
    out << "# Handling of the bike on " << scene << "\n\n" << HandlingManoeuvres::markdown(rows) << footer;
    return kDone;
}

}  // namespace lanesplit
