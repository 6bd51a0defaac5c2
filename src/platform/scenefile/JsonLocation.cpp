/*
 * Retraces a path of keys and indices through the raw text, then counts line breaks up to the
 * place it reached. of() calls Scanner::enter() once per step; each success leaves the cursor on
 * the start of a value, which is where the next step begins. A failed step leaves the cursor on
 * the container it searched, so the result is the deepest value found.
 */
#include "platform/scenefile/JsonLocation.h"

#include <cstdlib>

namespace lanesplit {

namespace {

// A forward reader over a JSON text that is known to parse.
class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}
    std::size_t at() const { return at_; }

    void skipSpace() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    // Skips white space even when the answer is false, so the cursor may move although nothing was
    // taken.
    bool peek(char c) {
        skipSpace();
        return at_ < text_.size() && text_[at_] == c;
    }
    bool take(char c) {
        if (!peek(c)) return false;
        ++at_;
        return true;
    }
    // A string at the cursor, its escapes decoded (\u escapes kept as written: keys here are plain).
    std::string string() {
        std::string out;
        if (!take('"')) return out;
        while (at_ < text_.size() && text_[at_] != '"') {
            char c = text_[at_++];
            // The character after a backslash is consumed together with it, so an escaped quote
            // does not end the string.
            if (c == '\\' && at_ < text_.size()) {
                const char e = text_[at_++];
                switch (e) {
                    case 'n':
                        c = '\n';
                        break;
                    case 't':
                        c = '\t';
                        break;
                    case 'r':
                        c = '\r';
                        break;
                    case 'b':
                        c = '\b';
                        break;
                    case 'f':
                        c = '\f';
                        break;
                    case 'u':
                        out += "\\u";
                        continue;
                    // Covers the quote, the backslash and the slash, which stand for themselves.
                    default:
                        c = e;
                        break;
                }
            }
            out += c;
        }
        // Steps over the closing quote. If the text ends without one, the cursor lands one past
        // the size; reads compare it with the size first, and atOffset() clamps it.
        ++at_;
        return out;
    }
    // Skips one value; containers by counting brackets outside strings (no recursion, so deep
    // nesting costs no stack).
    void skipValue() {
        skipSpace();
        if (at_ >= text_.size()) return;
        const char c = text_[at_];
        if (c == '"') {
            string();
        } else if (c == '{' || c == '[') {
            std::size_t depth = 0;
            while (at_ < text_.size()) {
                const char d = text_[at_];
                // Strings are skipped whole, so brackets inside them are not counted. In {"a": [1,
                // "]"]} the depth runs 1, 2, 1, 0, and the scan stops after the last brace.
                if (d == '"') {
                    string();
                    continue;
                }
                ++at_;
                if (d == '{' || d == '[') ++depth;
                else if ((d == '}' || d == ']') && --depth == 0) return;
            }
        } else {
            // A number, true, false or null has no end mark of its own and runs to the next
            // separator, bracket or space.
            while (at_ < text_.size() && text_[at_] != ',' && text_[at_] != '}' && text_[at_] != ']' &&
                   text_[at_] != ' ' && text_[at_] != '\n' && text_[at_] != '\r' && text_[at_] != '\t')
                ++at_;
        }
    }
    // Moves into the member or element `step` of the container at the cursor; false if it has none.
    bool enter(const std::string& step) {
        skipSpace();
        const std::size_t start = at_;
        if (take('{')) {
            while (!take('}') && at_ < text_.size()) {
                const std::string key = string();
                take(':');
                if (key == step) {
                    skipSpace();
                    return true;
                }
                skipValue();
                take(',');
            }
        } else if (take('[')) {
            char* end = nullptr;
            const long index = std::strtol(step.c_str(), &end, 10);
            // The whole step has to be a number: "2x", an empty step or a negative one enters no
            // list.
            if (end == step.c_str() || *end != '\0' || index < 0) {
                at_ = start;
                return false;
            }
            // In [10, 20], step "1" skips 10 and its comma, then stops on the 2 at offset 5. An
            // index past the end meets the bracket first and counts as not found.
            for (long i = 0; !peek(']') && at_ < text_.size(); ++i) {
                if (i == index) {
                    skipSpace();
                    return true;
                }
                skipValue();
                take(',');
            }
        }
        // Back to the container's opening bracket, so an error about a missing key points at the
        // group that lacks it.
        at_ = start;
        return false;
    }

private:
    std::string_view text_;
    std::size_t at_ = 0;
};

}  // namespace

JsonLocation JsonLocation::of(std::string_view text, const std::vector<std::string>& path) {
    Scanner scanner(text);
    scanner.skipSpace();
    for (const std::string& step : path) {
        if (!scanner.enter(step)) break;
    }
    scanner.skipSpace();
    return atOffset(text, scanner.at());
}

JsonLocation JsonLocation::atOffset(std::string_view text, std::size_t offset) {
    JsonLocation location;
    if (offset > text.size()) offset = text.size();
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++location.line;
            location.column = 1;
        } else {
            ++location.column;
        }
    }
    return location;
}

}  // namespace lanesplit
