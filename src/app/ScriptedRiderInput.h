#pragma once

#include <cstddef>

#include "app/RiderInputScript.h"
#include "bike/controlHub.h"
#include "platform/scene/Component.h"

namespace lanesplit {

// Plays a rider input file into the rider input record: in every frame it writes the values of
// the instructions whose time has come; the physics steps of the following frames read them. When
// the record goes with a reloaded scene, it finds the new scene's record and writes into it every
// value written so far.
class ScriptedRiderInput : public ComponentOf<ScriptedRiderInput> {
public:
    // The record to write; when the scene leaves it empty, the one on "gameScenario".
    Ref<controlHub> record;

    void setScript(RiderInputScript script);
    // Instructions written so far.
    std::size_t played() const { return next_; }

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    void playDue();

    RiderInputScript script_;
    std::size_t next_ = 0;
};

}  // namespace lanesplit
