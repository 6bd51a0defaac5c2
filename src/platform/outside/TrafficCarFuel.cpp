/*
 * Burns fuel at a rate between idle and full throttle, and works out Empty again after each draw
 * or refill and on awake.
 */
#include "platform/outside/TrafficCarFuel.h"

#include <algorithm>
#include <cmath>

namespace lanesplit {

void TrafficCarFuel::consume(float throttle, float seconds) {
    const float share = std::isfinite(throttle) ? std::min(std::fabs(throttle), 1.0f) : 0.0f;
    // With idleUse 0.25 and fullThrottleUse 1.25, throttle 0.5 burns 0.75 litres per second.
    const float rate = idleUse + (fullThrottleUse - idleUse) * share;
    if (std::isfinite(seconds) && seconds > 0.0f && rate > 0.0f) fuel = std::max(0.0f, fuel - rate * seconds);
    // The negated test makes a NaN fuel level count as empty.
    Empty = !(fuel > 0.0f);
}

void TrafficCarFuel::refill() {
    fuel = capacity;
    Empty = !(fuel > 0.0f);
}

void TrafficCarFuel::awake() { Empty = !(fuel > 0.0f); }

void TrafficCarFuel::visitFields(FieldVisitor& v) {
    v.field("capacity", capacity);
    v.field("fuel", fuel);
    v.field("idleUse", idleUse);
    v.field("fullThrottleUse", fullThrottleUse);
    v.field("Empty", Empty);
}

}  // namespace lanesplit
