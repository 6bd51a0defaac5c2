#include "app/RiderInputScript.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace lanesplit {

namespace {

struct FieldInfo {
    const char* name;
    float controlHub::*axis;
    bool controlHub::*flag;
};

// The record's fields in their order; axes take -1..1, flags true/false.
constexpr FieldInfo kFields[] = {
    {"Vertical", &controlHub::Vertical, nullptr},
    {"Horizontal", &controlHub::Horizontal, nullptr},
    {"VerticalMassShift", &controlHub::VerticalMassShift, nullptr},
    {"HorizontalMassShift", &controlHub::HorizontalMassShift, nullptr},
    {"ESPMode", nullptr, &controlHub::ESPMode},
    {"rearBrakeOn", nullptr, &controlHub::rearBrakeOn},
    {"restartBike", nullptr, &controlHub::restartBike},
    {"fullRestartBike", nullptr, &controlHub::fullRestartBike},
    {"reverse", nullptr, &controlHub::reverse},
};

const FieldInfo* findField(std::string_view name) {
    for (const FieldInfo& info : kFields) {
        if (name == info.name) return &info;
    }
    return nullptr;
}

std::string fieldList() {
    std::string names;
    for (const FieldInfo& info : kFields) {
        if (!names.empty()) names += ", ";
        names += info.name;
    }
    return names;
}

// A whole token as a finite number, independent of the locale.
bool parseNumber(std::string_view text, double& out) {
    if (text.empty()) return false;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (*first == '+') ++first;
    const auto [end, status] = std::from_chars(first, last, out);
    return status == std::errc() && end == last && std::isfinite(out);
}

std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) ++at;
        const std::size_t begin = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') ++at;
        if (at > begin) words.push_back(line.substr(begin, at - begin));
    }
    return words;
}

std::string quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Parses one FIELD=VALUE word; returns an empty string or what is wrong.
std::string parseAssignment(std::string_view word, RiderInputScript::Assignment& out) {
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) return "expected FIELD=VALUE, got " + quoted(word);
    const std::string_view name = word.substr(0, equals);
    const std::string_view valueText = word.substr(equals + 1);
    const FieldInfo* info = findField(name);
    if (!info) return "unknown field " + quoted(name) + " (controlHub has " + fieldList() + ")";
    if (valueText.empty()) return "missing value for " + std::string(name);
    out.axis = info->axis;
    out.flag = info->flag;
    if (info->flag) {
        if (valueText == "true") out.value = 1.0f;
        else if (valueText == "false") out.value = 0.0f;
        else return std::string(name) + " takes true or false, got " + quoted(valueText);
        return {};
    }
    double value = 0.0;
    if (!parseNumber(valueText, value)) return "bad number " + quoted(valueText) + " for " + std::string(name);
    if (value < -1.0 || value > 1.0) {
        return std::string(name) + " must lie in -1..1, got " + std::string(valueText);
    }
    out.value = static_cast<float>(value);
    return {};
}

}  // namespace

std::optional<RiderInputScript> RiderInputScript::parse(std::string_view text, const std::string& fileName,
                                                        std::string& error) {
    RiderInputScript script;
    double lastTime = 0.0;
    std::string lastTimeText = "0";
    int lineNumber = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        ++lineNumber;
        const std::size_t hash = line.find('#');
        if (hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string_view> words = splitWords(line);
        if (words.empty()) continue;

        auto fail = [&](const std::string& what) {
            error = fileName + ":" + std::to_string(lineNumber) + ": " + what;
            return std::nullopt;
        };
        Instruction instruction;
        instruction.line = lineNumber;
        if (!parseNumber(words[0], instruction.time)) return fail("bad time " + quoted(words[0]));
        if (instruction.time < 0.0) return fail("time " + std::string(words[0]) + " is negative");
        if (instruction.time < lastTime) {
            return fail("time " + std::string(words[0]) + " goes backwards (an earlier line says " + lastTimeText + ")");
        }
        if (words.size() < 2) return fail("expected FIELD=VALUE after the time");
        for (std::size_t i = 1; i < words.size(); ++i) {
            Assignment assignment;
            const std::string wrong = parseAssignment(words[i], assignment);
            if (!wrong.empty()) return fail(wrong);
            for (const Assignment& earlier : instruction.assignments) {
                if (earlier.axis == assignment.axis && earlier.flag == assignment.flag) {
                    return fail(std::string(words[i].substr(0, words[i].find('='))) + " is set twice on one line");
                }
            }
            instruction.assignments.push_back(assignment);
        }
        lastTime = instruction.time;
        lastTimeText = std::string(words[0]);
        script.instructions_.push_back(std::move(instruction));
    }
    return script;
}

std::optional<RiderInputScript> RiderInputScript::load(const std::string& path, std::string& error) {
    std::error_code ignored;
    if (std::filesystem::is_directory(path, ignored)) {
        error = path + ": cannot read the file (it is a directory)";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        error = path + ": cannot read the file (" + std::strerror(errno) + ")";
        return std::nullopt;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        error = path + ": cannot read the file (read error)";
        return std::nullopt;
    }
    return parse(text, path, error);
}

void RiderInputScript::apply(const Instruction& instruction, controlHub& record) {
    for (const Assignment& assignment : instruction.assignments) {
        if (assignment.axis) record.*assignment.axis = assignment.value;
        else record.*assignment.flag = assignment.value != 0.0f;
    }
}

}  // namespace lanesplit
