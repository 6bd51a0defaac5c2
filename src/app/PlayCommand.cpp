#include "app/PlayCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "app/CommandText.h"
#include "app/FdOutput.h"
#include "app/FieldEditor.h"
#include "app/GameFlow.h"
#include "app/OutputGuard.h"
#include "app/PlayInput.h"
#include "app/PlayOptions.h"
#include "app/PlayWindow.h"
#include "app/ProgramVersion.h"
#include "app/ReplacingFile.h"
#include "app/ReplayFile.h"
#include "app/ReplayInput.h"
#include "app/ReplayRecorder.h"
#include "app/RideAds.h"
#include "app/RideOptions.h"
#include "app/RideRecorder.h"
#include "app/RideSummary.h"
#include "app/RideSummaryExtras.h"
#include "app/SceneEdits.h"
#include "app/SceneSource.h"
#include "app/StateHash.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/SpeakerOutput.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/gui/GuiItem.h"
#include "platform/prefs/Preferences.h"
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

// Puts a written file's bytes on the disk before it takes its name; false with the reason.
bool syncFile(const std::string& path, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (!synced) reason = std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return synced;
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
           "  --record FILE      write what feeds the game (keys, pointer, touches, the game controller's\n"
           "                     keys and axes, --set and field-editor edits, scene reloads, time scale,\n"
           "                     each frame's real delta) to FILE, a replay file, put in place once the\n"
           "                     window closes\n"
           "  --replay FILE      show a replay file written by play --record, at its own pace, with its\n"
           "                     scene and seed; the game's keys do nothing then\n"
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
           "Each scene is announced on stderr ('lanesplit play: scene NAME') once its first frame has run.\n"
           "Summary on stdout when done (the window closed, SIGTERM or --frames), one 'key: value' a\n"
           "line: scene (the one at the end), frames, game_s (game time), gui_text (the last frame's\n"
           "on-screen texts, ' | ' between them), then the ride's keys as 'lanesplit ride' prints them\n"
           "(distance_m, top_speed_kmh, top_gear, crashes, restarts for a bike on the bike controller,\n"
           "its own keys for the street's bike, and each scene feature's), and in a ride ridden_paint\n"
           "(R,G,B of the ridden vehicle's paint) and camera_heading_deg (the view's heading), with\n"
           "--screenshot or --record wrote (the files put in place), and last state_hash (a hash of the\n"
           "world after the last frame; a replay whose hash differs from its recording's exits 1).\n"
           "Exit codes: 0 done, 2 bad usage, 1 anything else (no window: no display, or SDL's offscreen\n"
           "or dummy driver without SDL_VIDEODRIVER asking for it; an unwritable screenshot).\n";
}

int PlayCommand::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string error;
    const std::optional<PlayOptions> parsed = PlayOptions::parse(args, error);
    if (!parsed) return badUsage(err, error);
    const PlayOptions& o = *parsed;
    if (o.help) {
        out << help();
        out.flush();
        if (out) return kDone;
        err << kName << ": cannot write the help: " << FdOutput::reason(out) << "\n";
        return kFailed;
    }
    // The outputs are checked before the window opens: a folder, a device or a clash is refused.
    OutputGuard guard;
    guard.input("--replay", o.replayPath);
    guard.input("--scene-file", o.sceneFile);
    const int screenshotOutput = guard.output("--screenshot", o.screenshot, OutputGuard::Target::regularFile);
    const int recordOutput = guard.output("--record", o.recordPath, OutputGuard::Target::regularFile);
    if (const auto failure = guard.check()) {
        if (failure->badUsage) return badUsage(err, failure->message);
        err << kName << ": " << failure->message << "\n";
        return kFailed;
    }
    // A replay shows a played window's session with its scene and seed.
    std::optional<ReplayFile> replay;
    if (!o.replayPath.empty()) {
        replay = ReplayFile::load(o.replayPath, ProgramVersion::text(), error);
        if (!replay) {
            err << kName << ": " << error << "\n";
            return kBadUsage;
        }
        if (replay->source != ReplayFile::Source::play) {
            err << kName << ": " << o.replayPath
                << " is a scripted ride's; 'lanesplit ride --replay' and 'lanesplit render --replay' show it\n";
            return kBadUsage;
        }
    }
    const std::string startScene = replay ? replay->scene : o.scene;
    const std::uint32_t seed = replay ? replay->seed : o.seed;
    const long long frames = replay ? static_cast<long long>(replay->frames.size()) : o.frames;
    // Declared before the engine: the audio service writes into it until the engine is gone.
    SpeakerOutput speaker;
    Engine engine;
    // A replay keeps its preferences apart from the player's, holding the consent stored when it
    // was recorded, as a ride does.
    RideAds replayPreferences;
    if (replay) {
        RideOptions stored;
        stored.consent = replay->consent;
        if (const auto failure = replayPreferences.prepare(engine, stored)) {
            err << kName << ": " << failure->message << "\n";
            return kFailed;
        }
    }
    SceneSource source(startScene);
    if (!o.sceneFile.empty()) {
        std::optional<SceneSource> file = SceneSource::fromFile(o.sceneFile, error);
        if (!file) {
            err << kName << ": " << error << "\n";
            return kBadUsage;
        }
        source = std::move(*file);
    }
    const std::string sceneName = source.name();
    source.registerIn(engine);
    engine.random().setSeed(seed);
    engine.service<Gui>().setScreenSize(replay ? replay->screenWidth : kGuiWidth,
                                        replay ? replay->screenHeight : kGuiHeight);
    if (const auto failure = source.loadNow(engine)) {
        if (!failure->empty()) {
            err << kName << ": " << *failure << "\n";
            return kBadUsage;
        }
        return badUsage(err, "unknown scene " + CommandText::quoted(startScene) + " ('lanesplit scenes' lists them)");
    }
    std::optional<ReplayInput> replayInput;
    if (replay) {
        ReplayInput::prepare(engine);
        replayInput.emplace(*replay);
    }
    // Everything that feeds the simulation from here on goes into the recording.
    ReplacingFile recordFile;
    ReplayRecorder recorder;
    if (!o.recordPath.empty()) {
        std::string reason;
        if (!recordFile.open(guard.target(recordOutput), reason)) {
            err << kName << ": cannot write " << o.recordPath << ": " << reason << "\n";
            return kFailed;
        }
        ReplayRecorder::Header header;
        header.scene = o.scene;
        header.seed = o.seed;
        header.screenWidth = kGuiWidth;
        header.screenHeight = kGuiHeight;
        // The menu asks for the ad consent only while none is stored: the replay starts with the same.
        if (Preferences& preferences = engine.service<Preferences>(); preferences.hasKey("consent")) {
            header.consent = preferences.getInt("consent");
        }
        recorder.start(engine, recordFile.stream(), header);
    }
    SceneEdits sceneEdits;
    sceneEdits.capture(engine, {sceneName, engine.activeSceneBuildIndex(), source.ride()});
    sceneEdits.setPath(o.sceneFile.empty() ? o.saveFile : o.sceneFile);
    // Edits due before a frame, in the order given; false (with the message) for a bad one.
    std::size_t nextEdit = 0;
    std::vector<const PlayOptions::Edit*> edits;
    for (const PlayOptions::Edit& edit : o.edits) edits.push_back(&edit);
    std::stable_sort(edits.begin(), edits.end(), [](auto* a, auto* b) { return a->frame < b->frame; });
    auto applyEdits = [&](long long frame) {
        for (; nextEdit < edits.size() && edits[nextEdit]->frame <= frame; ++nextEdit) {
            const PlayOptions::Edit& edit = *edits[nextEdit];
            std::string problem;
            recorder.edit(edit.target, edit.value);
            bool done = false;
            sceneEdits.around(engine,
                              [&] { done = FieldEditor::set(engine.scene(), edit.target, edit.value, problem); });
            if (!done) {
                badUsage(err, "--set: " + problem + " (scene " + sceneName + ")");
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
    settings.guiWidth = replay ? replay->screenWidth : kGuiWidth;
    settings.guiHeight = replay ? replay->screenHeight : kGuiHeight;
    settings.editor = o.editor;
    settings.vsync = frames == 0;
    if (!window.open(settings, error)) {
        err << kName << ": " << error << "\n";
        return kFailed;
    }
    if (recordFile.isOpen()) window.record(recorder);
    if (replay) window.replay(*replay, *replayInput);
    window.saveTo(sceneEdits);
    long long frame = 0;
    for (; frames == 0 || frame < frames; ++frame) {
        if (!applyEdits(frame)) return kBadUsage;
        if (!window.frame(o.frames > 0 && !replay ? std::optional<float>(kFixedFrame) : std::nullopt)) break;
        if (recordFile.failed()) {
            err << kName << ": cannot write " << o.recordPath << ": " << recordFile.reason() << "\n";
            return kFailed;
        }
        const bool lastFrame = frames > 0 && frame + 1 == frames;
        if (lastFrame && !o.screenshot.empty()) {
            std::vector<std::uint8_t> pixels;
            window.capture(pixels);
            std::string reason;
            const std::string temporary = guard.temporary(screenshotOutput, reason);
            if (temporary.empty() || !PngFile::write(temporary, window.width(), window.height(), pixels, reason) ||
                !syncFile(temporary, reason)) {
                err << kName << ": cannot write " << o.screenshot << ": " << reason << "\n";
                return kFailed;
            }
            guard.stage(screenshotOutput, temporary);
        }
        window.present();
    }
    if (!window.failure().empty()) {
        err << kName << ": " << window.failure() << "\n";
        return kBadUsage;
    }
    const bool replayedAll = replay && frame == frames;
    if (replayedAll && !replayInput->feed(engine, replay->frames.size(), error)) {
        err << kName << ": " << error << "\n";
        return kBadUsage;
    }
    const std::uint64_t stateHash = StateHash::of(engine);
    if (recordFile.isOpen()) {
        recorder.finish();
        std::string reason;
        if (!recordFile.finish(reason)) {
            err << kName << ": cannot write " << o.recordPath << ": " << reason << "\n";
            return kFailed;
        }
        guard.stage(recordOutput, recordFile.file());
    }
    // The screenshot and the recording are put in place together.
    if (std::string reason; !guard.commit(reason)) {
        err << kName << ": " << reason << "\n";
        return kFailed;
    }
    if (!o.saveFile.empty() && !window.save()) return kFailed;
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
    if (!guard.written().empty()) summary.add("wrote", guard.writtenList());
    summary.add("state_hash", StateHash::hex(stateHash));
    summary.print(out);
    out.flush();
    if (replayedAll && stateHash != replay->stateHash) {
        err << kName << ": the replay ends in state " << StateHash::hex(stateHash) << ", the recording ended in "
            << StateHash::hex(replay->stateHash) << ": the session took another course\n";
        return kFailed;
    }
    return out ? kDone : kFailed;
}

}  // namespace lanesplit
