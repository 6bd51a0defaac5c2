// Feeds arbitrary bytes to the rider input file parser. A parse either fails with a message that
// names the file, or gives instructions whose times never decrease and whose values the record's
// fields accept.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/RiderInputScript.h"
#include "bike/controlHub.h"

using namespace lanesplit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = RiderInputScript::parse(text, "fuzz.txt", error);
    if (!script) {
        if (error.rfind("fuzz.txt:", 0) != 0) __builtin_trap();
        // A bad token is shown as a bounded prefix: a message never grows with the input.
        if (error.size() > 512) __builtin_trap();
        return 0;
    }
    if (!error.empty()) __builtin_trap();
    const auto& fields = RiderInputScript::fields();
    double last = 0.0;
    int lastLine = 0;
    controlHub record;
    for (const auto& instruction : script->instructions()) {
        if (!std::isfinite(instruction.time) || instruction.time < last) __builtin_trap();
        if (instruction.line <= lastLine || instruction.assignments.empty()) __builtin_trap();
        last = instruction.time;
        lastLine = instruction.line;
        for (const auto& assignment : instruction.assignments) {
            if (assignment.field >= fields.size()) __builtin_trap();
            const float value = assignment.value;
            if (fields[assignment.field].flag ? (value != 0.0f && value != 1.0f)
                                              : !(value >= controlHub::kAxisMin && value <= controlHub::kAxisMax)) {
                __builtin_trap();
            }
        }
        RiderInputScript::apply(instruction, record);
    }
    for (const float axis :
         {record.Vertical, record.Horizontal, record.VerticalMassShift, record.HorizontalMassShift}) {
        if (!(axis >= controlHub::kAxisMin && axis <= controlHub::kAxisMax)) __builtin_trap();
    }
    return 0;
}
