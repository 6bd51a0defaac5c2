/*
 * Runs the play window: opens SDL, OpenGL and Dear ImGui, then advances and draws the game a frame
 * at a time. open() must succeed before frame(), which calls update() and then draw(); the result
 * is shown by a separate present(). update() polls events, handles the window's own keys, applies
 * the player's input or a replay's, and runs the engine between the two halves of the game flow.
 * Replay, recorder and scene edits are optional, and which of them is set decides how a frame is
 * run and what the keys may do.
 */
#include "app/PlayWindow.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <cstdlib>

#include "app/DriveRecorder.h"
#include "app/FieldEditor.h"
#include "app/PlayInput.h"
#include "app/ReplayFile.h"
#include "app/ReplayInput.h"
#include "app/ReplayRecorder.h"
#include "app/RideRecorder.h"
#include "app/SceneEdits.h"
#include "bike/BikeController.h"
#include "bike/controlHub.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/outside/RaceDirector.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/ScreenCapture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

// Owns the SDL side and takes it down in reverse order of creation. Each member shows whether its
// step was reached, so the destructor also works when open() gave up halfway. ImGui goes first
// because its OpenGL backend still needs the context.
struct PlayWindow::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool imgui = false;
    ~Sdl() {
        if (imgui) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
            ImGui::DestroyContext();
        }
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

namespace {

constexpr const char* kName = "lanesplit play";
constexpr float kSlowMotion = 0.25f;  // time scale of slow motion
// Length of the ring of frame times behind the editor's graph.
constexpr std::size_t kGraphFrames = 240;

// Scene objects as a tree; the clicked one becomes the selection.
void objectTree(Transform& node, Ref<GameObject>& selected) {
    GameObject& object = node.gameObject();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
    if (node.childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected.get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    // Objects may share a name; the instance id keeps their tree nodes apart for ImGui.
    ImGui::PushID(object.instanceId());
    const bool open = ImGui::TreeNodeEx(object.name().c_str(), flags);
    // Asks about the item drawn last, so it has to come before the children are drawn. With
    // OpenOnArrow a click on the name selects without unfolding.
    if (ImGui::IsItemClicked()) selected = &object;
    if (open) {
        for (Transform* child : node.children()) objectTree(*child, selected);
        // Needed only for an open node, while PopID below must run either way to balance PushID.
        ImGui::TreePop();
    }
    ImGui::PopID();
}

// Draws the editor window and applies what the user changes in it during this same call. With
// scene edits present, changes are made through them so they can be saved; otherwise they go
// straight to the object. A save is only requested here and carried out by the next update().
void fieldEditor(Engine& engine, Ref<GameObject>& selected, const std::array<float, kGraphFrames>& times,
                 std::size_t next, bool paused, float timeScale, SceneEdits* edits, PlayWindow::SaveBox& save,
                 ReplayRecorder* recorder, std::ostream& err) {
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    // Wide enough for the longest field names beside their values; the window can be resized.
    ImGui::SetNextWindowSize(ImVec2(560, 640), ImGuiCond_FirstUseEver);
    ImGui::Begin("Fields");
    float longest = 0.0f;
    for (float t : times) longest = std::max(longest, t);
    // next is the slot to be written next, so the newest time lies one before it, wrapping round:
    // for next = 0 that is (0 + 239) % 240 = 239.
    ImGui::Text("%s  %s  time x%.2f  frame %.1f ms", engine.activeSceneName().c_str(), paused ? "paused" : "running",
                timeScale, times[(next + kGraphFrames - 1) % kGraphFrames]);
    // Passing next as the offset starts the graph at the oldest time. The scale reaches at least
    // 20 ms, so small jitter does not fill the whole height.
    ImGui::PlotLines("frame ms", times.data(), static_cast<int>(kGraphFrames), static_cast<int>(next), nullptr, 0.0f,
                     std::max(longest, 20.0f), ImVec2(0, 60));
    if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::BeginChild("objects", ImVec2(0, 200), true);
        for (const auto& object : engine.scene().objects()) {
            // Starts from objects without a parent; objectTree() reaches the others, which would
            // otherwise be listed twice.
            if (!object->transform().parent()) objectTree(object->transform(), selected);
        }
        ImGui::EndChild();
    }
    if (GameObject* object = selected.get()) {
        bool active = object->activeSelf();
        ImGui::PushID(object->instanceId());
        if (ImGui::Checkbox(object->name().c_str(), &active)) {
            if (edits) edits->setActive(*object, active);
            else object->setActive(active);
            if (recorder && recorder->recording()) {
                err << kName << ": warning: " << object->name() << "'s active flag is not recorded\n";
            }
        }
        for (const auto& component : object->components()) {
            ImGui::PushID(component->instanceId());
            if (ImGui::CollapsingHeader(component->typeName().c_str())) {
                FieldEditor fields;
                if (edits) edits->around(engine, {component.get()}, [&] { fields.show(*component); });
                else fields.show(*component);
                // Edits go into a recording as the --set edits they amount to.
                if (recorder && !fields.edits().empty()) {
                    // A recording names a component by text, so one without a target of its own
                    // cannot be written; the change still takes effect in the running game.
                    const std::string target = FieldEditor::targetOf(engine.scene(), *component);
                    if (target.empty()) {
                        err << kName << ": warning: an edit of " << object->name() << "'s " << component->typeName()
                            << " is not recorded: its object or component shares its name\n";
                    }
                    for (const FieldEditor::Edit& edit : fields.edits()) {
                        if (!target.empty()) recorder->edit(target + "." + edit.path, edit.text);
                    }
                }
            }
            ImGui::PopID();
        }
        ImGui::PopID();
    }
    if (edits) {
        ImGui::Separator();
        // The name can be typed only while no path is set; after that the path is just displayed.
        if (edits->path().empty()) ImGui::InputText("file", save.name.data(), save.name.size());
        else ImGui::Text("file %s", edits->path().c_str());
        if (ImGui::Button("Save (Ctrl+S)")) save.requested = true;
        if (!save.status.empty()) ImGui::TextWrapped("%s", save.status.c_str());
    }
    ImGui::End();
}

// Starts the ride recorders on a scene's vehicle, as lanesplit ride does, so the summary carries
// the ride's keys; true when the scene has a bike on the bike controller.
bool watchRide(Engine& engine) {
    // The bike controller takes precedence, and only it gives true: a MotorbikeDrive is watched
    // too, but the result stays false.
    if (BikeController* bike = engine.scene().findObjectOfType<BikeController>()) {
        engine.service<RideRecorder>().watch(*bike, engine.scene().findObjectOfType<controlHub>(), nullptr);
        return true;
    }
    MotorbikeDrive* drive = nullptr;
    const RaceDirector* director = RaceDirector::instance(engine);
    // Prefers the race's player, since a scene may hold other drives; the search below is for
    // scenes with no director, no player or no drive on the player.
    if (director && director->player) drive = director->player->getComponent<MotorbikeDrive>();
    if (!drive) drive = engine.scene().findObjectOfType<MotorbikeDrive>();
    if (drive)
        engine.service<DriveRecorder>().watch(*drive, director ? director->bikeCameraRig.get() : nullptr, nullptr);
    return false;
}

}  // namespace

PlayWindow::PlayWindow(Engine& engine, std::ostream& err) : engine_(engine), err_(err), flow_(engine) {
    events_.reserve(64);
}

PlayWindow::~PlayWindow() {
    // The renderer's GL objects and the game controller go before the context and SDL.
    renderer_.reset();
    input_.reset();
}

// Each step needs the one before it: attributes before the window, the context before ImGui's
// backends and the renderer. On false, error holds the reason and Sdl's destructor clears up what
// was made.
bool PlayWindow::open(const Settings& settings, std::string& error) {
    width_ = settings.width;
    height_ = settings.height;
    showEditor_ = settings.editor;
    // Created before SDL_Init, so that a failure in any later step is still cleaned up.
    sdl_ = std::make_unique<Sdl>();
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    // With no display SDL may fall back to a driver that shows nothing; only a driver asked for by
    // name (SDL_VIDEODRIVER) may be one of those.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string driverName = driver ? driver : "";
    if (!std::getenv("SDL_VIDEODRIVER") &&
        (driverName.empty() || driverName == "offscreen" || driverName == "dummy" || driverName == "evdev")) {
        error = "no window: no display (SDL found only the '" + driverName + "' video driver)";
        return false;
    }
    // SDL reads these when it creates the window and context; set later they would have no effect
    // on them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    sdl_->window = SDL_CreateWindow("Lanesplit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_, height_,
                                    SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    if (sdl_->window) sdl_->context = SDL_GL_CreateContext(sdl_->window);
    // One test for both failures, as the context also stays null when there is no window.
    if (!sdl_->context) {
        error = std::string("no window: no OpenGL 3.3 context: ") + SDL_GetError();
        return false;
    }
    SDL_GL_MakeCurrent(sdl_->window, sdl_->context);
    SDL_GL_SetSwapInterval(settings.vsync ? 1 : 0);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Keeps ImGui from writing its layout to an imgui.ini in the working directory.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(sdl_->window, sdl_->context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // Set last, since the destructor shuts down both backends when it is true.
    sdl_->imgui = true;
    renderer_ = std::make_unique<Renderer>(RendererSettings{});
    input_ = std::make_unique<PlayInput>(settings.guiWidth, settings.guiHeight, width_, height_);
    // Noting the starting scene here lets announceScene() report it after the first frame, without
    // the extra round that a scene change takes.
    loadedScene_ = engine_.activeSceneName();
    watchedBike_ = watchRide(engine_);
    // Taken at the end, so the time spent opening the window does not count towards the first
    // frame.
    last_ = SDL_GetPerformanceCounter();
    return true;
}

// Stores addresses only: both objects must outlive the playing. They are set together, as
// feedReplay() tests the file alone before using the input.
void PlayWindow::replay(const ReplayFile& file, const ReplayInput& input) {
    replayFile_ = &file;
    replayInput_ = &input;
}

bool PlayWindow::save() {
    // Cleared before trying, so a save that fails is not repeated on every frame.
    saveBox_.requested = false;
    // With nothing to save the answer is true; false means that a save was wanted and not made.
    if (!sceneEdits_) return true;
    if (sceneEdits_->path().empty()) sceneEdits_->setPath(saveBox_.name.data());
    std::string reason;
    bool saved = false;
    if (sceneEdits_->path().empty()) {
        saveBox_.status = "name a file in the box above, then save";
    } else if (sceneEdits_->save(reason)) {
        saveBox_.status = "saved " + sceneEdits_->path();
        saved = true;
    } else {
        saveBox_.status = "cannot save " + sceneEdits_->path() + ": " + reason;
    }
    err_ << kName << ": " << saveBox_.status << "\n";
    return saved;
}

// Past the last frame it returns true, so the window stays open on the final picture. False means
// the feed failed, which ends update().
bool PlayWindow::feedReplay() {
    if (!replayFile_ || replayFrame_ >= replayFile_->frames.size()) return true;
    return replayInput_->feed(engine_, replayFrame_, failure_);
}

void PlayWindow::runFrame(float real) {
    if (replayFile_) {
        if (replayFrame_ >= replayFile_->frames.size()) return;
        // Uses the recorded time step, not the real one, so that the engine gets the steps it had
        // before. The index moves on here, so feedReplay() must already have fed this frame.
        const float delta = replayFile_->frames[replayFrame_++].delta;
        engine_.runFrame(delta);
        // Shown at the pace it was played.
        const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
        if (replayFrame_ == 1) replayStart_ = SDL_GetPerformanceCounter();
        replayTime_ += delta;
        // Compares total times, so small waiting errors do not add up. After 60 frames of 1/60 s
        // the replay stands at 1.0; if 0.99 s have passed it is 0.01 ahead and waits about 10 ms.
        // When it is behind, it does not wait and skips no frames.
        const double ahead = replayTime_ - static_cast<double>(SDL_GetPerformanceCounter() - replayStart_) / ticks;
        if (ahead > 0.002) SDL_Delay(static_cast<Uint32>(ahead * 1000.0));
    } else if (recorder_) {
        recorder_->runFrame(real);
    } else {
        engine_.runFrame(real);
    }
}

void PlayWindow::announceScene() {
    // A scene is announced once its first frame has run: from then on it reads input.
    if (engine_.activeSceneName() == shownScene_ || paused_) return;
    // A scene that has just been loaded is only noted here and its vehicle watched; the
    // announcement waits for the next call, one frame later.
    if (loadedScene_ != engine_.activeSceneName()) {
        loadedScene_ = engine_.activeSceneName();
        // watchRide() stands on the left so that it runs for each new scene; on the right, ||
        // would skip it once a bike had been seen.
        watchedBike_ = watchRide(engine_) || watchedBike_;
        return;
    }
    shownScene_ = loadedScene_;
    // endl flushes, so a program reading this output learns of the scene at once.
    err_ << "lanesplit play: scene " << shownScene_ << std::endl;
}

bool PlayWindow::frame(std::optional<float> fixedDelta) {
    if (!update(fixedDelta)) return false;
    draw();
    return true;
}

// An index of -1 means the main camera. A chosen index that no longer exists, say after a scene
// with fewer cameras was loaded, also falls back to it. The result is null when no camera is
// active.
const Camera* PlayWindow::viewCamera() const {
    if (cameraIndex_ >= 0) {
        const std::vector<Camera*> cameras = Renderer::cameras(engine_.scene());
        if (cameraIndex_ < static_cast<int>(cameras.size())) return cameras[static_cast<std::size_t>(cameraIndex_)];
    }
    // The renderer's main camera, found without a list: the deepest active camera tagged
    // MainCamera (the last of equal depth), else the deepest camera.
    const Camera* tagged = nullptr;
    const Camera* any = nullptr;
    for (const auto& object : engine_.scene().objects()) {
        if (!object->activeInHierarchy()) continue;
        const Camera* camera = object->getComponent<Camera>();
        if (!camera || !camera->isActiveAndEnabled()) continue;
        // With >= the later of two equal depths wins: for depths 0, 5, 5 it is the third.
        if (!any || camera->depth >= any->depth) any = camera;
        if (object->tag() == "MainCamera" && (!tagged || camera->depth >= tagged->depth)) tagged = camera;
    }
    return tagged ? tagged : any;
}

bool PlayWindow::update(std::optional<float> fixedDelta) {
    Input& input = engine_.service<Input>();
    events_.clear();
    bool running = true;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL2_ProcessEvent(&event);
        // Asked only while the editor is shown, because ImGui gets no new frames when it is hidden
        // and its answers would be out of date.
        const bool guiKeys = showEditor_ && ImGui::GetIO().WantCaptureKeyboard;
        const bool guiMouse = showEditor_ && ImGui::GetIO().WantCaptureMouse;
        if (event.type == SDL_QUIT) running = false;
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            width_ = std::max(1, event.window.data1);
            height_ = std::max(1, event.window.data2);
            input_->setWindowSize(width_, height_);
        }
        if (event.type == SDL_KEYDOWN && !event.key.repeat) {
            switch (event.key.keysym.scancode) {
                case SDL_SCANCODE_F1:
                    showEditor_ = !showEditor_;
                    continue;
                case SDL_SCANCODE_F2: {
                    const int count = static_cast<int>(Renderer::cameras(engine_.scene()).size());
                    // Steps through the cameras and then back to the main one. With two cameras,
                    // -1 gives 1 % 3 - 1 = 0, then 2 % 3 - 1 = 1, then 3 % 3 - 1 = -1.
                    cameraIndex_ = count == 0 ? -1 : (cameraIndex_ + 2) % (count + 1) - 1;
                    continue;
                }
                case SDL_SCANCODE_F3:
                    // A replay keeps its own timing, so pause, slow motion and restart do nothing
                    // while one is shown.
                    if (!replayFile_) paused_ = !paused_;
                    continue;
                case SDL_SCANCODE_F4:
                    if (replayFile_) continue;
                    slow_ = !slow_;
                    // The recorder is told as well, so that the change of speed is in the
                    // recording.
                    if (recorder_) recorder_->timeScale(slow_ ? kSlowMotion : 1.0f);
                    engine_.time().setTimeScale(slow_ ? kSlowMotion : 1.0f);
                    continue;
                case SDL_SCANCODE_F5: {
                    if (replayFile_) continue;
                    input.releaseAllKeys();
                    selected_ = nullptr;
                    // A copy, because the name is still needed while the scene is being replaced.
                    const std::string scene = engine_.activeSceneName();
                    if (recorder_) recorder_->load(scene);
                    // A scene file's scene stands in for the built-in one of its name.
                    engine_.loadSceneNow(scene);
                    if (sceneEdits_) sceneEdits_->rebind(engine_);
                    continue;
                }
                case SDL_SCANCODE_S:
                    // Without Ctrl or scene edits, S falls through and reaches the game as an
                    // ordinary key.
                    if (sceneEdits_ && (SDL_GetModState() & KMOD_CTRL)) {
                        if (sceneEdits_->path().empty() && !saveBox_.name[0]) {
                            showEditor_ = true;
                            saveBox_.status = "name a file in the box above, then save";
                        } else {
                            saveBox_.requested = true;
                        }
                        continue;
                    }
                    break;
                default:
                    break;
            }
        }
        // Only presses and motion can be held back for the editor. Releases go through, so a key
        // pressed in the game and let go over the editor does not stay down.
        const bool keyEvent = event.type == SDL_KEYDOWN;
        const bool mouseEvent = event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEMOTION;
        if ((keyEvent && guiKeys) || (mouseEvent && guiMouse)) continue;
        // A replay is fed from its file alone.
        if (replayFile_) continue;
        input_->translate(event, events_);
    }
    if (!running) return false;
    const std::uint64_t now = SDL_GetPerformanceCounter();
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    const float real = fixedDelta ? *fixedDelta : static_cast<float>(static_cast<double>(now - last_) / ticks);
    // Updated on paused frames and with a fixed step too, so no long gap builds up and lands in a
    // later frame.
    last_ = now;
    // Comes after the polling loop, so it covers all the drag of this frame.
    if (!replayFile_) input_->frame(real, events_);
    if (inputHook) inputHook(events_);
    // Runs while paused too, so keys let go during a pause are released.
    for (const PlayInputEvent& happened : events_) PlayInput::apply(engine_, happened);
    // Before the engine runs, so a save holds the state the player last saw.
    if (saveBox_.requested) save();
    if (!paused_) {
        // A replay's events for the frame are fed where the player's were applied: before the
        // game flow looks at them.
        if (!feedReplay()) return false;
        flow_.beforeFrame();
        runFrame(real);
        flow_.afterFrame();
    }
    // After the engine's frame, because that may have switched scenes.
    announceScene();
    frameStart_ = now;
    return true;
}

void PlayWindow::draw() {
    renderer_->draw(engine_, viewCamera(), width_, height_);
    if (showEditor_) {
        // ImGui wants its backends' new frames before its own. The editor is drawn after the scene
        // and so lies on top.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        fieldEditor(engine_, selected_, frameTimes_, nextTime_, paused_, engine_.time().timeScale(), sceneEdits_,
                    saveBox_, recorder_, err_);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    }
    const std::uint64_t done = SDL_GetPerformanceCounter();
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    // Milliseconds from the time update() took after polling to the end of drawing, without the
    // wait of the swap in present(). A replay's pacing delay is included.
    frameTimes_[nextTime_] = static_cast<float>(static_cast<double>(done - frameStart_) / ticks * 1000.0);
    nextTime_ = (nextTime_ + 1) % kGraphFrames;
}

void PlayWindow::present() { SDL_GL_SwapWindow(sdl_->window); }

// Belongs between frame() and present(), as OpenGL leaves the back buffer undefined after a swap.
void PlayWindow::capture(std::vector<std::uint8_t>& pixels) const { ScreenCapture::read(width_, height_, pixels); }

}  // namespace lanesplit
