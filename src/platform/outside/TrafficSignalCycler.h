#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// Runs several junction controllers in turn, one at a time: it switches the junction's "play"
// on (and the previous one's off) and writes its phase length "S_time"; when the turn has lasted
// turnTime it switches the junction off and moves on only once at least clearanceTime has passed
// and the junction's "Lastveh" list (its lights that still have a departing car near them) is
// empty. The junction controllers are game components; the cycler knows them only by those
// fields' names.
class TrafficSignalCycler : public ComponentOf<TrafficSignalCycler> {
public:
    std::vector<Ref<Component>> junctions;  // the junction controllers, in the order they get turns
    float phaseTime = 0.0f;                 // written into the playing junction's S_time, seconds
    float turnTime = 0.0f;                  // how long a junction keeps play on, seconds
    float clearanceTime = 0.0f;             // least time between one junction's turn and the next's, seconds

    // The junction whose turn it is (or was, while clearing), or -1 before the first.
    int current() const { return current_; }
    // True between a turn's end and the next turn.
    bool clearing() const { return clearing_; }
    // Read-out for ride summaries: turns given so far.
    int turnsGiven() const { return turns_; }

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    void giveTurn(int index);

    int current_ = -1;
    bool clearing_ = false;
    float elapsed_ = 0.0f;
    int turns_ = 0;
};

}  // namespace lanesplit
