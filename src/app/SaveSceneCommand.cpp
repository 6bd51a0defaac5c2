/*
 * Builds a named built-in scene in an engine of its own, turns it into text, and puts that text in
 * a file. The text is complete in memory before the output is touched, so a scene that cannot be
 * saved leaves an existing file alone. Problems are reported on the error stream, and the exit
 * code tells a wrong request from a failed write.
 */
#include "app/SaveSceneCommand.h"

#include "app/BuiltInRides.h"
#include "app/CommandText.h"
#include "app/OutputGuard.h"
#include "app/ReplacingFile.h"
#include "platform/engine/Engine.h"
#include "platform/scenefile/SceneFileError.h"
#include "platform/scenefile/SceneFileWriter.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {

namespace {

constexpr const char* kName = "lanesplit save-scene";

}  // namespace

std::string SaveSceneCommand::help() {
    return "usage: lanesplit save-scene NAME FILE\n"
           "\n"
           "Builds the built-in scene NAME ('lanesplit scenes' lists them) and writes it to FILE as a\n"
           "scene file: every object, component and field, the assets, the render and physics\n"
           "settings and the scene's ride (docs/scene-files.md). 'lanesplit ride --scene-file FILE'\n"
           "(and render, play, handling) then run it as the built-in scene runs.\n"
           "\n"
           "Exit codes: 0 done, 2 bad usage or an unknown scene, 1 a file that cannot be written.\n";
}

bool SaveSceneCommand::writeFile(const std::string& path, const std::string& text, std::string& reason) {
    // Through the guarded output: a folder, a device or a file the user may not write is refused,
    // and the old file stays until the new one is complete.
    OutputGuard guard;
    const int output = guard.output("scene file", path, OutputGuard::Target::regularFile);
    if (const auto failure = guard.check()) {
        // The callers name the file themselves.
        const std::string named = "cannot write " + path + ": ";
        // Searching backwards from position 0 is a test for a prefix. run() puts "cannot write
        // PATH: " before the reason, so the same words are cut here: "cannot write a.txt: no
        // access" becomes "no access".
        reason = failure->message.rfind(named, 0) == 0 ? failure->message.substr(named.size()) : failure->message;
        return false;
    }
    ReplacingFile file;
    // The order matters: the text is written and finished before it is staged, and a failure on
    // the way returns before commit().
    if (!file.open(guard.target(output), reason)) return false;
    file.stream() << text;
    if (!file.finish(reason)) return false;
    guard.stage(output, file.file());
    return guard.commit(reason);
}

int SaveSceneCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << help();
        // Tests the stream after writing, so help that could not be printed gives a failure code.
        return out ? kDone : kFailed;
    }
    if (args.size() != 2) {
        err << kName << ": wants NAME FILE ('" << kName << " --help')\n";
        return kBadUsage;
    }
    const std::string& name = args[0];
    const std::string& path = args[1];
    Engine engine;
    // The scenes must be registered before one can be loaded by name.
    registerBuiltInScenes(engine.scenes());
    if (!engine.loadSceneNow(name)) {
        err << kName << ": unknown scene " << CommandText::quoted(name) << " ('lanesplit scenes' lists them)\n";
        return kBadUsage;
    }
    std::string text;
    try {
        // Runs after the load, because the build index is that of the active scene.
        text = SceneFileWriter::write(engine, {name, engine.activeSceneBuildIndex(), builtInRideNameFor(name)});
    } catch (const SceneFileError& failure) {
        err << kName << ": scene " << CommandText::quoted(name) << " cannot be saved: " << failure.what() << "\n";
        return kFailed;
    }
    std::string reason;
    if (!writeFile(path, text, reason)) {
        err << kName << ": cannot write " << path << ": " << reason << "\n";
        return kFailed;
    }
    return kDone;
}

}  // namespace lanesplit
