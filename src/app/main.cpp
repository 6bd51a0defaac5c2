#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/HandlingCommand.h"
#include "app/RideCommand.h"
#include "platform/engine/Engine.h"
#include "scenes/BuiltInScenes.h"

namespace {

constexpr const char* kUsage =
    "usage: lanesplit <command> [options]\n"
    "\n"
    "Lanesplit runs the game's scenes headless.\n"
    "\n"
    "commands:\n"
    "  ride          run a scene headless and print what happened ('lanesplit ride --help')\n"
    "  handling      ride the scene's bike through the handling manoeuvres, print a Markdown table\n"
    "                ('lanesplit handling --help')\n"
    "  scenes        list the registered scenes, one a line (build index and name)\n"
    "  --help, -h    show this help\n";

}  // namespace

int main(int argc, char** argv) {
    using namespace lanesplit;
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (command == "ride") {
        try {
            return RideCommand::run(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "lanesplit ride: %s\n", failure.what());
            return RideCommand::kFailed;
        }
    }
    if (command == "handling") {
        try {
            return HandlingCommand::run(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "lanesplit handling: %s\n", failure.what());
            return HandlingCommand::kFailed;
        }
    }
    if (command == "scenes") {
        if (argc > 2) {
            std::fprintf(stderr, "lanesplit scenes: unexpected argument '%s'\n", argv[2]);
            return 2;
        }
        Engine engine;
        registerBuiltInScenes(engine.scenes());
        for (const SceneRegistry::Entry* entry : engine.scenes().entries()) {
            std::printf("%d %s\n", entry->buildIndex, entry->name.c_str());
        }
        return 0;
    }
    std::fprintf(stderr, "lanesplit: unknown command '%s' (try 'lanesplit --help')\n", command.c_str());
    return 2;
}
