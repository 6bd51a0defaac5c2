/*
 * Reads numbers, words and options from text the user wrote. Each number parser first checks the
 * token against its own grammar, then lets std::from_chars convert it, so nothing depends on the
 * locale, and it sets the output only on success. Tokens shown in messages go through ShownText.
 */
#include "app/CommandText.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "platform/log/ShownText.h"

namespace lanesplit {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the run of digits starting at `at`.
std::size_t digitsAt(std::string_view text, std::size_t at) {
    std::size_t end = at;
    while (end < text.size() && isDigit(text[end])) ++end;
    return end - at;
}

}  // namespace

bool CommandText::parseNumber(std::string_view text, double& out) {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t whole = digitsAt(text, at);
    at += whole;
    std::size_t fraction = 0;
    if (at < text.size() && text[at] == '.') {
        ++at;
        fraction = digitsAt(text, at);
        at += fraction;
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, "." and "-" do not.
    if (whole == 0 && fraction == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
        const std::size_t exponent = digitsAt(text, at);
        if (exponent == 0) return false;
        at += exponent;
    }
    if (at != text.size()) return false;
    // from_chars takes no leading '+'; the grammar above has already checked the rest.
    std::string_view number = text;
    if (number.front() == '+') number.remove_prefix(1);
    double value = 0.0;
    const auto [end, status] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A token such as 1e999 fits the grammar but not a double; from_chars reports it as out of
    // range.
    if (status != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

bool CommandText::parseUnsigned32(std::string_view text, std::uint32_t& out) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // A lone '+' is empty by now. With only digits left, 4294967296 can fail on range alone.
    if (text.empty() || digitsAt(text, 0) != text.size()) return false;
    std::uint32_t value = 0;
    const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (status != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

std::string CommandText::shown(std::string_view text) { return ShownText::token(text); }

std::string CommandText::quoted(std::string_view text) { return ShownText::quoted(text); }

std::vector<std::string_view> CommandText::splitWords(std::string_view line) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t'; };
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && isSpace(line[at])) ++at;
        const std::size_t begin = at;
        while (at < line.size() && !isSpace(line[at])) ++at;
        // Blanks at the end of the line leave an empty run, which is no word. The words are views
        // into the line's text, so it must outlive them.
        if (at > begin) words.push_back(line.substr(begin, at - begin));
    }
    return words;
}

std::optional<std::string> CommandText::splitInlineValue(std::string& name) {
    const std::size_t equals = name.find('=');
    if (name.rfind("--", 0) != 0 || equals == std::string::npos) return std::nullopt;
    // Copied before the resize cuts it off. "--set=a=b" gives "--set" and "a=b"; "--set=" gives an
    // empty value, not nullopt.
    std::string value = name.substr(equals + 1);
    name.resize(equals);
    return value;
}

}  // namespace lanesplit
