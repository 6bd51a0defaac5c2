#pragma once

namespace lanesplit {

// An object's own axis to turn about.
enum class SpinAxis {
    X = 0,  // the right axis
    Y = 1,  // the up axis
    Z = 2,  // the forward axis
};

}  // namespace lanesplit
