/*
 * Writes a rider script's due instructions into the input record each frame, with next_ counting
 * those already written and playDue doing the work for both start and update.
 */
#include "app/ScriptedRiderInput.h"

#include <utility>

#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace lanesplit {

void ScriptedRiderInput::setScript(RiderInputScript script) {
    script_ = std::move(script);
    next_ = 0;
}

void ScriptedRiderInput::start() {
    if (!record) record = findRiderInputRecord(scene());
    playDue();
}

void ScriptedRiderInput::update() { playDue(); }

void ScriptedRiderInput::playDue() {
    controlHub* target = record.get();
    const auto& instructions = script_.instructions();
    if (!target) {
        // The record went with a reloaded scene: the new one gets every value written so far.
        target = findRiderInputRecord(scene());
        if (!target) return;
        record = target;
        // Replaying in file order lets a later value of a field overwrite an earlier one; next_
        // stays put, and the loop below goes on from there.
        for (std::size_t i = 0; i < next_; ++i) RiderInputScript::apply(instructions[i], *target);
    }
    const double now = time().time();
    while (next_ < instructions.size() && instructions[next_].time <= now) {
        RiderInputScript::apply(instructions[next_], *target);
        ++next_;
    }
}

void ScriptedRiderInput::visitFields(FieldVisitor& v) { v.field("record", record); }

}  // namespace lanesplit
