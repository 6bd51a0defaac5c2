/*
 * Plays a parsed recording back into an engine and sets up a ride's options from it. The host
 * applies the options, lets prepare() make the input services, and then alternates between feeding
 * one frame's events and running that frame. Frames are fed in rising order, once each, since the
 * events change live state. A last feed with the frame count delivers what came after the final
 * frame.
 */
#include "app/ReplayInput.h"

#include "app/CommandText.h"
#include "app/FieldEditor.h"
#include "app/RideOptions.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScreen.h"

namespace lanesplit {

// The calls matter for their effect and order; ReplayRecorder::start() asks for the same two
// services in the same sequence.
void ReplayInput::prepare(Engine& engine) {
    engine.service<Input>();
    engine.service<TouchScreen>();
}

void ReplayInput::applyTo(const ReplayFile& file, const std::string& path, RideOptions& options) {
    options.scene = file.scene;
    options.seed = file.seed;
    if (file.source == ReplayFile::Source::ride && !file.builtInRider) {
        // The script sits inside the replay file, so the path given for it is the replay's own.
        options.inputPath = path;
        options.inputText = file.riderScript;
    }
    // A played window's session had no scripted rider: an empty script, not the built-in ride
    // (reading that would create objects the window never made, and number the scene's otherwise).
    if (file.source == ReplayFile::Source::play) options.inputText = std::string();
    // Without such lines in the file, the options keep the touch settings they already had.
    if (file.touchScript) {
        options.touchPath = path;
        options.touchText = file.touchScript;
    }
    if (file.adsScript) {
        options.adsPath = path;
        options.adsText = file.adsScript;
    }
    options.consent = file.consent;
}

bool ReplayInput::feed(Engine& engine, std::size_t frame, std::string& error) const {
    using Kind = ReplayFile::Event::Kind;
    // Past the last frame the range runs from where that frame's events end to the end of the
    // list. With frames owning [0, 3) and [3, 4) out of 6 events, feeding frame 2 delivers events
    // 4 and 5. A file without frames starts at 0.
    const std::size_t begin = frame < file_.frames.size() ? file_.frames[frame].firstEvent
                              : file_.frames.empty()      ? 0
                                                          : file_.frames.back().endEvent;
    const std::size_t end = frame < file_.frames.size() ? file_.frames[frame].endEvent : file_.events.size();
    Input& input = engine.service<Input>();
    TouchScreen& screen = engine.service<TouchScreen>();
    // Events go in strictly in file order. When one fails, those before it have already taken
    // effect.
    for (std::size_t i = begin; i < end; ++i) {
        const ReplayFile::Event& e = file_.events[i];
        switch (e.kind) {
            case Kind::keyDown:
                input.pressKey(e.key);
                break;
            case Kind::keyUp:
                input.releaseKey(e.key);
                break;
            case Kind::allKeysUp:
                input.releaseAllKeys();
                break;
            case Kind::axis:
                input.setAxis(e.text, e.x);
                break;
            case Kind::mouse:
                screen.setMousePosition({e.x, e.y});
                break;
            case Kind::touchDown:
                screen.touchDown(e.finger, {e.x, e.y});
                break;
            case Kind::touchMove:
                screen.touchMove(e.finger, {e.x, e.y});
                break;
            case Kind::touchUp:
                screen.touchUp(e.finger);
                break;
            case Kind::touchCancel:
                screen.cancelAll();
                break;
            case Kind::set: {
                std::string problem;
                // The scene is asked for at each edit, so an edit that follows a load in the same
                // batch works on the scene current by then.
                if (!FieldEditor::set(engine.scene(), e.text, e.value, problem)) {
                    error = file_.name + ":" + std::to_string(e.line) + ": " + problem;
                    return false;
                }
                break;
            }
            case Kind::load:
                if (!engine.loadSceneNow(e.text)) {
                    error = file_.name + ":" + std::to_string(e.line) + ": no scene is called " +
                            CommandText::quoted(e.text);
                    return false;
                }
                break;
            case Kind::timeScale:
                engine.time().setTimeScale(e.x);
                break;
        }
    }
    return true;
}

}  // namespace lanesplit
