/*
 * Parses a touch file into a list of press and release instructions, or into one message naming
 * the first mistake. load() reads the file and passes the text to parse(), which goes through it
 * line by line: it splits off the words, checks the time, has parseTarget() read the target, and
 * looks that target up among those seen so far. That table of targets gives each one its finger
 * and remembers whether it is down, which is how a double press or a stray release is caught.
 */
#include "app/TouchScript.h"

#include "app/CommandText.h"
#include "app/InputFile.h"

namespace lanesplit {

namespace {

// Plain ASCII ranges, independent of the locale. The comma is not among them, so a button name
// cannot be taken for a point.
bool isNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// A target word: a button name or "X,Y"; returns an empty string or what is wrong.
std::string parseTarget(std::string_view word, TouchScript::Instruction& out) {
    const std::size_t comma = word.find(',');
    if (comma == std::string_view::npos) {
        for (const char c : word) {
            if (!isNameChar(c)) {
                return "bad button name " + CommandText::quoted(word) +
                       " (a name has letters, digits, '_' and '-'; a point is X,Y)";
            }
        }
        out.button.assign(word);
        return {};
    }
    double x = 0.0;
    double y = 0.0;
    if (!CommandText::parseNumber(word.substr(0, comma), x) || !CommandText::parseNumber(word.substr(comma + 1), y)) {
        return "bad screen point " + CommandText::quoted(word) + " (expected X,Y in pixels, each from 0 to 100000)";
    }
    // Checked while still double, before the narrowing to float below. Both ends are allowed: 0
    // and 100000 pass.
    if (x < 0.0 || y < 0.0 || x > TouchScript::kMaxCoordinate || y > TouchScript::kMaxCoordinate) {
        return "screen point " + CommandText::quoted(word) + " lies outside 0..100000 pixels";
    }
    out.point = {static_cast<float>(x), static_cast<float>(y)};
    return {};
}

// Points are compared by their value as printed with six decimals, not by their spelling: "100,50"
// and "100.0,50.0" both give "100.000000,50.000000" and so share a finger.
std::string targetKey(const TouchScript::Instruction& instruction) {
    if (!instruction.button.empty()) return instruction.button;
    return std::to_string(instruction.point.x) + "," + std::to_string(instruction.point.y);
}

}  // namespace

std::optional<TouchScript> TouchScript::parse(std::string_view text, const std::string& fileName, std::string& error) {
    // load() can hand over a text that is one chunk past the limit; this test is what refuses it.
    if (text.size() > kMaxScriptBytes) {
        error = fileName + ": larger than " + std::to_string(kMaxScriptBytes) + " bytes, too large for a touch file";
        return std::nullopt;
    }
    TouchScript script;
    struct Target {
        std::string key;
        int finger;
        int pressedAt;  // line of the press it is held by; 0 while up
    };
    std::vector<Target> targets;
    double lastTime = 0.0;
    std::string lastTimeText = "0";
    int lineNumber = 0;
    std::size_t at = 0;
    // Reads lineNumber by reference, so the message names the line being parsed at the time of the
    // call.
    auto fail = [&](const std::string& what) {
        error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        std::string_view line = text.substr(at, end - at);
        // Past the line end: CR LF, CR or LF.
        at = end;
        // Steps over CR LF as one line end, so that line numbers match an editor's: in "a\r\nb"
        // the index goes from 1 to 3. A CR that is the last character counts as one.
        if (at < text.size()) at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2 : 1;
        ++lineNumber;
        // Measured before the comment is cut off, so a long comment counts as well.
        if (line.size() > kMaxLineBytes) return fail("line longer than " + std::to_string(kMaxLineBytes) + " bytes");
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> words = CommandText::splitWords(line);
        if (words.empty()) continue;
        Instruction instruction;
        instruction.line = lineNumber;
        const std::string timeText = CommandText::shown(words[0]);
        if (!CommandText::parseNumber(words[0], instruction.time))
            return fail("bad time " + CommandText::quoted(words[0]) + " (seconds, 0 or more)");
        if (instruction.time < 0.0) return fail("time " + timeText + " is negative (seconds, 0 or more)");
        // Equal times are accepted, so several fingers can go down or up at the same moment.
        if (instruction.time < lastTime) {
            return fail("time " + timeText + " goes backwards (an earlier line says " + lastTimeText + ")");
        }
        if (words.size() < 3) return fail("expected 'TIME press TARGET' or 'TIME release TARGET'");
        if (words.size() > 3) return fail("unexpected " + CommandText::quoted(words[3]) + " after the target");
        // A release needs no assignment, since press starts out false.
        if (words[1] == "press") instruction.press = true;
        else if (words[1] != "release") {
            return fail("expected press or release, got " + CommandText::quoted(words[1]));
        }
        if (const std::string wrong = parseTarget(words[2], instruction); !wrong.empty()) return fail(wrong);
        const std::string key = targetKey(instruction);
        Target* target = nullptr;
        for (Target& known : targets) {
            if (known.key == key) target = &known;
        }
        // The size is read before the new target is added, so the fingers come out as 0, 1, 2 and
        // so on. The pointer is good for this line only: a later emplace_back may move the
        // vector's storage, and the next line looks its target up afresh.
        if (!target) target = &targets.emplace_back(Target{key, static_cast<int>(targets.size()), 0});
        if (instruction.press && target->pressedAt != 0) {
            return fail(CommandText::quoted(words[2]) + " is already pressed (since line " +
                        std::to_string(target->pressedAt) + ")");
        }
        if (!instruction.press && target->pressedAt == 0) {
            return fail(CommandText::quoted(words[2]) + " is released but not pressed");
        }
        // Line numbers start at 1, which leaves 0 free to mean "up". The target stays in the table
        // after a release, so pressing it again uses the same finger. One still held at the end of
        // the file is no mistake.
        target->pressedAt = instruction.press ? lineNumber : 0;
        instruction.finger = target->finger;
        lastTime = instruction.time;
        lastTimeText = timeText;
        script.instructions_.push_back(std::move(instruction));
    }
    return script;
}

std::optional<TouchScript> TouchScript::load(const std::string& path, std::string& error) {
    std::string text;
    const bool read = InputFile::read(
        path,
        [&](std::string_view chunk) {
            // The chunk that passes the limit stays in the text, so that parse() can tell a file
            // cut off here from one that just fits.
            text.append(chunk);
            // An endless device is not read past what any touch file may hold.
            return text.size() <= kMaxScriptBytes;
        },
        error);
    if (!read) return std::nullopt;
    return parse(text, path, error);
}

}  // namespace lanesplit
