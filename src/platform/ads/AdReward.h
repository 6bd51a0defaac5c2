#pragma once

#include <string>

namespace lanesplit {

// What a rewarded ad pays when the user has watched it to the end.
struct AdReward {
    std::string type = "reward";
    double amount = 1.0;
};

}  // namespace lanesplit
