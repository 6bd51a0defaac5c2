/*
 * Turns a scene name or a scene file into something an engine can load. fromFile() reads, parses
 * and checks the file and keeps its reader; registerIn() hands the engine a builder that uses that
 * reader, and has to run before loadNow(). The builder leaves its result in lastError_, which
 * loadNow() clears, then returns after the load.
 */
#include "app/SceneSource.h"

#include "app/BuiltInRides.h"
#include "app/InputFile.h"
#include "platform/engine/Engine.h"
#include "platform/scenefile/SceneFileReader.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {

// name_ is declared before ride_ and so is already set when the ride is looked up from it.
SceneSource::SceneSource(std::string name)
    : name_(std::move(name)),
      ride_(builtInRideNameFor(name_)),
      lastError_(std::make_shared<std::optional<std::string>>()) {}

std::optional<SceneSource> SceneSource::fromFile(const std::string& path, std::string& error) {
    // A scene file is at most 256 MiB: past that it is no scene this program wrote.
    constexpr std::size_t kMaxBytes = std::size_t(256) << 20;
    std::string text;
    bool tooLong = false;
    if (!InputFile::read(
            path,
            [&](std::string_view chunk) {
                // The chunk that crosses the limit is still appended, then reading stops. Exactly
                // 268435456 bytes is accepted.
                text.append(chunk);
                tooLong = text.size() > kMaxBytes;
                return !tooLong;
            },
            error)) {
        return std::nullopt;
    }
    if (tooLong) {
        error = path + ": the file is longer than 256 MiB, too long for a scene file";
        return std::nullopt;
    }
    std::unique_ptr<SceneFileReader> reader = SceneFileReader::parse(std::move(text), path, error);
    if (!reader) return std::nullopt;
    if (!builtInRideNamed(reader->info().ride)) {
        error = reader->located({"ride"}, "the ride \"" + reader->info().ride +
                                              "\" is no built-in ride (demonstration, street, pedal-park, test-track)");
        return std::nullopt;
    }
    SceneSource source(reader->info().name);
    // Replaces the ride the constructor derived from the name, because the file states its own.
    source.ride_ = reader->info().ride;
    source.path_ = path;
    source.file_ = std::move(reader);
    return source;
}

void SceneSource::registerIn(Engine& engine) const {
    // The built-in scenes go in first, so that the file's scene replaces its namesake and is not
    // itself overwritten.
    registerBuiltInScenes(engine.scenes());
    if (!file_) return;
    engine.scenes().replace(
        file_->info().name, file_->info().buildIndex,
        [file = file_, lastError = lastError_](Engine& target) { *lastError = file->build(target); });
}

std::optional<std::string> SceneSource::loadNow(Engine& engine) const {
    // A built-in scene's builder does not write here, so without the reset a message from an
    // earlier load would be returned again.
    lastError_->reset();
    if (!engine.loadSceneNow(name_)) return std::string();
    return *lastError_;
}

}  // namespace lanesplit
