#pragma once

#include "platform/engine/Service.h"

namespace lanesplit {

class Scene;

// Counts the pedal bikes' crashes and recoveries over a whole ride: a scene reload (the R key)
// replaces the bikes and their own counts, so the counts of a scene about to go are kept here.
class PedalRideTally : public Service {
public:
    static constexpr ServicePhase phase = ServicePhase::Observer;
    explicit PedalRideTally(Engine& engine) : Service(engine) {}

    // The scenes gone so far and the loaded one together.
    long long crashes() const;
    long long recoveries() const;

    void sceneUnloading() override;

private:
    long long crashes_ = 0;
    long long recoveries_ = 0;
};

}  // namespace lanesplit
