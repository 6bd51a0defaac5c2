#include "app/PlayCommand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/CommandText.h"
#include "app/FieldEditor.h"
#include "app/GameFlow.h"
#include "app/PlayInput.h"
#include "app/PlayWindow.h"
#include "app/RideRecorder.h"
#include "app/RideSummary.h"
#include "app/RideSummaryExtras.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SpeakerOutput.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiItem.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/gl/PngFile.h"
#include "platform/render/gl/Renderer.h"
#include "platform/scene/Transform.h"
#include "scenes/BuiltInScenes.h"

namespace lanesplit {

namespace {

constexpr const char* kName = "lanesplit play";
constexpr float kFixedFrame = 1.0f / 60;  // s a frame when a frame count is given
// The GUI's size, GUI pixels: the scenes lay their screens out for it and the renderer scales it
// to the window, so a window of any size shows the same layout.
constexpr int kGuiWidth = 800;
constexpr int kGuiHeight = 600;

int badUsage(std::ostream& err, const std::string& message) {
    err << kName << ": " << message << " (try 'lanesplit play --help')\n";
    return PlayCommand::kBadUsage;
}

struct PlayOptions {
    std::string scene = GameFlow::kStartScene;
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
    if (at != std::string::npos && at + 1 < edit.value.size() &&
        edit.value.find_first_not_of("0123456789", at + 1) == std::string::npos) {
        if (!CommandText::parseUnsigned32(edit.value.substr(at + 1), edit.frame)) {
            error = "--set wants a frame from 0 to 4294967295 after '@', got " + CommandText::quoted(text);
            return false;
        }
        edit.value.resize(at);
    }
    return true;
}

std::optional<PlayOptions> parse(const std::vector<std::string>& args, std::string& error) {
    PlayOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value = CommandText::splitInlineValue(name);
        if (name == "--help" || name == "-h" || name == "--editor" || name == "--mute") {
            if (value) {
                error = "option " + name + " takes no value";
                return std::nullopt;
            }
            (name == "--editor" ? o.editor : name == "--mute" ? o.mute : o.help) = true;
            continue;
        }
        if (name != "--scene" && name != "--seed" && name != "--width" && name != "--height" && name != "--frames" &&
            name != "--screenshot" && name != "--set") {
            error = (name.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") + CommandText::quoted(name);
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return std::nullopt;
            }
            value = args[++i];
        }
        double number = 0.0;
        if (name == "--set") {
            PlayOptions::Edit edit;
            if (!parseEdit(*value, edit, error)) return std::nullopt;
            o.edits.push_back(std::move(edit));
        } else if (name == "--scene") {
            o.scene = *value;
        } else if (name == "--screenshot") {
            o.screenshot = *value;
        } else if (name == "--seed") {
            if (!CommandText::parseUnsigned32(*value, o.seed)) {
                error = "--seed wants a whole number from 0 to 4294967295, got " + CommandText::quoted(*value);
                return std::nullopt;
            }
        } else if (!CommandText::parseNumber(*value, number) || number != std::floor(number) || number < 1 ||
                   number > (name == "--frames" ? 1e9 : 7680)) {
            error = name + " wants a whole number" + (name == "--frames" ? " from 1" : " of pixels from 16 to 7680") +
                    ", got " + CommandText::quoted(*value);
            return std::nullopt;
        } else if (name == "--frames") {
            o.frames = static_cast<long long>(number);
        } else if (number < 16) {
            error = name + " wants a whole number of pixels from 16 to 7680, got " + CommandText::quoted(*value);
            return std::nullopt;
        } else {
            (name == "--width" ? o.width : o.height) = static_cast<int>(number);
        }
    }
    if (!o.screenshot.empty() && o.frames == 0) {
        error = "--screenshot needs --frames N (the picture after the last frame)";
        return std::nullopt;
    }
    for (const PlayOptions::Edit& edit : o.edits) {
        if (o.frames > 0 && edit.frame >= o.frames) {
            error = "--set: frame " + std::to_string(edit.frame) + " lies beyond --frames " + std::to_string(o.frames) +
                    " (frames count from 0)";
            return std::nullopt;
        }
    }
    return o;
}

// The game controller's buttons and the keys they press, a line each.
std::string padKeyLines() {
    std::string lines;
    for (const PlayInput::PadKey& pad : PlayInput::padKeys()) lines += std::string("  ") + pad.meaning + "\n";
    return lines;
}

}  // namespace

std::string PlayCommand::help() {
    return "usage: lanesplit play [options]\n"
           "\n"
           "Runs the game in a window in real time. Without --scene it starts at the menu: the ad consent\n"
           "question on the first start (the answer is stored as the \"consent\" preference), then the\n"
           "main menu, whose Garage shows the race menu (vehicle, paint, place; Start rides there with\n"
           "that choice). Menus work with the mouse, a touch, the keys (arrows or Tab move, Enter or\n"
           "Space choose, left/right change a choice, Esc back) and a gamepad. Esc in a ride returns to\n"
           "the menu. Rides are played with the keyboard (the scene's help overlay lists its keys), the\n"
           "mouse as a touch at its place on the GUI's 800 x 600 screen (hold the on-screen buttons),\n"
           "fingers on a touch screen, RMB drag to turn the view where the overlay says so, or a\n"
           "game controller: left stick steers, right trigger throttle, left trigger brake, right stick\n"
           "turns the garage's view, and its buttons press keys:\n" +
           padKeyLines() +
           "\n"
           "options:\n"
           "  --scene NAME       scene to start in (default menu; 'lanesplit scenes' lists them)\n"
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
           "already made are not made again); closing the window quits.\n"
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
           "Each scene is announced on stderr ('lanesplit play: scene NAME') once its first frame has run.\n"
           "Summary on stdout when done (the window closed, SIGTERM or --frames), one 'key: value' a\n"
           "line: scene (the one at the end), frames, game_s (game time), gui_text (the last frame's\n"
           "on-screen texts, ' | ' between them), then the ride's keys as 'lanesplit ride' prints them\n"
           "(distance_m, top_speed_kmh, top_gear, crashes, restarts for a bike on the bike controller,\n"
           "its own keys for the street's bike, and each scene feature's), and in a ride ridden_paint\n"
           "(R,G,B of the ridden vehicle's paint) and camera_heading_deg (the view's heading).\n"
           "Exit codes: 0 done, 2 bad usage, 1 anything else (no window: no display, or SDL's offscreen\n"
           "or dummy driver without SDL_VIDEODRIVER asking for it; an unwritable screenshot).\n";
}

int PlayCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<PlayOptions> parsed = parse(args, error);
    if (!parsed) return badUsage(err, error);
    const PlayOptions& o = *parsed;
    if (o.help) {
        out << help();
        out.flush();
        return out ? kDone : kFailed;
    }
    // Declared before the engine: the audio service writes into it until the engine is gone.
    SpeakerOutput speaker;
    Engine engine;
    registerBuiltInScenes(engine.scenes());
    engine.random().setSeed(o.seed);
    engine.service<Gui>().setScreenSize(kGuiWidth, kGuiHeight);
    if (!engine.loadSceneNow(o.scene)) {
        return badUsage(err, "unknown scene " + CommandText::quoted(o.scene) + " ('lanesplit scenes' lists them)");
    }
    // Edits due before a frame, in the order given; false (with the message) for a bad one.
    std::size_t nextEdit = 0;
    std::vector<const PlayOptions::Edit*> edits;
    for (const PlayOptions::Edit& edit : o.edits) edits.push_back(&edit);
    std::stable_sort(edits.begin(), edits.end(), [](auto* a, auto* b) { return a->frame < b->frame; });
    auto applyEdits = [&](long long frame) {
        for (; nextEdit < edits.size() && edits[nextEdit]->frame <= frame; ++nextEdit) {
            const PlayOptions::Edit& edit = *edits[nextEdit];
            std::string problem;
            if (!FieldEditor::set(engine.scene(), edit.target, edit.value, problem)) {
                badUsage(err, "--set: " + problem + " (scene " + o.scene + ")");
                return false;
            }
        }
        return true;
    };
    if (!applyEdits(0)) return kBadUsage;

    if (!o.mute) {
        std::string reason;
        if (speaker.open(reason) && engine.service<AudioSystem>().setSink(&speaker, reason)) {
            err << kName << ": sound on " << speaker.deviceName() << "\n";
        } else {
            speaker.close();
            err << kName << ": silent: " << reason << "\n";
        }
    }

    PlayWindow window(engine, err);
    PlayWindow::Settings settings;
    settings.width = o.width;
    settings.height = o.height;
    settings.guiWidth = kGuiWidth;
    settings.guiHeight = kGuiHeight;
    settings.editor = o.editor;
    settings.vsync = o.frames == 0;
    if (!window.open(settings, error)) {
        err << kName << ": " << error << "\n";
        return kFailed;
    }
    long long frame = 0;
    for (; o.frames == 0 || frame < o.frames; ++frame) {
        if (!applyEdits(frame)) return kBadUsage;
        if (!window.frame(o.frames > 0 ? std::optional<float>(kFixedFrame) : std::nullopt)) break;
        const bool lastFrame = o.frames > 0 && frame + 1 == o.frames;
        if (lastFrame && !o.screenshot.empty()) {
            std::vector<std::uint8_t> pixels;
            window.capture(pixels);
            const std::string temporary = o.screenshot + ".partial.png";
            if (!PngFile::write(temporary, window.width(), window.height(), pixels, error) ||
                std::rename(temporary.c_str(), o.screenshot.c_str()) != 0) {
                std::remove(temporary.c_str());
                err << kName << ": cannot write " << o.screenshot << ": " << (error.empty() ? "rename failed" : error)
                    << "\n";
                return kFailed;
            }
        }
        window.present();
    }
    const Renderer& renderer = window.renderer();
    if (!renderer.problem().empty()) err << kName << ": warning: " << renderer.problem() << "\n";
    std::string texts;
    for (const GuiItem& item : engine.service<Gui>().items()) {
        if (item.text.empty()) continue;
        if (!texts.empty()) texts += " | ";
        texts += item.text;
    }
    RideSummary summary;
    summary.add("scene", engine.activeSceneName());
    summary.add("frames", frame);
    summary.add("game_s", engine.time().time(), 3);
    summary.add("gui_text", texts);
    if (const RideRecorder* recorder = engine.findService<RideRecorder>(); recorder && window.watchedBike()) {
        summary.add("distance_m", recorder->distance(), 1);
        summary.add("top_speed_kmh", static_cast<double>(recorder->topSpeed()), 1);
        summary.add("top_gear", static_cast<long long>(recorder->topGear()));
        summary.add("crashes", static_cast<long long>(recorder->crashes()));
        summary.add("restarts", static_cast<long long>(recorder->restarts()));
    }
    for (const RideSummaryProvider& provider : rideSummaryExtras()) provider(engine, summary);
    if (GameFlow::isRide(engine.activeSceneName())) {
        if (const MeshRenderer* body = GameFlow::riddenBody(engine); body && body->sharedMaterial(0)) {
            const Color c = body->sharedMaterial(0)->color;
            auto byte = [](float v) { return std::to_string(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
            summary.add("ridden_paint", byte(c.r) + "," + byte(c.g) + "," + byte(c.b));
        }
        if (const Camera* camera = Renderer::mainCamera(engine.scene())) {
            summary.add("camera_heading_deg", static_cast<double>(camera->transform().eulerAngles().y), 1);
        }
    }
    summary.print(out);
    out.flush();
    return out ? kDone : kFailed;
}

}  // namespace lanesplit
