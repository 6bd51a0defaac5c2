#pragma once

#include "platform/scene/Component.h"

namespace lanesplit {

// The outside fuel store of a car drive: a tank that the drive draws from while its engine runs,
// more the harder the throttle. `Empty` is kept true while the tank holds nothing.
class TrafficCarFuel : public ComponentOf<TrafficCarFuel> {
public:
    float capacity = 0.0f;         // tank size, litres
    float fuel = 0.0f;             // litres in the tank
    float idleUse = 0.0f;          // litres per second with the engine running and no throttle
    float fullThrottleUse = 0.0f;  // litres per second at full throttle
    bool Empty = false;            // the tank holds nothing

    // Draws what the engine burns in `seconds` at `throttle` (0..1; its size is taken).
    void consume(float throttle, float seconds);
    // Fills the tank to capacity.
    void refill();

    void awake() override;
    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
