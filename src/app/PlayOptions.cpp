/*
 * Turns the arguments of the play command into a PlayOptions, or into one error message at the
 * first mistake. parse() walks the arguments once, checking each value by itself, with parseEdit()
 * splitting the --set values. Rules that involve several options are checked only after the walk,
 * because options may come in any order.
 */
#include "app/PlayOptions.h"

#include <algorithm>
#include <cmath>

#include "app/CommandText.h"

namespace lanesplit {

namespace {

// Tail shared by two size errors; it reads " of pixels from 16 to 7680" after "wants a whole
// number".
std::string pixelRange() {
    return " of pixels from " + std::to_string(PlayOptions::kMinSize) + " to " + std::to_string(PlayOptions::kMaxSize);
}

}  // namespace

// Splits at the first '=', so the value may itself hold '=' or be empty, while an empty target is
// refused. "Bike/Body.mass=12@30" gives the value "12" at frame 30; "a@b" and "5@" stay whole as
// values with frame 0. A value that really ends in '@' and digits needs a frame of its own:
// "a@7@0" keeps "a@7". On false, edit may be partly filled.
bool PlayOptions::parseEdit(const std::string& text, Edit& edit, std::string& error) {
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
        // The text is known to be all digits here, so this catches numbers too large for 32 bits.
        if (!CommandText::parseUnsigned32(edit.value.substr(at + 1), edit.frame)) {
            error = "--set wants a frame from 0 to 4294967295 after '@', got " + CommandText::quoted(text);
            return false;
        }
        edit.value.resize(at);
    }
    return true;
}

std::optional<PlayOptions> PlayOptions::parse(const std::vector<std::string>& args, std::string& error) {
    PlayOptions o;
    bool sceneNamed = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value = CommandText::splitInlineValue(name);
        if (name == "--help" || name == "-h" || name == "--editor" || name == "--mute") {
            // Flags refuse an inline value, so --mute=0 is an error rather than switching mute on.
            if (value) {
                error = "option " + name + " takes no value";
                return std::nullopt;
            }
            (name == "--editor" ? o.editor : name == "--mute" ? o.mute : o.help) = true;
            continue;
        }
        // Unknown names are turned away before a value is fetched, so the message names the option
        // itself and not a missing value.
        if (name != "--scene" && name != "--scene-file" && name != "--save" && name != "--seed" && name != "--width" &&
            name != "--height" && name != "--frames" && name != "--screenshot" && name != "--set" &&
            name != "--record" && name != "--replay") {
            error = (name.rfind('-', 0) == 0 ? "unknown option " : "unexpected argument ") + CommandText::quoted(name);
            return std::nullopt;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = "option " + name + " needs a value";
                return std::nullopt;
            }
            // Takes the next argument as it stands, even if it starts with a dash, and steps past
            // it so the loop does not read it as an option.
            value = args[++i];
        }
        double number = 0.0;
        if (name == "--set") {
            Edit edit;
            if (!parseEdit(*value, edit, error)) return std::nullopt;
            o.edits.push_back(std::move(edit));
        } else if (name == "--record" || name == "--replay") {
            if (value->empty()) {
                error = "option " + name + " needs a value";
                return std::nullopt;
            }
            (name == "--record" ? o.recordPath : o.replayPath) = *value;
        } else if (name == "--scene") {
            o.scene = *value;
            // Remembered apart from the text, because "--scene menu" leaves the same string as the
            // default.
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
                   number > (name == "--frames" ? static_cast<double>(kMaxFrames) : kMaxSize)) {
            error = name + " wants a whole number" +
                    (name == "--frames" ? " from 1 to " + std::to_string(kMaxFrames) : pixelRange()) + ", got " +
                    CommandText::quoted(*value);
            return std::nullopt;
        } else if (name == "--frames") {
            o.frames = static_cast<long long>(number);
        } else if (number < kMinSize) {
            error = name + " wants a whole number" + pixelRange() + ", got " + CommandText::quoted(*value);
            return std::nullopt;
        } else {
            (name == "--width" ? o.width : o.height) = static_cast<int>(number);
            o.sizeGiven = true;
        }
    }
    if (!o.replayPath.empty() && (sceneNamed || !o.edits.empty() || !o.recordPath.empty() || o.seed != 1 ||
                                  !o.sceneFile.empty() || !o.saveFile.empty())) {
        error =
            "--replay takes the scene, seed and edits from the file; --scene, --set, --seed, --record, "
            "--scene-file and --save do not go with it";
        return std::nullopt;
    }
    if (!o.recordPath.empty() && !o.sceneFile.empty()) {
        error = "--record names a built-in scene in the recording; --scene-file does not go with it";
        return std::nullopt;
    }
    if (sceneNamed && !o.sceneFile.empty()) {
        error = "--scene and --scene-file name two scenes; give one";
        return std::nullopt;
    }
    if (!o.screenshot.empty() && o.frames == 0) {
        error = "--screenshot needs --frames N (the picture after the last frame)";
        return std::nullopt;
    }
    for (const Edit& edit : o.edits) {
        // A replay file holds one edit a line, as text.
        const bool control = std::any_of(edit.value.begin(), edit.value.end(), [](char c) {
            // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be -61, below
            // 0x20, and be taken for a control character. A tab is allowed; a line break would
            // split the edit's line.
            return (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f;
        });
        if (!o.recordPath.empty() && control) {
            error = "--set: the value for " + CommandText::shown(edit.target) +
                    " holds a control character, which --record cannot keep";
            return std::nullopt;
        }
        // Frames count from 0, so with --frames 100 the last is 99 and an edit at 100 would not be
        // applied. Without --frames there is no end to check against.
        if (o.frames > 0 && edit.frame >= o.frames) {
            error = "--set: frame " + std::to_string(edit.frame) + " lies beyond --frames " + std::to_string(o.frames) +
                    " (frames count from 0)";
            return std::nullopt;
        }
    }
    return o;
}

}  // namespace lanesplit
