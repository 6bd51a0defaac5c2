#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "app/ReplayFile.h"
#include "platform/input/InputObserver.h"

namespace lanesplit {

class Engine;

// Writes a replay file while a host runs the engine: the header, then every call the host makes on
// the input and touch-screen services between frames (the services report them), the field edits,
// scene loads and time-scale changes the host announces, and a line per frame with the real delta
// handed to the engine; last the frame count and the state hash. Calls made while a frame runs
// (a component feeding the input service, the mouse's touch) are the simulation's own and are not
// written. Lines go through the stream's buffer; a steady frame allocates nothing.
class ReplayRecorder final : public InputObserver {
public:
    struct Header {
        ReplayFile::Source source = ReplayFile::Source::play;
        std::string scene;
        std::uint32_t seed = 1;
        int screenWidth = 0;
        int screenHeight = 0;
        // A ride's rider input: the built-in ride when empty and builtInRider, else the file's text.
        bool builtInRider = true;
        std::string riderScript;
        // A ride's touch file and ads script, and its stored consent; none when not given.
        std::optional<std::string> touchScript;
        std::optional<std::string> adsScript;
        std::optional<int> consent;
    };

    ReplayRecorder() = default;
    ~ReplayRecorder() override;
    ReplayRecorder(const ReplayRecorder&) = delete;
    ReplayRecorder& operator=(const ReplayRecorder&) = delete;

    // Writes the header to `out` and starts listening to the engine's input services.
    void start(Engine& engine, std::ostream& out, const Header& header);
    // Stops listening (also done by the destructor).
    void stop();

    // What the host does besides feeding input, before the frame it applies to.
    void edit(std::string_view target, std::string_view value);
    void load(std::string_view scene);
    void timeScale(float scale);
    // Writes the frame's line and runs it, ignoring the input calls made inside it.
    void runFrame(float delta);
    // The last line: the frame count and the state hash after the last frame.
    void finish();

    long long frames() const { return frames_; }
    bool recording() const { return out_ != nullptr; }

    void keyPressed(KeyCode key) override;
    void keyReleased(KeyCode key) override;
    void allKeysReleased() override;
    void axisSet(std::string_view name, float value) override;
    void touchDown(int fingerId, Vector2 position) override;
    void touchMoved(int fingerId, Vector2 position) override;
    void touchUp(int fingerId) override;
    void touchesCancelled() override;
    void mouseMoved(Vector2 position) override;

private:
    void line(const char* text, std::size_t length);
    void touch(const char* what, int fingerId, Vector2 position);
    bool quiet() const { return !out_ || inFrame_; }

    Engine* engine_ = nullptr;
    std::ostream* out_ = nullptr;
    long long frames_ = 0;
    bool inFrame_ = false;
};

}  // namespace lanesplit
