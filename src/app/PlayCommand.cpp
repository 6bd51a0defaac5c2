/*
 * Plays one scene in a desktop window and returns an exit code. The command line becomes a
 * PlayOptions, the scene is loaded, and the edits due at frame 0 are applied before any window
 * opens, so a wrong scene or edit ends the program early. Each pass of the main loop then applies
 * due edits, handles events, saves if asked, runs the engine, draws the scene and lays the field
 * editor over it. Field changes from the editor and from --set both go through one SceneEdits,
 * which a save writes out. SaveBox carries a save request from a key or button to the next pass
 * and the outcome back to the editor. A final save and a summary follow the loop.
 */
#include "app/PlayCommand.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

#include "app/CommandText.h"
#include "app/FieldEditor.h"
#include "app/SceneEdits.h"
#include "app/SceneSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SpeakerOutput.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiItem.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/PngFile.h"
#include "platform/render/gl/Renderer.h"
#include "platform/render/gl/ScreenCapture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {

namespace {

constexpr const char* kName = "lanesplit play";
constexpr float kSlowMotion = 0.25f;      // time scale of slow motion
// With a frame count the game time depends only on the number of frames, not on the machine's
// speed: 90 frames make 1.5 s.
constexpr float kFixedFrame = 1.0f / 60;  // s a frame when a frame count is given
// A move of 10 pixels in one event gives an axis value of 1.
constexpr float kMouseScale = 0.1f;       // axis units per pixel of mouse movement
// Size of the ring of frame times behind the editor's graph; at 60 frames a second it holds the
// last 4 s.
constexpr std::size_t kGraphFrames = 240;

// Hands back the exit code, so that a caller can report and return in one statement.
int badUsage(std::ostream& err, const std::string& message) {
    err << kName << ": " << message << " (try 'lanesplit play --help')\n";
    return PlayCommand::kBadUsage;
}

struct PlayOptions {
    std::string scene = "proving-ground";
    std::string sceneFile;  // a scene file in place of the built-in scene
    std::string saveFile;   // where saves go when the scene is no file (and the save at the end)
    std::uint32_t seed = 1;
    int width = 1280;
    int height = 720;
    long long frames = 0;  // 0: until the window closes
    std::string screenshot;
    bool editor = false;
    bool mute = false;
    bool help = false;
    struct Edit {
        std::string target;  // OBJECT/Component.field
        std::string value;
        std::uint32_t frame = 0;  // applied before this frame runs, counted from 0
    };
    std::vector<Edit> edits;  // in the order given
};

// "OBJECT/Component.field=VALUE[@FRAME]"; false with the reason.
bool parseEdit(const std::string& text, PlayOptions::Edit& edit, std::string& error) {
    // The first '=' ends the target, so the value may hold more of them: "a/B.c=x=y" gives the
    // target "a/B.c" and the value "x=y". A leading '=' would leave no target and is refused.
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0) {
        error = "--set wants OBJECT/Component.field=VALUE[@FRAME], got " + CommandText::quoted(text);
        return false;
    }
    edit.target = text.substr(0, equals);
    edit.value = text.substr(equals + 1);
    edit.frame = 0;
    // A last '@' followed by digits alone names the frame.
    const std::size_t at = edit.value.rfind('@');
    // "5@120" is the value 5 at frame 120, while "me@home" and "5@" stay whole as values, because
    // what follows the '@' is not a run of digits. With several '@' only the last can name a
    // frame: "a@b@3" is "a@b" at frame 3.
    if (at != std::string::npos && at + 1 < edit.value.size() &&
        edit.value.find_first_not_of("0123456789", at + 1) == std::string::npos) {
        // Digits too large for 32 bits are an error rather than part of the value, so a mistyped
        // frame is not taken for text.
        if (!CommandText::parseUnsigned32(edit.value.substr(at + 1), edit.frame)) {
            error = "--set wants a frame from 0 to 4294967295 after '@', got " + CommandText::quoted(text);
            return false;
        }
        // The suffix is cut only once its number has been read from the same string.
        edit.value.resize(at);
    }
    return true;
}

// Gives nothing, with the reason in error, at the first argument that does not fit. A repeated
// option overrides its earlier value, except --set, whose edits add up. Checks that involve two
// options wait until all arguments are read, so their order on the command line does not matter.
std::optional<PlayOptions> parse(const std::vector<std::string>& args, std::string& error) {
    PlayOptions o;
    bool sceneNamed = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        // The name is a copy because an argument such as --frames=90 is split into the bare name,
        // compared below, and its value.
        std::optional<std::string> value = CommandText::splitInlineValue(name);
        if (name == "--help" || name == "-h" || name == "--editor" || name == "--mute") {
            if (value) {
                error = "option " + name + " takes no value";
                return std::nullopt;
            }
            (name == "--editor" ? o.editor : name == "--mute" ? o.mute : o.help) = true;
            continue;
        }
        // Names are checked before a value is fetched, so a misspelt last option is called unknown
        // rather than said to lack a value.
        if (name != "--scene" && name != "--scene-file" && name != "--save" && name != "--seed" && name != "--width" &&
            name != "--height" && name != "--frames" && name != "--screenshot" && name != "--set") {
            error = (name.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") + CommandText::quoted(name);
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return std::nullopt;
            }
            // The next argument is taken as the value whatever it looks like, even when it begins
            // with a dash, and the loop then skips it.
            value = args[++i];
        }
        double number = 0.0;
        if (name == "--set") {
            PlayOptions::Edit edit;
            if (!parseEdit(*value, edit, error)) return std::nullopt;
            o.edits.push_back(std::move(edit));
        } else if (name == "--scene") {
            o.scene = *value;
            sceneNamed = true;
        } else if (name == "--scene-file") {
            o.sceneFile = *value;
        } else if (name == "--save") {
            o.saveFile = *value;
        } else if (name == "--screenshot") {
            o.screenshot = *value;
        } else if (name == "--seed") {
            if (!CommandText::parseUnsigned32(*value, o.seed)) {
                error = "--seed wants a whole number from 0 to 4294967295, got " + CommandText::quoted(*value);
                return std::nullopt;
            }
        } else if (!CommandText::parseNumber(*value, number) || number != std::floor(number) || number < 1 ||
                   number > (name == "--frames" ? 1e9 : 7680)) {
            // Only --frames, --width and --height get this far. Fractions, numbers below 1 and
            // numbers above the option's limit end here, so 90.5 and 0 are refused; a width of 10
            // passes and is caught by the test against 16 further down.
            error = name + " wants a whole number" + (name == "--frames" ? " from 1" : " of pixels from 16 to 7680") +
                    ", got " + CommandText::quoted(*value);
            return std::nullopt;
        } else if (name == "--frames") {
            // The number is whole and at most 1e9 by now, so the conversion loses nothing.
            o.frames = static_cast<long long>(number);
        } else if (number < 16) {
            error = name + " wants a whole number of pixels from 16 to 7680, got " + CommandText::quoted(*value);
            return std::nullopt;
        } else {
            (name == "--width" ? o.width : o.height) = static_cast<int>(number);
        }
    }
    // The flag is needed because the scene option has a default, so its text alone does not tell
    // whether the user gave one.
    if (sceneNamed && !o.sceneFile.empty()) {
        error = "--scene and --scene-file name two scenes; give one";
        return std::nullopt;
    }
    // Without a frame count no frame counts as the last one, and the picture would never be taken.
    if (!o.screenshot.empty() && o.frames == 0) {
        error = "--screenshot needs --frames N (the picture after the last frame)";
        return std::nullopt;
    }
    for (const PlayOptions::Edit& edit : o.edits) {
        // With --frames 90 the frames run from 0 to 89, so an edit at 90 would never be applied.
        // Without a count there is no upper limit to test against.
        if (o.frames > 0 && edit.frame >= o.frames) {
            error = "--set: frame " + std::to_string(edit.frame) + " lies beyond --frames " + std::to_string(o.frames) +
                    " (frames count from 0)";
            return std::nullopt;
        }
    }
    return o;
}

// Maps by scancode, that is by the key's position on the keyboard and not by the letter printed on
// it. Keys with no counterpart here, the function keys among them, give nothing and do not reach
// the game.
std::optional<KeyCode> keyFor(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        // Relies on both enumerations listing the letters in one unbroken run: C is 2 past A in
        // SDL and becomes KeyCode::A + 2. The digits below work the same way.
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code - SDL_SCANCODE_A));
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (code - SDL_SCANCODE_1));
    }
    switch (code) {
        // SDL places 0 after 9, outside the run from 1 to 9, so it needs its own case.
        case SDL_SCANCODE_0:
            return KeyCode::Alpha0;
        case SDL_SCANCODE_UP:
            return KeyCode::UpArrow;
        case SDL_SCANCODE_DOWN:
            return KeyCode::DownArrow;
        case SDL_SCANCODE_LEFT:
            return KeyCode::LeftArrow;
        case SDL_SCANCODE_RIGHT:
            return KeyCode::RightArrow;
        case SDL_SCANCODE_SPACE:
            return KeyCode::Space;
        case SDL_SCANCODE_ESCAPE:
            return KeyCode::Escape;
        case SDL_SCANCODE_RETURN:
            return KeyCode::Return;
        case SDL_SCANCODE_TAB:
            return KeyCode::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return KeyCode::Backspace;
        case SDL_SCANCODE_LSHIFT:
            return KeyCode::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return KeyCode::RightShift;
        case SDL_SCANCODE_LCTRL:
            return KeyCode::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return KeyCode::RightControl;
        case SDL_SCANCODE_LALT:
            return KeyCode::LeftAlt;
        case SDL_SCANCODE_RALT:
            return KeyCode::RightAlt;
        default:
            return std::nullopt;
    }
}

// The window, its GL context and Dear ImGui, torn down in reverse.
struct Window {
    // Each member stays null or false until its part is up, so the destructor can undo a setup
    // that stopped halfway.
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool imgui = false;
    ~Window() {
        // The OpenGL backend frees its GL objects here, which needs the context still alive; hence
        // the interface goes before the context, and the context before its window.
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

// Scene objects as a tree; the clicked one becomes the selection.
void objectTree(Transform& node, Ref<GameObject>& selected) {
    // Draws this node and, when it is open, its descendants by recursion.
    GameObject& object = node.gameObject();
    // Only the arrow opens or closes a node with a single click, which leaves a click on the name
    // free to select.
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow;
    if (node.childCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected.get() == &object) flags |= ImGuiTreeNodeFlags_Selected;
    // Dear ImGui tells widgets apart by label, so two objects of the same name would share one
    // open state without an id of their own.
    ImGui::PushID(object.instanceId());
    const bool open = ImGui::TreeNodeEx(object.name().c_str(), flags);
    // Refers to the widget drawn last, so it has to come before the children are drawn.
    if (ImGui::IsItemClicked()) selected = &object;
    if (open) {
        for (Transform* child : node.children()) objectTree(*child, selected);
        // Wanted only for an open node, whereas the id is popped either way; an unbalanced call
        // would upset the rest of the window.
        ImGui::TreePop();
    }
    ImGui::PopID();
}

// The field editor's Save box: the file name typed for a first save, and what the last save said.
struct SaveBox {
    // Starts as zeros, so it is an empty string, and the text field edits it in place within this
    // size.
    std::array<char, 1024> name{};
    // Set by the button or Ctrl+S and cleared by saveScene(), which the main loop calls before it
    // runs the next frame.
    bool requested = false;
    std::string status;
};

// Draws the editor window for one frame. The times form a ring in which next is the slot to be
// overwritten, hence the oldest one.
void fieldEditor(Engine& engine, Ref<GameObject>& selected, const std::array<float, kGraphFrames>& times,
                 std::size_t next, bool paused, float timeScale, SceneEdits& edits, SaveBox& save) {
    // Applies only at the window's first appearance, so the user can move and resize it
    // afterwards.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(380, 600), ImGuiCond_FirstUseEver);
    ImGui::Begin("Fields");
    float longest = 0.0f;
    for (float t : times) longest = std::max(longest, t);
    // The newest time sits just before next. Adding the ring's size first keeps the unsigned index
    // from wrapping below zero: for next = 0 it is slot 239.
    ImGui::Text("%s  %s  time x%.2f  frame %.1f ms", engine.activeSceneName().c_str(), paused ? "paused" : "running",
                timeScale, times[(next + kGraphFrames - 1) % kGraphFrames]);
    // Starting the plot at next draws the ring from oldest to newest. The scale reaches at least
    // 20 ms, so small wobbles of a fast scene do not fill the graph.
    ImGui::PlotLines("frame ms", times.data(), static_cast<int>(kGraphFrames), static_cast<int>(next), nullptr, 0.0f,
                     std::max(longest, 20.0f), ImVec2(0, 60));
    if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) {
        ImGui::BeginChild("objects", ImVec2(0, 200), true);
        for (const auto& object : engine.scene().objects()) {
            // Only objects without a parent start a tree; the others are reached through their
            // parents and would otherwise appear twice.
            if (!object->transform().parent()) objectTree(object->transform(), selected);
        }
        ImGui::EndChild();
    }
    if (GameObject* object = selected.get()) {
        bool active = object->activeSelf();
        ImGui::PushID(object->instanceId());
        // Goes through the edits rather than straight to the object, so that the change is part of
        // a later save.
        if (ImGui::Checkbox(object->name().c_str(), &active)) edits.setActive(*object, active);
        for (const auto& component : object->components()) {
            ImGui::PushID(component->instanceId());
            if (ImGui::CollapsingHeader(component->typeName().c_str())) {
                FieldEditor fields;
                // The widgets change the component while they are being drawn, so the drawing
                // itself runs inside around(), which is told which component may change.
                edits.around(engine, {component.get()}, [&] { fields.show(*component); });
            }
            ImGui::PopID();
        }
        ImGui::PopID();
    }
    ImGui::Separator();
    // A name can be typed only while no file is set; after that the path is shown as plain text.
    if (edits.path().empty()) ImGui::InputText("file", save.name.data(), save.name.size());
    else ImGui::Text("file %s", edits.path().c_str());
    if (ImGui::Button("Save (Ctrl+S)")) save.requested = true;
    if (!save.status.empty()) ImGui::TextWrapped("%s", save.status.c_str());
    ImGui::End();
}

// Saves the edited scene to its file, or to the one named in the Save box; the outcome goes to
// the box and to stderr.
void saveScene(SceneEdits& edits, SaveBox& box, std::ostream& err) {
    // Cleared first, whatever the outcome, so that a failed save is not tried again on each frame.
    box.requested = false;
    if (edits.path().empty()) edits.setPath(box.name.data());
    std::string reason;
    if (edits.path().empty()) {
        box.status = "name a file in the box above, then save";
    } else if (edits.save(reason)) {
        // run() recognises a successful last save by the word at the start of this text, so a
        // change of wording has to be made in both places.
        box.status = "saved " + edits.path();
    } else {
        box.status = "cannot save " + edits.path() + ": " + reason;
    }
    err << kName << ": " << box.status << "\n";
}

}  // namespace

// The ranges and defaults named in this text are written by hand and have to follow PlayOptions
// and parse().
std::string PlayCommand::help() {
    return "usage: lanesplit play [options]\n"
           "\n"
           "Runs a scene in a window in real time, ridden with the keyboard and mouse (the scene's help\n"
           "overlay lists its controls).\n"
           "\n"
           "options:\n"
           "  --scene NAME       scene to play (default proving-ground; 'lanesplit scenes' lists them)\n"
           "  --scene-file FILE  a scene file ('lanesplit save-scene') in place of --scene; saves go to it\n"
           "  --save FILE        where saves go for a built-in scene; also saves once the window closes\n"
           "                     (or after --frames), as Ctrl+S does\n"
           "  --seed N           random seed, 0 to 4294967295 (default 1)\n"
           "  --width W          window width in pixels, 16 to 7680 (default 1280)\n"
           "  --height H         window height in pixels, 16 to 7680 (default 720)\n"
           "  --editor           start with the field editor open\n"
           "  --frames N         run N frames of 1/60 s each, then quit\n"
           "  --screenshot FILE  with --frames: save the last frame as a PNG file\n"
           "  --mute             no sound (otherwise the scene is heard on the default sound device)\n"
           "  --set OBJECT/Component.field=VALUE[@FRAME]\n"
           "                     edit a field as the field editor does, before frame FRAME runs (counted\n"
           "                     from 0; default 0); repeatable, applied in the order given\n"
           "  --help, -h         show this help\n"
           "A value may also follow '=' (--frames=90).\n"
           "\n"
           "Window keys: F1 field editor (scene objects, their components' fields, a frame-time graph),\n"
           "F2 next camera, F3 pause, F4 slow motion, F5 restart the scene (as built: --set edits\n"
           "already made are not made again); closing the window quits. Ctrl+S (or the field editor's\n"
           "Save button) writes the scene as loaded with every edit made since (field editor and\n"
           "--set) to its scene file, or to --save FILE, or to the file named in the Save box.\n"
           "\n"
           "--set: OBJECT is an object's name (its first holder), or a path of names down from it\n"
           "(bike/rider figure); Component a component's type as the field editor lists it (its first\n"
           "of that type); field the field's name as listed, a group's field as group.name, a list's\n"
           "element as name[i], and 'enabled' the component's own flag. VALUE: true or false for a\n"
           "flag, a number (a whole one for a whole-number field), X,Y or X,Y,Z for a vector, Euler\n"
           "angles X,Y,Z in degrees for a rotation, R,G,B,A for a colour, any text of at most 255\n"
           "bytes for a text; references and curves are shown only. An edit naming no object,\n"
           "component or field there, or with a value its field does not take, stops the program\n"
           "with exit code 2. Example, the proving ground's bike ridden at half throttle with a third\n"
           "of its engine torque:\n"
           "  lanesplit play --set gameScenario/KeyboardRiderInput.enabled=false \\\n"
           "      --set gameScenario/controlHub.Vertical=0.5 --set bike/BikeController.EngineTorque=10\n"
           "\n"
           "Sound: the scene as heard from its camera, on the system's default sound device, 40 to 80\n"
           "ms behind the picture; with no device it plays silent and says so once on stderr.\n"
           "Summary on stdout when done, one 'key: value' a line: scene, frames, game_s (game time),\n"
           "gui_text (the last frame's on-screen texts, ' | ' between them).\n"
           "Exit codes: 0 done, 2 bad usage, 1 anything else (no window, an unwritable screenshot).\n";
}

int PlayCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<PlayOptions> parsed = parse(args, error);
    if (!parsed) return badUsage(err, error);
    const PlayOptions& o = *parsed;
    if (o.help) {
        out << help();
        out.flush();
        // The stream is tested after the flush, so output that could not be written, to a full
        // disk for instance, gives a failure code.
        return out ? kDone : kFailed;
    }
    // Declared before the engine: the audio service writes into it until the engine is gone.
    SpeakerOutput speaker;
    Engine engine;
    SceneSource source(o.scene);
    if (!o.sceneFile.empty()) {
        std::optional<SceneSource> file = SceneSource::fromFile(o.sceneFile, error);
        if (!file) {
            err << kName << ": " << error << "\n";
            return kBadUsage;
        }
        source = std::move(*file);
    }
    const std::string& sceneName = source.name();
    source.registerIn(engine);
    // Seed and screen size are set before the scene loads, so that whatever the load takes from
    // them already sees the chosen values.
    engine.random().setSeed(o.seed);
    engine.service<Gui>().setScreenSize(o.width, o.height);
    // An empty result means success. A failure with text carries its own reason, and one with
    // empty text is reported as an unknown scene name.
    if (const auto failure = source.loadNow(engine)) {
        if (!failure->empty()) {
            err << kName << ": " << *failure << "\n";
            return kBadUsage;
        }
        return badUsage(err, "unknown scene " + CommandText::quoted(o.scene) + " ('lanesplit scenes' lists them)");
    }
    SceneEdits sceneEdits;
    // Taken before the first edit, because a save writes the scene as loaded plus what changed
    // afterwards.
    sceneEdits.capture(engine, {sceneName, engine.activeSceneBuildIndex(), source.ride()});
    sceneEdits.setPath(o.sceneFile.empty() ? o.saveFile : o.sceneFile);
    SaveBox saveBox;
    // Edits due before a frame, in the order given; false (with the message) for a bad one.
    std::size_t nextEdit = 0;
    // Pointers into the parsed options, which stay unchanged for the whole run; sorting them
    // leaves the options in the order given.
    std::vector<const PlayOptions::Edit*> edits;
    for (const PlayOptions::Edit& edit : o.edits) edits.push_back(&edit);
    // The sort must be stable, since edits of the same frame apply in the order given: frames 5,
    // 0, 5 become 0, then the first 5, then the second.
    std::stable_sort(edits.begin(), edits.end(), [](auto* a, auto* b) { return a->frame < b->frame; });
    auto applyEdits = [&](long long frame) {
        // The cursor only moves forward, so each edit is made at most once, also across a restart
        // with F5. The loop's own call for frame 0 finds those edits already done.
        for (; nextEdit < edits.size() && edits[nextEdit]->frame <= frame; ++nextEdit) {
            const PlayOptions::Edit& edit = *edits[nextEdit];
            std::string problem;
            bool done = false;
            // No component is named to around() here, because which one the text means is found
            // out only inside the call.
            sceneEdits.around(engine,
                              [&] { done = FieldEditor::set(engine.scene(), edit.target, edit.value, problem); });
            if (!done) {
                badUsage(err, "--set: " + problem + " (scene " + sceneName + ")");
                return false;
            }
        }
        return true;
    };
    // Runs ahead of sound and window, so a bad edit for frame 0 stops the program before either is
    // opened.
    if (!applyEdits(0)) return kBadUsage;

    if (!o.mute) {
        std::string reason;
        // The engine gets the speaker only once the device is open. Either step may fail and leave
        // its reason, and the scene then plays on silently.
        if (speaker.open(reason) && engine.service<AudioSystem>().setSink(&speaker, reason)) {
            err << kName << ": sound on " << speaker.deviceName() << "\n";
        } else {
            // Also covers a device that did open but was not accepted as the sink.
            speaker.close();
            err << kName << ": silent: " << reason << "\n";
        }
    }

    // Declared before SDL starts, so each return from here on tears down whatever has been set up
    // by then.
    Window window;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        err << kName << ": no window: " << SDL_GetError() << "\n";
        return kFailed;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    window.window = SDL_CreateWindow("Lanesplit", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                     SDL_WINDOW_OPENGL);
    if (window.window) window.context = SDL_GL_CreateContext(window.window);
    // No context is tried without a window, so this one test catches the failure of either.
    if (!window.context) {
        err << kName << ": no OpenGL 3.3 window: " << SDL_GetError() << "\n";
        return kFailed;
    }
    SDL_GL_MakeCurrent(window.window, window.context);
    // A counted run does not wait for the display and goes as fast as it can; real-time play is
    // held to the screen's refresh.
    SDL_GL_SetSwapInterval(o.frames > 0 ? 0 : 1);
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // Keeps Dear ImGui from writing its layout file into the current folder.
    ImGui::GetIO().IniFilename = nullptr;
    ImGui_ImplSDL2_InitForOpenGL(window.window, window.context);
    ImGui_ImplOpenGL3_Init("#version 330 core");
    // Set only after both backends are up, because the destructor shuts down both.
    window.imgui = true;

    // Declared after the window, hence destroyed before it, while the GL context still exists.
    Renderer renderer{RendererSettings{}};
    Input& input = engine.service<Input>();
    bool showEditor = o.editor;
    bool paused = false;
    bool slow = false;
    int cameraIndex = -1;  // -1: the scene's main camera
    Ref<GameObject> selected;
    std::array<float, kGraphFrames> frameTimes{};
    std::size_t nextTime = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticks = static_cast<double>(SDL_GetPerformanceFrequency());
    bool running = true;
    long long frame = 0;
    // Counts passes of the loop, paused ones included, so a pause uses up frames of --frames and
    // edits fall due during it.
    for (; running && (o.frames == 0 || frame < o.frames); ++frame) {
        if (!applyEdits(frame)) return kBadUsage;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            ImGui_ImplSDL2_ProcessEvent(&event);
            // Dear ImGui updates these wishes only when it starts a frame, which happens only
            // while the editor is shown. With the editor hidden they are stale and must not hold
            // back the game's input.
            const bool guiKeys = showEditor && ImGui::GetIO().WantCaptureKeyboard;
            const bool guiMouse = showEditor && ImGui::GetIO().WantCaptureMouse;
            // The current pass is still finished and counted before the loop ends.
            if (event.type == SDL_QUIT) running = false;
            // Repeats of a held key are dropped; otherwise holding F1 or F3 would keep switching
            // back and forth.
            if (event.type == SDL_KEYDOWN && !event.key.repeat) {
                switch (event.key.keysym.scancode) {
                    case SDL_SCANCODE_F1:
                        showEditor = !showEditor;
                        break;
                    case SDL_SCANCODE_F2: {
                        const int count = static_cast<int>(Renderer::cameras(engine.scene()).size());
                        // Steps through the cameras and then back to -1, the main camera. With two
                        // cameras -1 becomes 0, 0 becomes 1, and 1 gives 3 % 3 - 1 = -1.
                        cameraIndex = count == 0 ? -1 : (cameraIndex + 2) % (count + 1) - 1;
                        break;
                    }
                    case SDL_SCANCODE_F3:
                        paused = !paused;
                        break;
                    case SDL_SCANCODE_F4:
                        slow = !slow;
                        engine.time().setTimeScale(slow ? kSlowMotion : 1.0f);
                        break;
                    case SDL_SCANCODE_F5:
                        // Keys held at the restart are let go first, so that they do not act in
                        // the fresh scene.
                        input.releaseAllKeys();
                        selected = nullptr;
                        source.loadNow(engine);
                        // Has to follow the load, since the edits need to be tied to the newly
                        // loaded scene.
                        sceneEdits.rebind(engine);
                        break;
                    case SDL_SCANCODE_S:
                        // The save shortcut works even while a text field has the keyboard; a
                        // plain S is a game key and is then held back.
                        if (SDL_GetModState() & KMOD_CTRL) {
                            // With no file known and none typed, the editor opens to ask for a
                            // name, and nothing is requested yet.
                            if (sceneEdits.path().empty() && !saveBox.name[0]) {
                                showEditor = true;
                                saveBox.status = "name a file in the box above, then save";
                            } else {
                                saveBox.requested = true;
                            }
                        } else if (auto key = keyFor(event.key.keysym.scancode); key && !guiKeys) {
                            input.pressKey(*key);
                        }
                        break;
                    default:
                        if (auto key = keyFor(event.key.keysym.scancode); key && !guiKeys) input.pressKey(*key);
                }
            }
            if (event.type == SDL_KEYUP) {
                // Releases pass even while the editor has the keyboard; a key pressed before it
                // took over would otherwise stay down.
                if (auto key = keyFor(event.key.keysym.scancode)) input.releaseKey(*key);
            }
            if ((event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) && !guiMouse) {
                // Left is 0 and right is 1; the middle button and any further ones all count as 2.
                const int button = event.button.button == SDL_BUTTON_LEFT    ? 0
                                   : event.button.button == SDL_BUTTON_RIGHT ? 1
                                                                             : 2;
                const KeyCode key = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    input.pressKey(key);
                } else {
                    input.releaseKey(key);
                }
            }
            if (event.type == SDL_MOUSEMOTION && !guiMouse) {
                input.setAxis("Mouse X", static_cast<float>(event.motion.xrel) * kMouseScale);
                // SDL counts y downwards, so the sign is turned: 5 pixels up arrive as -5 and give
                // 0.5.
                input.setAxis("Mouse Y", -static_cast<float>(event.motion.yrel) * kMouseScale);
            }
        }
        const Uint64 now = SDL_GetPerformanceCounter();
        const float real = o.frames > 0 ? kFixedFrame : static_cast<float>(static_cast<double>(now - last) / ticks);
        // Updated on paused passes too, so the engine does not get the whole length of the pause
        // as one step when it resumes.
        last = now;
        // Saving falls between two engine frames and takes in what the editor changed on the
        // previous pass.
        if (saveBox.requested) saveScene(sceneEdits, saveBox, err);
        // A pause stops only the engine; events, drawing and the editor go on, so fields can be
        // changed in a still scene.
        if (!paused) engine.runFrame(real);

        // Fetched anew each pass because a restart or the scene itself may change the cameras. An
        // index past the end falls back to the main camera.
        const std::vector<Camera*> cameras = Renderer::cameras(engine.scene());
        const Camera* camera = cameraIndex >= 0 && cameraIndex < static_cast<int>(cameras.size())
                                   ? cameras[static_cast<std::size_t>(cameraIndex)]
                                   : Renderer::mainCamera(engine.scene());
        renderer.draw(engine, camera, o.width, o.height);
        if (showEditor) {
            ImGui_ImplOpenGL3_NewFrame();
            ImGui_ImplSDL2_NewFrame();
            ImGui::NewFrame();
            fieldEditor(engine, selected, frameTimes, nextTime, paused, engine.time().timeScale(), sceneEdits, saveBox);
            ImGui::Render();
            ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        }
        const bool lastFrame = o.frames > 0 && frame + 1 == o.frames;
        if (lastFrame && !o.screenshot.empty()) {
            std::vector<std::uint8_t> pixels;
            // Read before the buffers are swapped, since the back buffer's content is undefined
            // afterwards. An open editor is in the picture.
            ScreenCapture::read(o.width, o.height, pixels);
            // Written beside the target and renamed once complete, so a failed write leaves an
            // earlier picture as it was.
            const std::string temporary = o.screenshot + ".partial.png";
            if (!PngFile::write(temporary, o.width, o.height, pixels, error) ||
                std::rename(temporary.c_str(), o.screenshot.c_str()) != 0) {
                std::remove(temporary.c_str());
                // An empty error means that the picture was written and only the rename failed.
                err << kName << ": cannot write " << o.screenshot << ": " << (error.empty() ? "rename failed" : error)
                    << "\n";
                return kFailed;
            }
        }
        SDL_GL_SwapWindow(window.window);
        const Uint64 done = SDL_GetPerformanceCounter();
        // Covers a save, the engine, the drawing and the swap, with any wait for the display, but
        // not the event handling before them.
        frameTimes[nextTime] = static_cast<float>(static_cast<double>(done - now) / ticks * 1000.0);
        nextTime = (nextTime + 1) % kGraphFrames;
    }
    if (!renderer.problem().empty()) err << kName << ": warning: " << renderer.problem() << "\n";
    // Only --save asks for this last save, and its failure makes the whole run fail although the
    // scene was played.
    if (!o.saveFile.empty()) {
        saveScene(sceneEdits, saveBox, err);
        if (saveBox.status.rfind("saved ", 0) != 0) return kFailed;
    }
    std::string texts;
    for (const GuiItem& item : engine.service<Gui>().items()) {
        // Items without text are left out, so no separator stands beside an empty entry.
        if (item.text.empty()) continue;
        if (!texts.empty()) texts += " | ";
        texts += item.text;
    }
    char gameSeconds[32];
    std::snprintf(gameSeconds, sizeof gameSeconds, "%.3f", engine.time().time());
    // The frame number is the count of passes actually made, smaller than --frames when the window
    // was closed early.
    out << "scene: " << sceneName << "\nframes: " << frame << "\ngame_s: " << gameSeconds << "\ngui_text: " << texts
        << "\n";
    out.flush();
    return out ? kDone : kFailed;
}

}  // namespace lanesplit
