#pragma once

#include <string>

namespace lanesplit {

// The programme a command plays on a scene when no input file is given: the street's, the pedal
// park's, the test track's and the highway's own, else the proving ground's demonstration. The
// road rider rides on after its last instruction.
const char* builtInRideFor(const std::string& scene);
// The name of that ride ("street", "pedal-park", "test-track" or "demonstration"), as scene files
// give it, and the ride of a name (null for a name that is no ride).
std::string builtInRideNameFor(const std::string& scene);
const char* builtInRideNamed(const std::string& name);

}  // namespace lanesplit
