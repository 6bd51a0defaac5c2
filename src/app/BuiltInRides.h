#pragma once

#include <string>

namespace lanesplit {

// The programme a command plays on a scene when no input file is given: the street's, the pedal
// park's, the test track's and the highway's own, else the proving ground's demonstration. The
// road rider rides on after its last instruction.
const char* builtInRideFor(const std::string& scene);

}  // namespace lanesplit
