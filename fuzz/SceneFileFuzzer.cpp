// Feeds arbitrary bytes to the scene file reader and builds what it accepts. Reading or building
// either fails with a message that starts with the file's name and a place, or gives a scene that
// saves and reads back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/scenefile/SceneFileReader.h"
#include "platform/scenefile/SceneFileWriter.h"
#include "scenes/BuiltInScenes.h"

using namespace lanesplit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto reader = SceneFileReader::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error);
    if (!reader) {
        if (error.rfind("fuzz.json:", 0) != 0) __builtin_trap();
        return 0;
    }
    Engine engine;
    // The built-in scenes define the scene links a file may name.
    registerBuiltInScenes(engine.scenes());
    if (const auto failure = reader->build(engine)) {
        if (failure->rfind("fuzz.json:", 0) != 0) __builtin_trap();
        return 0;
    }
    const std::string again = SceneFileWriter::write(engine, reader->info());
    if (!SceneFileReader::parse(again, "again.json", error)) __builtin_trap();
    return 0;
}
