#pragma once

#include "rigs/CarTuning.h"

namespace lanesplit {

// The reference car the physics tests and the wheel-car benchmark drive: a 1200 kg box body over
// four wheels of radius 0.35 m on a 2.6 m wheelbase and a 1.6 m track, every wheel with the wheel
// layer's own suspension and tyre values. Callers set the drive, drag or spin damping they study.
CarTuning referenceCarTuning();

}  // namespace lanesplit
