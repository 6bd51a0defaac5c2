#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandText.h"
#include "app/FdOutput.h"
#include "app/HandlingCommand.h"
#include "app/PlayCommand.h"
#include "app/RenderCommand.h"
#include "app/RideCommand.h"
#include "app/SaveSceneCommand.h"
#include "platform/engine/Engine.h"
#include "scenes/BuiltInScenes.h"

namespace {

constexpr const char* kUsage =
    "usage: lanesplit <command> [options]\n"
    "\n"
    "Lanesplit runs the game's scenes: headless, drawn to pictures, or in a window.\n"
    "\n"
    "commands:\n"
    "  ride          run a scene headless and print what happened ('lanesplit ride --help')\n"
    "  play          play the game in a window from its menu, with a field editor ('lanesplit play --help')\n"
    "  render        ride a scene and draw its frames to PNG files or an MP4 video\n"
    "                ('lanesplit render --help')\n"
    "  save-scene    write a built-in scene as a scene file ('lanesplit save-scene --help')\n"
    "  handling      ride the scene's bike through the handling manoeuvres, print a Markdown table\n"
    "                ('lanesplit handling --help')\n"
    "  scenes        list the registered scenes, one a line (build index and name)\n"
    "  --help, -h    show this help\n";

// A standard stream the program was started without (as by '>&-') gets a descriptor that refuses
// writes, so that no file opened later takes its number and receives the summary by mistake, and
// writing to it still fails as it should.
void holdClosedStandardStreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1) continue;
        // The lowest free number is taken, and the lower ones are open by now: this is `fd`.
        const int held = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        (void)held;
    }
}

void stopRide(int) { lanesplit::RideCommand::requestStop(); }
void stopRender(int) { lanesplit::RenderCommand::requestStop(); }

// Writes `text` to stdout and checks it arrived; the exit code.
int writeOut(lanesplit::FdOutput& out, const std::string& text, const char* program, const char* what) {
    out << text;
    out.flush();
    if (out) return 0;
    std::cerr << program << ": cannot write " << what << ": " << lanesplit::FdOutput::reason(out) << "\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace lanesplit;
    holdClosedStandardStreams();
    // A write past the file size limit or into a closed pipe fails with its error, reported like any
    // other, instead of ending the program before it can tidy up.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    FdOutput out(STDOUT_FILENO);
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help")
        return writeOut(out, kUsage, "lanesplit", "the help");
    if (command == "ride") {
        // Ctrl-C or a polite kill stops the ride after its frame, so that it removes its temporary file.
        std::signal(SIGINT, stopRide);
        std::signal(SIGTERM, stopRide);
        try {
            return RideCommand::run(std::vector<std::string>(argv + 2, argv + argc), out, std::cerr);
        } catch (const std::exception& failure) {
            std::cerr << "lanesplit ride: " << failure.what() << "\n";
            return RideCommand::kFailed;
        }
    }
    if (command == "render") {
        std::signal(SIGINT, stopRender);
        std::signal(SIGTERM, stopRender);
        try {
            return RenderCommand::run(std::vector<std::string>(argv + 2, argv + argc), out, std::cerr);
        } catch (const std::exception& failure) {
            std::cerr << "lanesplit render: " << failure.what() << "\n";
            return RenderCommand::kFailed;
        }
    }
    if (command == "play") {
        try {
            return PlayCommand::run(std::vector<std::string>(argv + 2, argv + argc), out, std::cerr);
        } catch (const std::exception& failure) {
            std::cerr << "lanesplit play: " << failure.what() << "\n";
            return PlayCommand::kFailed;
        }
    }
    if (command == "handling") {
        try {
            const int code = HandlingCommand::run(std::vector<std::string>(argv + 2, argv + argc), out, std::cerr);
            // Whatever it wrote must have arrived for the run to count as done.
            if (code == HandlingCommand::kDone) return writeOut(out, "", "lanesplit handling", "the output");
            return code;
        } catch (const std::exception& failure) {
            std::cerr << "lanesplit handling: " << failure.what() << "\n";
            return HandlingCommand::kFailed;
        }
    }
    if (command == "save-scene") {
        try {
            return SaveSceneCommand::run(std::vector<std::string>(argv + 2, argv + argc), out, std::cerr);
        } catch (const std::exception& failure) {
            std::cerr << "lanesplit save-scene: " << failure.what() << "\n";
            return SaveSceneCommand::kFailed;
        }
    }
    if (command == "scenes") {
        if (argc == 3 && (std::string(argv[2]) == "--help" || std::string(argv[2]) == "-h")) {
            return writeOut(out,
                            "usage: lanesplit scenes\n"
                            "\n"
                            "Lists the registered scenes, one a line: its build index and its name (the name\n"
                            "that --scene takes).\n",
                            "lanesplit scenes", "the help");
        }
        if (argc > 2) {
            std::cerr << "lanesplit scenes: unexpected argument " << CommandText::quoted(argv[2]) << "\n";
            return 2;
        }
        Engine engine;
        registerBuiltInScenes(engine.scenes());
        std::string list;
        for (const SceneRegistry::Entry* entry : engine.scenes().entries()) {
            list += std::to_string(entry->buildIndex) + " " + entry->name + "\n";
        }
        return writeOut(out, list, "lanesplit scenes", "the scene list");
    }
    std::cerr << "lanesplit: unknown command " << CommandText::quoted(command) << " (try 'lanesplit --help')\n";
    return 2;
}
