#pragma once

#include "rigs/RiderTuning.h"

namespace lanesplit {

// A 75 kg, 1.8 m rider in a sport-bike crouch: from the seat, grips 0.78 m ahead, 0.30 m up and
// 0.28 m out, pegs 0.40 m down, 0.10 m back and 0.20 m out. Seated at the main body's origin
// (scenes set seatPosition to their seat); layer 9, IK on, 5 s crashes.
RiderTuning referenceRiderTuning();

}  // namespace lanesplit
