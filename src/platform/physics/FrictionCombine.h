#pragma once

namespace lanesplit {

// How a contact's friction comes from its two colliders' coefficients. When the two colliders
// ask for different rules, the later one in this list wins.
enum class FrictionCombine {
    Average,   // the mean of both
    Minimum,   // the smaller: a part that rolls on what it meets (a tyre) sets 0 with this
    Multiply,  // the product
    Maximum,   // the larger
};

}  // namespace lanesplit
