#pragma once

#include "rigs/RiderTuning.h"

namespace lanesplit {

// A 75 kg, 1.78 m rider in a sport-bike crouch, its targets placed for a main body whose origin is
// the seat's top (grips 0.62 m ahead and 0.22 m up, pegs 0.46 m down and 0.12 m back); layer 9,
// IK on, 5 s crashes. Scenes may copy and change it.
RiderTuning referenceRiderTuning();

}  // namespace lanesplit
