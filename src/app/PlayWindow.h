#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/GameFlow.h"
#include "app/PlayInputEvent.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

class Camera;
class Engine;
class GameObject;
class PlayInput;
class Renderer;
class ReplayFile;
class ReplayInput;
class ReplayRecorder;
class SceneEdits;

// The play window: an SDL2 window with an OpenGL 3.3 context and Dear ImGui, drawing an engine's
// scene each frame. A frame polls the window's events (the F keys are the window's own; the rest
// become PlayInputEvents through PlayInput), hands the frame's input events to inputHook (if set)
// and then to the engine, runs the game flow and the engine's frame, and draws. present() shows
// the picture. Scenes are announced on the error stream ("lanesplit play: scene NAME") once their
// first frame has run, and their vehicles watched by the ride recorders.
class PlayWindow {
public:
    struct Settings {
        int width = 0;  // window pixels
        int height = 0;
        int guiWidth = 0;  // GUI pixels the scenes lay their screens out in
        int guiHeight = 0;
        bool editor = false;  // the field editor open at the start
        bool vsync = true;
    };

    PlayWindow(Engine& engine, std::ostream& err);
    ~PlayWindow();
    PlayWindow(const PlayWindow&) = delete;
    PlayWindow& operator=(const PlayWindow&) = delete;

    // False with the reason ("no window: ...") when there is no display or no OpenGL 3.3 context.
    bool open(const Settings& settings, std::string& error);
    // One frame, of `fixedDelta` seconds or else the real time since the last: update() then
    // draw(); false once the window was closed (the frame then runs nothing).
    bool frame(std::optional<float> fixedDelta);
    // The window's events and the engine's frame; false once the window was closed.
    bool update(std::optional<float> fixedDelta);
    // The picture of the frame (the scene through the renderer, then the field editor if open).
    void draw();
    void present();
    // The drawn picture, RGB rows from the top.
    void capture(std::vector<std::uint8_t>& pixels) const;

    // Called each frame with the input events about to reach the engine, which it may change.
    std::function<void(std::vector<PlayInputEvent>&)> inputHook;

    // What a host may add before the first frame. A recorder runs each frame and hears the
    // window's own acts on the game (F4's time scale, F5's reload, the field editor's edits); the
    // input events reach it through the input services it listens to. A replay's events and
    // frame lengths take the place of the window's input and clock, at the pace they were played
    // (the game keys and F3 to F5 do nothing then). The scene's edits are saved by Ctrl+S and
    // the field editor's Save button.
    void record(ReplayRecorder& recorder) { recorder_ = &recorder; }
    void replay(const ReplayFile& file, const ReplayInput& input);
    void saveTo(SceneEdits& edits) { sceneEdits_ = &edits; }
    // Saves the scene's edits now (as Ctrl+S does); false when the save failed.
    bool save();
    // Why the last frame could not run its replay's events; empty when it could.
    const std::string& failure() const { return failure_; }

    int width() const { return width_; }
    int height() const { return height_; }
    const Renderer& renderer() const { return *renderer_; }
    bool watchedBike() const { return watchedBike_; }

    // The field editor's Save box: the file name typed for a first save, and what the last save
    // said.
    struct SaveBox {
        std::array<char, 1024> name{};
        bool requested = false;
        std::string status;
    };

private:
    struct Sdl;
    bool feedReplay();
    void runFrame(float real);
    void announceScene();
    const Camera* viewCamera() const;

    Engine& engine_;
    std::ostream& err_;
    std::unique_ptr<Sdl> sdl_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<PlayInput> input_;
    GameFlow flow_;
    std::vector<PlayInputEvent> events_;
    int width_ = 0;
    int height_ = 0;
    bool showEditor_ = false;
    bool paused_ = false;
    bool slow_ = false;
    int cameraIndex_ = -1;  // -1: the scene's main camera
    Ref<GameObject> selected_;
    static constexpr std::size_t kGraphFrames = 240;
    std::array<float, kGraphFrames> frameTimes_{};
    std::size_t nextTime_ = 0;
    std::uint64_t last_ = 0;
    std::uint64_t frameStart_ = 0;
    std::string loadedScene_;  // the scene loaded last
    std::string shownScene_;   // the scene announced last
    bool watchedBike_ = false;
    ReplayRecorder* recorder_ = nullptr;
    const ReplayFile* replayFile_ = nullptr;
    const ReplayInput* replayInput_ = nullptr;
    std::size_t replayFrame_ = 0;
    double replayTime_ = 0.0;        // s of recorded frames shown
    std::uint64_t replayStart_ = 0;  // performance counter at the first replayed frame
    SceneEdits* sceneEdits_ = nullptr;
    SaveBox saveBox_;
    std::string failure_;
};

}  // namespace lanesplit
