#pragma once

#include <string>

namespace lanesplit {

// The rider input a command plays on a scene when no input file is given: the street's, the pedal
// park's and the test track's own rides, else the proving ground's demonstration.
const char* builtInRideFor(const std::string& scene);

}  // namespace lanesplit
