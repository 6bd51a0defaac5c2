/*
 * Turns replay text into a ReplayFile, or into one message that names the first bad line. load()
 * collects the bytes within the size limit and hands them to parse(), which runs a Parser once
 * over the text. The parser expects two fixed first lines, then header lines, then events and
 * frames until the 'end' line. Events pile up in one list, and each frame line claims those added
 * since the frame before it. The first bad line ends the parse, and no partial result is handed
 * out.
 */
#include "app/ReplayFile.h"

#include <charconv>
#include <cmath>

#include "app/CommandText.h"
#include "app/InputFile.h"

namespace lanesplit {

namespace {

// One line's words, split on spaces; `rest` is the text after the first `count` words.
struct Words {
    std::vector<std::string_view> words;
    // Skips `count` words and the single space after them, keeping all later spacing. For "axis
    // 0.5 Move X" and a count of 2 the search stops at the space in column 8 (from 0) and returns
    // "Move X". The result is empty when the line ends with the last counted word.
    std::string_view rest(std::string_view line, std::size_t count) const {
        std::size_t at = 0;
        for (std::size_t i = 0; i < count; ++i) {
            at = line.find_first_not_of(' ', at);
            if (at == std::string_view::npos) return {};
            at = line.find(' ', at);
            if (at == std::string_view::npos) return {};
        }
        return line.substr(at + 1);
    }
};

// The number must fill the whole word: "1.5x" leaves ptr short of the end and fails. from_chars
// also reads "inf" and "nan", which the isfinite test refuses, so no such value gets into an event
// or a delta.
bool parseFloat(std::string_view text, float& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end && std::isfinite(out) && !text.empty() && text[0] != '+';
}

// A value beyond int's range sets ec and leaves `out` alone, while "12a" fails after `out` has
// become 12. Callers must not use `out` after a false result.
bool parseInt(std::string_view text, int& out) {
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc{} && ptr == end && !text.empty();
}

// Good for one run: run() moves the result out at the end. It keeps references to the name, the
// version and the error string, so these must outlive it. The handlers return false once they have
// written the error.
class Parser {
public:
    Parser(const std::string& name, const std::string& programVersion, std::string& error)
        : name_(name), programVersion_(programVersion), error_(error) {
        file_.name = name;
    }

    std::optional<ReplayFile> run(std::string_view text) {
        std::size_t at = 0;
        while (at < text.size()) {
            ++line_;
            const std::size_t end = text.find('\n', at);
            if (end == std::string_view::npos) {
                // A recorder ends every line; a last line without its end was cut short.
                const std::string_view rest = text.substr(at);
                if (rest.size() > ReplayFile::kMaxLineBytes) return fail("line longer than " + bytes());
                return fail("the line is cut short (the file ends inside it)");
            }
            // The limit covers a trailing '\r' as well, because that is stripped further down. The
            // line feed itself is not counted.
            if (end - at > ReplayFile::kMaxLineBytes) return fail("line longer than " + bytes());
            std::string_view lineText = text.substr(at, end - at);
            at = end + 1;
            // Accepts CR LF line ends. This has to come before line(), which refuses control bytes
            // and would report the '\r' as damage.
            if (!lineText.empty() && lineText.back() == '\r') lineText.remove_suffix(1);
            if (!line(lineText)) return std::nullopt;
        }
        if (!ended_) {
            // No line was read at all, so the count is raised to 1 to make the message point at a
            // line that an editor can show.
            if (line_ == 0) {
                line_ = 1;
                return fail("empty file, no replay");
            }
            return fail("the recording stops here without its 'end' line (cut short?)");
        }
        // A member is not moved implicitly on return; without the move all events and frames would
        // be copied.
        return std::move(file_);
    }

private:
    std::string bytes() const { return std::to_string(ReplayFile::kMaxLineBytes) + " bytes"; }

    // Returns nullopt so that run() can report and return in one statement; bad() is the same for
    // the handlers that return bool.
    std::nullopt_t fail(const std::string& message) {
        error_ = name_ + ":" + std::to_string(line_) + ": " + message;
        return std::nullopt;
    }
    bool bad(const std::string& message) {
        fail(message);
        return false;
    }

    bool line(std::string_view text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            // Without the cast, bytes from 0x80 up could be negative where char is signed and
            // would count as control bytes, so UTF-8 names would be refused.
            const auto c = static_cast<unsigned char>(text[i]);
            if ((c < 0x20 && c != '\t') || c == 0x7f) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "0x%02x", c);
                return bad(std::string("byte ") + hex + " at column " + std::to_string(i + 1) +
                           " is no text (a damaged file?)");
            }
        }
        if (line_ == 1) {
            if (text != "lanesplit-replay " + std::to_string(ReplayFile::kFormat)) {
                return bad("not a replay file (the first line is " + CommandText::quoted(text) +
                           ", a replay's is 'lanesplit-replay " + std::to_string(ReplayFile::kFormat) + "')");
            }
            return true;
        }
        if (line_ == 2) {
            // "version " is 8 characters long, so a size of exactly 8 means that nothing follows
            // the keyword.
            if (text.rfind("version ", 0) != 0 || text.size() == 8) {
                return bad("the second line names no program version ('version V')");
            }
            file_.version = std::string(text.substr(8));
            // The match is exact, with no notion of compatible versions. It comes before any other
            // content is read, so a file from another version gets this message and not a puzzling
            // one about some later line.
            if (file_.version != programVersion_) {
                return bad("recorded by lanesplit " + CommandText::shown(file_.version) + ", this is lanesplit " +
                           programVersion_ + "; replay it with the program that recorded it");
            }
            return true;
        }
        if (ended_) {
            if (text.empty() || text[0] == '#') return true;
            return bad("text after the 'end' line");
        }
        if (text.empty() || text[0] == '#') return true;
        Words w;
        w.words = CommandText::splitWords(text);
        if (w.words.empty()) return true;
        const std::string_view key = w.words[0];
        // Header lines may come in any order. A repeated 'scene', 'seed', 'screen', 'source' or
        // 'consent' replaces the earlier value, whereas 'touches', 'ads' and 'rider' lines add up.
        if (!inBody_) {
            if (key == "scene") return name(w, text, file_.scene, seenScene_);
            if (key == "seed") {
                if (w.words.size() != 2 || !CommandText::parseUnsigned32(w.words[1], file_.seed)) {
                    return bad("'seed' wants a whole number from 0 to 4294967295");
                }
                return true;
            }
            if (key == "screen") {
                if (w.words.size() != 3 || !parseInt(w.words[1], file_.screenWidth) ||
                    !parseInt(w.words[2], file_.screenHeight) || file_.screenWidth < 16 || file_.screenWidth > 7680 ||
                    file_.screenHeight < 16 || file_.screenHeight > 7680) {
                    return bad("'screen' wants a width and a height in pixels from 16 to 7680");
                }
                return true;
            }
            if (key == "source") {
                if (w.words.size() != 2 || (w.words[1] != "play" && w.words[1] != "ride")) {
                    return bad("'source' is 'play' or 'ride'");
                }
                file_.source = w.words[1] == "play" ? ReplayFile::Source::play : ReplayFile::Source::ride;
                seenSource_ = true;
                return true;
            }
            if (key == "touches" || key == "ads") {
                std::optional<std::string>& script = key == "ads" ? file_.adsScript : file_.touchScript;
                // The first such line makes the optional exist, even if it carries no text, so an
                // empty script differs from an absent one. "touches a" followed by "touches b"
                // gives "a\nb\n".
                if (!script) script.emplace();
                script->append(w.rest(text, 1));
                *script += '\n';
                return true;
            }
            if (key == "consent") {
                if (w.words.size() != 2 || (w.words[1] != "0" && w.words[1] != "1")) {
                    return bad("'consent' is 0 or 1");
                }
                file_.consent = w.words[1] == "1" ? 1 : 0;
                return true;
            }
            if (key == "rider") {
                const std::string_view rest = w.rest(text, 1);
                // The words mean the built-in ride only while no script line has been read. Later
                // on, "rider built-in" is taken as a line of the rider's own script, because a
                // script may hold that text.
                if (w.words.size() == 2 && w.words[1] == "built-in" && file_.riderScript.empty() && !riderLines_) {
                    file_.builtInRider = true;
                    builtInRider_ = true;
                    return true;
                }
                if (builtInRider_) return bad("a rider input line after 'rider built-in'");
                file_.builtInRider = false;
                file_.riderScript.append(rest);
                file_.riderScript += '\n';
                ++riderLines_;
                return true;
            }
            // A keyword that is none of the above ends the header. Accepted widths start at 16, so
            // a width still at 0 shows that no 'screen' line was read.
            if (!seenScene_ || file_.screenWidth == 0 || !seenSource_) {
                return bad("the header needs 'scene', 'screen' and 'source' before the first frame");
            }
            // builtInRider in the file is true by default and so can't prove that a rider line was
            // there; the parser's own flag and line count can.
            if (file_.source == ReplayFile::Source::ride && !builtInRider_ && riderLines_ == 0) {
                return bad("a ride's header needs its rider ('rider built-in' or the input file's lines)");
            }
            // The line that ended the header is handled below like any other body line. From here
            // on a header keyword such as 'seed' reaches event() and is refused there as unknown.
            inBody_ = true;
        }
        if (key == "frame") return frame(w);
        if (key == "end") return end(w);
        return event(w, text);
    }

    // Serves both 'scene' and 'load'. The name has to be a single word, so one with a space in it
    // fails. The length test uses the rest of the line, so extra spaces around the name count
    // towards the limit.
    bool name(const Words& w, std::string_view text, std::string& out, bool& seen) {
        const std::string_view rest = w.rest(text, 1);
        if (w.words.size() != 2 || rest.size() > ReplayFile::kMaxNameBytes) {
            return bad("'" + std::string(w.words[0]) + "' wants one name of at most " +
                       std::to_string(ReplayFile::kMaxNameBytes) + " bytes");
        }
        out = std::string(w.words[1]);
        seen = true;
        return true;
    }

    bool frame(const Words& w) {
        std::uint32_t number = 0;
        float delta = 0.0f;
        if (w.words.size() != 3 || !CommandText::parseUnsigned32(w.words[1], number) ||
            !parseFloat(w.words[2], delta) || delta < 0.0f || delta > ReplayFile::kMaxDelta) {
            return bad("'frame' wants the frame's number and its real delta in seconds, 0 to " +
                       std::to_string(static_cast<int>(ReplayFile::kMaxDelta)));
        }
        // The number of frames stored is also the number expected next: with frames 0 and 1 read,
        // only 2 is accepted. A lost or doubled frame line is therefore noticed where it happens.
        if (number != file_.frames.size()) {
            return bad(
                "frame " + std::to_string(number) +
                (file_.frames.empty() ? " comes first" : " follows frame " + std::to_string(file_.frames.size() - 1)) +
                "; frames count up from 0 one by one");
        }
        // Closes the range of events that come before this frame. With three events ahead of frame
        // 0 and one ahead of frame 1, the ranges are [0, 3) and [3, 4). A frame without events
        // gets an empty range.
        file_.frames.push_back({delta, eventStart_, file_.events.size()});
        eventStart_ = file_.events.size();
        return true;
    }

    bool end(const Words& w) {
        std::uint32_t count = 0;
        const std::string_view hash = w.words.size() == 3 ? w.words[2] : std::string_view{};
        std::uint64_t value = 0;
        // Runs before the word count is checked; with the wrong count the hash is an empty view
        // and `value` is never used, as the test below refuses the line.
        const auto [ptr, ec] = std::from_chars(hash.data(), hash.data() + hash.size(), value, 16);
        // Exactly 16 digits are required, so a shorter hash needs its leading zeros. A "0x" prefix
        // fails because from_chars stops at the 'x'.
        if (w.words.size() != 3 || !CommandText::parseUnsigned32(w.words[1], count) || hash.size() != 16 ||
            ec != std::errc{} || ptr != hash.data() + hash.size()) {
            return bad("'end' wants the frame count and the state hash (16 hex digits)");
        }
        if (count != file_.frames.size()) {
            return bad("'end' counts " + std::to_string(count) + " frames, the file holds " +
                       std::to_string(file_.frames.size()));
        }
        // Events read after the last frame line stay in the list without belonging to a frame;
        // ReplayInput::feed() reaches them by passing the frame count.
        file_.stateHash = value;
        ended_ = true;
        return true;
    }

    // Reads two words without checking that they exist, so callers test the word count first, in
    // the same condition.
    bool position(const std::vector<std::string_view>& words, std::size_t first, ReplayFile::Event& event) {
        return parseFloat(words[first], event.x) && parseFloat(words[first + 1], event.y);
    }

    // Fills a local event and appends it only after the whole line has passed. Its line number is
    // kept because an edit or a load can still fail during playback, and the message then needs
    // it.
    bool event(const Words& w, std::string_view text) {
        using Kind = ReplayFile::Event::Kind;
        ReplayFile::Event e;
        e.line = line_;
        const auto& words = w.words;
        const std::string_view key = words[0];
        if (key == "key") {
            if (words.size() == 2 && words[1] == "release-all") {
                e.kind = Kind::allKeysUp;
            } else {
                if (words.size() != 3 || (words[1] != "down" && words[1] != "up")) {
                    return bad("'key' wants 'down NAME', 'up NAME' or 'release-all'");
                }
                e.kind = words[1] == "down" ? Kind::keyDown : Kind::keyUp;
                // The view is not null-terminated, hence the string copy. KeyCode::None stands for
                // a name that wasn't recognised.
                e.key = keyCodeFromName(std::string(words[2]).c_str());
                if (e.key == KeyCode::None) return bad("no key is called " + CommandText::quoted(words[2]));
            }
        } else if (key == "axis") {
            e.kind = Kind::axis;
            // The name comes last and may contain spaces, so it is taken from the raw line: "axis
            // 0.5 Move X" sets the axis "Move X".
            const std::string_view axis = w.rest(text, 2);
            if (words.size() < 3 || !parseFloat(words[1], e.x) || axis.empty() ||
                axis.size() > ReplayFile::kMaxNameBytes) {
                return bad("'axis' wants a value and the axis's name");
            }
            e.text = std::string(axis);
        } else if (key == "mouse") {
            e.kind = Kind::mouse;
            if (words.size() != 3 || !position(words, 1, e)) return bad("'mouse' wants the pointer's X Y in pixels");
        } else if (key == "touch") {
            const std::string_view what = words.size() > 1 ? words[1] : std::string_view{};
            // Each condition includes the word count and the number parsing, so a known action
            // with bad numbers also falls through to the message at the end.
            if (what == "cancel" && words.size() == 2) {
                e.kind = Kind::touchCancel;
            } else if (what == "up" && words.size() == 3 && parseInt(words[2], e.finger)) {
                e.kind = Kind::touchUp;
            } else if ((what == "down" || what == "move") && words.size() == 5 && parseInt(words[2], e.finger) &&
                       position(words, 3, e)) {
                e.kind = what == "down" ? Kind::touchDown : Kind::touchMove;
            } else {
                return bad("'touch' wants 'down FINGER X Y', 'move FINGER X Y', 'up FINGER' or 'cancel'");
            }
        } else if (key == "set") {
            e.kind = Kind::set;
            const std::string_view edit = w.rest(text, 1);
            // The first '=' splits the edit, so the value may contain more of them: "A/B.c=x=y"
            // gives the target "A/B.c" and the value "x=y". An empty value is accepted, an empty
            // target is not.
            const std::size_t equals = edit.find('=');
            if (equals == std::string_view::npos || equals == 0 || equals > ReplayFile::kMaxNameBytes) {
                return bad("'set' wants OBJECT/Component.field=VALUE");
            }
            e.text = std::string(edit.substr(0, equals));
            e.value = std::string(edit.substr(equals + 1));
        } else if (key == "load") {
            e.kind = Kind::load;
            bool seen = false;
            if (!name(w, text, e.text, seen)) return false;
        } else if (key == "timescale") {
            e.kind = Kind::timeScale;
            if (words.size() != 2 || !parseFloat(words[1], e.x) || e.x < 0.0f || e.x > ReplayFile::kMaxTimeScale) {
                return bad("'timescale' wants a number from 0 to 100");
            }
        } else {
            return bad("no replay line starts with " + CommandText::quoted(key));
        }
        file_.events.push_back(std::move(e));
        return true;
    }

    const std::string& name_;
    const std::string& programVersion_;
    std::string& error_;
    ReplayFile file_;
    std::size_t line_ = 0;
    // Index of the first event that no frame has claimed yet.
    std::size_t eventStart_ = 0;
    // Counts script lines, blank ones included, which an empty-text test on the script could not
    // tell apart.
    std::size_t riderLines_ = 0;
    bool builtInRider_ = false;
    bool seenScene_ = false;
    bool seenSource_ = false;
    bool inBody_ = false;
    bool ended_ = false;
};

}  // namespace

std::optional<ReplayFile> ReplayFile::parse(std::string_view text, const std::string& name,
                                            const std::string& programVersion, std::string& error) {
    return Parser(name, programVersion, error).run(text);
}

std::optional<ReplayFile> ReplayFile::load(const std::string& path, const std::string& programVersion,
                                           std::string& error) {
    std::string text;
    bool tooLarge = false;
    if (!InputFile::read(
            path,
            [&](std::string_view chunk) {
                // Tested before the append, so the text never grows past the limit. The flag tells
                // the code after the read that the callback stopped it for size.
                if (text.size() + chunk.size() > kMaxFileBytes) {
                    tooLarge = true;
                    return false;
                }
                text.append(chunk);
                return true;
            },
            error)) {
        return std::nullopt;
    }
    if (tooLarge) {
        error = path + ": larger than " + std::to_string(kMaxFileBytes) + " bytes, no replay this program writes";
        return std::nullopt;
    }
    return parse(text, path, programVersion, error);
}

// to_chars writes no terminator, so one byte is held back for it. Without a precision argument it
// picks the shortest digits that read back the same: 0.1f becomes "0.1". On failure the text is
// empty.
void ReplayFile::formatFloat(char (&buffer)[32], float value) {
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
    *(ec == std::errc{} ? ptr : buffer) = '\0';
}

}  // namespace lanesplit
