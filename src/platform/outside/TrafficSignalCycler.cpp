/*
 * Passes a turn round a list of junctions through a two-stage timer: a running stage that ends by
 * clearing the junction's flag, then a clearing stage that waits for both a minimum time and an
 * empty departure list. Junctions are reached through their visited field names, looked up afresh
 * at each use, so no field pointer is kept between frames. Starting switches the junctions off
 * before the first gets its turn; an empty list leaves the index at -1, which keeps the update
 * idle.
 */
#include "platform/outside/TrafficSignalCycler.h"

#include <cstring>

#include "platform/scene/PartialFieldVisitor.h"
#include "platform/time/Time.h"

namespace lanesplit {

namespace {

// A junction controller's fields, found by name: the flag that runs its lights, the phase length
// it hands them, and the length of its list of lights with a departing car.
class JunctionFields final : public PartialFieldVisitor {
public:
    bool* play = nullptr;
    float* phase = nullptr;
    std::size_t departing = 0;

    void visit(const char* name, bool& value) override {
        if (std::strcmp(name, "play") == 0) play = &value;
    }
    void visit(const char* name, float& value) override {
        if (std::strcmp(name, "S_time") == 0) phase = &value;
    }
    std::size_t beginList(const char* name, std::size_t count) override {
        if (std::strcmp(name, "Lastveh") == 0) departing = count;
        return count;
    }
};

// A missing junction or field name leaves a null pointer or a count of 0, so callers test each
// pointer before writing.
JunctionFields fieldsOf(const Ref<Component>& junction) {
    JunctionFields fields;
    if (Component* live = junction.get()) live->visitFields(fields);
    return fields;
}

}  // namespace

void TrafficSignalCycler::start() {
    for (const Ref<Component>& junction : junctions) {
        if (bool* play = fieldsOf(junction).play) *play = false;
    }
    if (!junctions.empty()) giveTurn(0);
}

void TrafficSignalCycler::update() {
    if (current_ < 0) return;
    elapsed_ += time().deltaTime();
    const Ref<Component>& junction = junctions[static_cast<std::size_t>(current_)];
    if (!clearing_) {
        if (elapsed_ < turnTime) return;
        if (bool* play = fieldsOf(junction).play) *play = false;
        clearing_ = true;
        // Restarting the timer measures clearance from the switch-off: with turnTime 20 and
        // clearanceTime 3, the next turn comes after 23 s at the earliest.
        elapsed_ = 0.0f;
        return;
    }
    // A junction that is gone holds no departing car.
    if (elapsed_ < clearanceTime || fieldsOf(junction).departing > 0) return;
    // The remainder wraps the order: with three junctions, index 2 is followed by (2 + 1) % 3 = 0,
    // and a lone junction follows itself.
    giveTurn((current_ + 1) % static_cast<int>(junctions.size()));
}

void TrafficSignalCycler::giveTurn(int index) {
    current_ = index;
    clearing_ = false;
    elapsed_ = 0.0f;
    ++turns_;
    const JunctionFields fields = fieldsOf(junctions[static_cast<std::size_t>(index)]);
    if (fields.play) *fields.play = true;
    if (fields.phase) *fields.phase = phaseTime;
}

void TrafficSignalCycler::visitFields(FieldVisitor& v) {
    v.field("junctions", junctions);
    v.field("phaseTime", phaseTime);
    v.field("turnTime", turnTime);
    v.field("clearanceTime", clearanceTime);
}

}  // namespace lanesplit
