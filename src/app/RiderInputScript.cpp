/*
 * Turns the text of a rider input file into timed instructions and later writes an instruction's
 * values into a control record. Text goes through a reader that cuts it into lines, splits a line
 * into a time and assignments, and stops at the first mistake. The link between parsing and
 * applying is a field's index: both sides number the record's fields by walking them with the same
 * visitor base, so an index stored while parsing finds the same field when applied. This relies on
 * the record describing its fields in the same order on each walk.
 */
#include "app/RiderInputScript.h"

#include <cstdio>

#include "app/CommandText.h"
#include "app/InputFile.h"
#include "platform/scene/PartialFieldVisitor.h"

namespace lanesplit {

namespace {

// Walks the record's bool and float fields in their described order, numbering them from 0; the
// record has fields of no other type, and a field of another type could not be set from the file.
class ScriptableFields : public PartialFieldVisitor {
public:
    virtual void onAxis(std::size_t index, const char* name, float& value) = 0;
    virtual void onFlag(std::size_t index, const char* name, bool& value) = 0;

    // Both overloads draw from one counter, so flags and axes share a single numbering: a flag
    // visited between two axes takes the index between theirs.
    void visit(const char* name, bool& value) override { onFlag(next_++, name, value); }
    void visit(const char* name, float& value) override { onAxis(next_++, name, value); }

private:
    // Not reset after a walk, so a visitor object serves one walk; a second would go on from where
    // the first ended.
    std::size_t next_ = 0;
};

// Appends in visiting order, which makes a field's position in the list equal to its index in the
// walk. The index argument can therefore be ignored.
class FieldLister final : public ScriptableFields {
public:
    std::vector<RiderInputScript::Field> fields;
    void onAxis(std::size_t, const char* name, float&) override { fields.push_back({name, false}); }
    void onFlag(std::size_t, const char* name, bool&) override { fields.push_back({name, true}); }
};

// Fields that the instruction does not name are left as they were, so their values carry over from
// earlier instructions. The instruction is held by reference and must outlive the writer.
class FieldWriter final : public ScriptableFields {
public:
    explicit FieldWriter(const RiderInputScript::Instruction& instruction) : instruction_(instruction) {}
    void onAxis(std::size_t index, const char*, float& value) override {
        for (const auto& assignment : instruction_.assignments) {
            if (assignment.field == index) value = assignment.value;
        }
    }
    void onFlag(std::size_t index, const char*, bool& value) override {
        for (const auto& assignment : instruction_.assignments) {
            if (assignment.field == index) value = assignment.value != 0.0f;
        }
    }

private:
    const RiderInputScript::Instruction& instruction_;
};

// "%g" drops trailing zeros, so 1.0 reads as "1" and 0.5 as "0.5" in messages. Its six significant
// digits fit the buffer for any double.
std::string formatNumber(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", value);
    return buffer;
}

std::string axisRange() { return formatNumber(controlHub::kAxisMin) + ".." + formatNumber(controlHub::kAxisMax); }

// The index is also the loop counter, so after a miss it holds the size of the list. Callers must
// test the pointer before using it.
const RiderInputScript::Field* findField(std::string_view name, std::size_t& index) {
    const auto& all = RiderInputScript::fields();
    for (index = 0; index < all.size(); ++index) {
        if (name == all[index].name) return &all[index];
    }
    return nullptr;
}

std::string fieldList() {
    std::string names;
    for (const RiderInputScript::Field& field : RiderInputScript::fields()) {
        if (!names.empty()) names += ", ";
        names += field.name;
    }
    return names;
}

// Parses one FIELD=VALUE word; returns an empty string or what is wrong.
std::string parseAssignment(std::string_view word, RiderInputScript::Assignment& out) {
    // Splits at the first '='; a later one stays in the value text.
    const std::size_t equals = word.find('=');
    if (equals == std::string_view::npos) return "expected FIELD=VALUE, got " + CommandText::quoted(word);
    const std::string_view name = word.substr(0, equals);
    const std::string_view valueText = word.substr(equals + 1);
    // Writes the index into `out` even when the name is unknown, so `out` is meaningful only if
    // the returned string is empty.
    const RiderInputScript::Field* field = findField(name, out.field);
    if (!field) return "unknown field " + CommandText::quoted(name) + " (controlHub has " + fieldList() + ")";
    if (valueText.empty()) return "missing value for " + field->name;
    if (field->flag) {
        // Flags take these two exact words; "1" or "True" is refused.
        if (valueText == "true") out.value = 1.0f;
        else if (valueText == "false") out.value = 0.0f;
        else return field->name + " takes true or false, got " + CommandText::quoted(valueText);
        return {};
    }
    double value = 0.0;
    if (!CommandText::parseNumber(valueText, value)) {
        return "bad number " + CommandText::quoted(valueText) + " for " + field->name;
    }
    // Both ends of the range are accepted. The check is made on the double, before it is narrowed
    // to float.
    if (value < controlHub::kAxisMin || value > controlHub::kAxisMax) {
        return field->name + " must lie in " + axisRange() + ", got " + CommandText::shown(valueText);
    }
    out.value = static_cast<float>(value);
    return {};
}

std::string tooLong(const std::string& fileName, int line) {
    return fileName + ":" + std::to_string(line) + ": line longer than " +
           std::to_string(RiderInputScript::kMaxLineBytes) + " bytes";
}

std::string tooLarge(const std::string& fileName) {
    return fileName + ": larger than " + std::to_string(RiderInputScript::kMaxScriptBytes) +
           " bytes, too large for a rider input file";
}

}  // namespace

// Reads a file in pieces as they arrive, whole lines at a time, so that a mistake on line N is
// found once line N is in: an endless or binary input stops at its first bad line. Lines end at
// LF, CR or CR LF; a line longer than the limit or a file larger than the limit is refused.
class RiderInputScript::Reader {
public:
    // Keeps a reference to the name, which must outlive the reader.
    explicit Reader(const std::string& fileName) : fileName_(fileName) {}

    // False once there is a mistake; error() then says what.
    bool feed(std::string_view piece) {
        // The total runs across pieces. A piece that takes it past the limit is refused before any
        // of its characters are looked at; a file of exactly the limit passes.
        total_ += piece.size();
        if (total_ > kMaxScriptBytes) return fail(tooLarge(fileName_));
        for (const char c : piece) {
            if (c == '\n' && afterCr_) {
                afterCr_ = false;  // the LF of a CR LF: the CR already ended the line
                continue;
            }
            afterCr_ = c == '\r';
            if (c == '\n' || c == '\r') {
                if (!endLine()) return false;
            } else if (line_.size() == kMaxLineBytes) {
                // A line of 4096 bytes passes; its 4097th byte fails, comment text included. The
                // line has not ended yet, hence the + 1.
                return fail(tooLong(fileName_, lineNumber_ + 1));
            } else {
                line_ += c;
            }
        }
        return true;
    }
    // The last line, which may lack its line end.
    bool finish() { return line_.empty() || endLine(); }

    const std::string& error() const { return error_; }
    // Moves the script out, so it is to be called once, after finish() has succeeded.
    RiderInputScript take() { return std::move(script_); }

private:
    bool fail(std::string what) {
        error_ = std::move(what);
        return false;
    }
    bool failHere(const std::string& what) { return fail(fileName_ + ":" + std::to_string(lineNumber_) + ": " + what); }

    bool endLine() {
        // Counted before parsing, so that messages and the instruction carry this line's own
        // number.
        ++lineNumber_;
        // The text and the words cut from it are views into line_, so the buffer is cleared only
        // after parsing.
        std::string_view text = line_;
        if (const std::size_t hash = text.find('#'); hash != std::string_view::npos) text = text.substr(0, hash);
        const bool ok = parseLine(text);
        line_.clear();
        return ok;
    }

    bool parseLine(std::string_view text) {
        const std::vector<std::string_view> words = CommandText::splitWords(text);
        if (words.empty()) return true;
        Instruction instruction;
        instruction.line = lineNumber_;
        const std::string timeText = CommandText::shown(words[0]);
        if (!CommandText::parseNumber(words[0], instruction.time)) {
            return failHere("bad time " + CommandText::quoted(words[0]) + " (seconds, 0 or more)");
        }
        if (instruction.time < 0.0) return failHere("time " + timeText + " is negative (seconds, 0 or more)");
        // Equal times are allowed: after 1.5 another 1.5 is accepted, but 1.2 is refused.
        if (instruction.time < lastTime_) {
            return failHere("time " + timeText + " goes backwards (an earlier line says " + lastTimeText_ + ")");
        }
        if (words.size() < 2) return failHere("expected FIELD=VALUE after the time");
        for (std::size_t i = 1; i < words.size(); ++i) {
            Assignment assignment;
            const std::string wrong = parseAssignment(words[i], assignment);
            if (!wrong.empty()) return failHere(wrong);
            for (const Assignment& earlier : instruction.assignments) {
                if (earlier.field == assignment.field) {
                    return failHere(fields()[assignment.field].name + " is set twice on one line");
                }
            }
            instruction.assignments.push_back(assignment);
        }
        lastTime_ = instruction.time;
        lastTimeText_ = timeText;
        script_.instructions_.push_back(std::move(instruction));
        return true;
    }

    const std::string& fileName_;
    RiderInputScript script_;
    std::string error_;
    std::string line_;       // the line being read, without its end
    int lineNumber_ = 0;     // lines ended so far
    std::size_t total_ = 0;  // bytes fed
    bool afterCr_ = false;
    double lastTime_ = 0.0;
    std::string lastTimeText_ = "0";
};

// Built on the first call by walking a throwaway record, then kept for the rest of the program, so
// references to the list and pointers to its elements stay valid.
const std::vector<RiderInputScript::Field>& RiderInputScript::fields() {
    static const std::vector<Field> all = [] {
        controlHub prototype;
        FieldLister lister;
        prototype.visitFields(lister);
        return lister.fields;
    }();
    return all;
}

std::optional<RiderInputScript> RiderInputScript::parse(std::string_view text, const std::string& fileName,
                                                        std::string& error) {
    Reader reader(fileName);
    if (!reader.feed(text) || !reader.finish()) {
        error = reader.error();
        return std::nullopt;
    }
    return reader.take();
}

std::optional<RiderInputScript> RiderInputScript::load(const std::string& path, std::string& error) {
    Reader reader(path);
    bool ok = true;
    // Two outcomes are kept apart: `read` is about the file itself, while `ok` turns false when
    // the reader finds a mistake in the text, and returning it from the callback asks for no more
    // chunks.
    const bool read = InputFile::read(
        path,
        [&](std::string_view chunk) {
            ok = reader.feed(chunk);
            return ok;
        },
        error);
    if (!read) return std::nullopt;
    if (!ok || !reader.finish()) {
        error = reader.error();
        return std::nullopt;
    }
    return reader.take();
}

void RiderInputScript::apply(const Instruction& instruction, controlHub& record) {
    FieldWriter writer(instruction);
    record.visitFields(writer);
}

}  // namespace lanesplit
