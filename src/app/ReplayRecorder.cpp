/*
 * Writes a session as replay text while it is happening. start() writes the header and registers
 * the recorder as observer of the two input services, whose callbacks then write the input events.
 * Edits, loads and time-scale changes are reported by direct calls. runFrame() writes a frame's
 * line after the events that lead up to it and then runs the engine. finish() has to come before
 * stop(), because it hashes the engine that stop() lets go of.
 */
#include "app/ReplayRecorder.h"

#include <cmath>
#include <cstdio>

#include "app/ProgramVersion.h"
#include "app/StateHash.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/TouchScreen.h"

namespace lanesplit {

namespace {

// Longest line the recorder formats itself: a keyword, a finger and two numbers.
constexpr std::size_t kLineBuffer = 128;

// The value the input services keep of what they are handed: anything not finite is 0.
float kept(float value) { return std::isfinite(value) ? value : 0.0f; }

// A file's text, one of its lines a line after `prefix`; its own line ends (LF, CR, CR LF) become LF.
void writeLines(std::ostream& out, const char* prefix, const std::string& text) {
    // Skipping one '\r' and then one '\n' makes CR LF a single line end: "a\r\nb" yields two
    // lines, not three. A blank line is still written as a bare prefix, so the script keeps its
    // line count when read back.
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        out << prefix << ' ' << std::string_view(text).substr(at, end - at) << '\n';
        at = end;
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
    }
    // An empty text still needs one line: the parser refuses a ride without any rider line and
    // takes a script with no lines as absent.
    if (text.empty()) out << prefix << " # empty\n";
}

}  // namespace

ReplayRecorder::~ReplayRecorder() { stop(); }

void ReplayRecorder::start(Engine& engine, std::ostream& out, const Header& header) {
    // Unhooks from an engine still being recorded, which would otherwise keep calling this
    // observer.
    stop();
    engine_ = &engine;
    out_ = &out;
    frames_ = 0;
    // The parser fixes the place of the first two lines and wants scene, screen and source ahead
    // of the first frame.
    out << "lanesplit-replay " << ReplayFile::kFormat << "\nversion " << ProgramVersion::text() << "\nscene "
        << header.scene << "\nseed " << header.seed << "\nscreen " << header.screenWidth << ' ' << header.screenHeight
        << "\nsource " << ReplayFile::sourceName(header.source) << '\n';
    if (header.source == ReplayFile::Source::ride) {
        if (header.builtInRider) {
            out << "rider built-in\n";
        } else {
            writeLines(out, "rider", header.riderScript);
        }
        if (header.touchScript) writeLines(out, "touches", *header.touchScript);
        if (header.adsScript) writeLines(out, "ads", *header.adsScript);
        if (header.consent) out << "consent " << *header.consent << '\n';
    }
    // Registered after the header is written, so no event line can end up inside it.
    engine.service<Input>().setObserver(this);
    engine.service<TouchScreen>().setObserver(this);
}

// Does nothing without an engine, so repeated calls and the destructor are fine. findService() may
// return null, and a service that is not there is left alone.
void ReplayRecorder::stop() {
    if (!engine_) return;
    if (Input* input = engine_->findService<Input>()) input->setObserver(nullptr);
    if (TouchScreen* screen = engine_->findService<TouchScreen>()) screen->setObserver(nullptr);
    engine_ = nullptr;
}

void ReplayRecorder::line(const char* text, std::size_t length) {
    if (length > kLineBuffer) length = kLineBuffer;
    out_->write(text, static_cast<std::streamsize>(length));
}

void ReplayRecorder::edit(std::string_view target, std::string_view value) {
    // Until start() has set a stream, the edit goes unrecorded.
    if (!out_) return;
    *out_ << "set " << target << '=' << value << '\n';
}

void ReplayRecorder::load(std::string_view scene) {
    if (!out_) return;
    *out_ << "load " << scene << '\n';
}

void ReplayRecorder::timeScale(float scale) {
    if (!out_) return;
    char number[32];
    ReplayFile::formatFloat(number, scale);
    char text[kLineBuffer];
    line(text, static_cast<std::size_t>(std::snprintf(text, sizeof text, "timescale %s\n", number)));
}

void ReplayRecorder::runFrame(float delta) {
    // The line goes out before the engine runs, so that it closes the list of events fed so far.
    // The counter is printed before it is raised: the first frame is 0, as the parser demands.
    if (out_) {
        char number[32];
        ReplayFile::formatFloat(number, delta);
        char text[kLineBuffer];
        line(text, static_cast<std::size_t>(std::snprintf(text, sizeof text, "frame %lld %s\n", frames_, number)));
    }
    // Now holds the number of frames rather than an index; after frames 0 and 1 it is 2, the count
    // that the 'end' line must carry.
    ++frames_;
    inFrame_ = true;
    engine_->runFrame(delta);
    inFrame_ = false;
}

void ReplayRecorder::finish() {
    // The hash is taken from the live engine, so the call belongs after the last runFrame(), when
    // the state is the one a playback should arrive at.
    if (!out_ || !engine_) return;
    *out_ << "end " << frames_ << ' ' << StateHash::hex(StateHash::of(*engine_)) << '\n';
    out_->flush();
}

void ReplayRecorder::keyPressed(KeyCode key) {
    if (quiet()) return;
    *out_ << "key down " << keyCodeName(key) << '\n';
}

void ReplayRecorder::keyReleased(KeyCode key) {
    if (quiet()) return;
    *out_ << "key up " << keyCodeName(key) << '\n';
}

void ReplayRecorder::allKeysReleased() {
    if (quiet()) return;
    *out_ << "key release-all\n";
}

void ReplayRecorder::axisSet(std::string_view name, float value) {
    if (quiet()) return;
    char number[32];
    // The parser refuses "inf" and "nan", so a value that isn't finite is written as 0. The number
    // goes before the name because the name may hold spaces and is read to the end of the line.
    ReplayFile::formatFloat(number, kept(value));
    *out_ << "axis " << number << ' ' << name << '\n';
}

// Shared by the down and move callbacks, which check quiet() first. Finger 1 at (10.5, 20) gives
// "touch down 1 10.5 20".
void ReplayRecorder::touch(const char* what, int fingerId, Vector2 position) {
    char x[32];
    char y[32];
    ReplayFile::formatFloat(x, kept(position.x));
    ReplayFile::formatFloat(y, kept(position.y));
    char text[kLineBuffer];
    line(text, static_cast<std::size_t>(std::snprintf(text, sizeof text, "touch %s %d %s %s\n", what, fingerId, x, y)));
}

void ReplayRecorder::touchDown(int fingerId, Vector2 position) {
    if (!quiet()) touch("down", fingerId, position);
}

void ReplayRecorder::touchMoved(int fingerId, Vector2 position) {
    if (!quiet()) touch("move", fingerId, position);
}

void ReplayRecorder::touchUp(int fingerId) {
    if (quiet()) return;
    *out_ << "touch up " << fingerId << '\n';
}

void ReplayRecorder::touchesCancelled() {
    if (quiet()) return;
    *out_ << "touch cancel\n";
}

void ReplayRecorder::mouseMoved(Vector2 position) {
    if (quiet()) return;
    char x[32];
    char y[32];
    // Goes through kept() like the touch positions, so that the line can be parsed again whatever
    // the window reported.
    ReplayFile::formatFloat(x, kept(position.x));
    ReplayFile::formatFloat(y, kept(position.y));
    char text[kLineBuffer];
    line(text, static_cast<std::size_t>(std::snprintf(text, sizeof text, "mouse %s %s\n", x, y)));
}

}  // namespace lanesplit
