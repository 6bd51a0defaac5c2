#pragma once

#include <string>

namespace lanesplit {

// What the SDK reports when its initialisation has completed.
struct InitializationStatus {
    // Seconds on the SDK's clock at which initialisation completed.
    double completedAt = 0.0;
    // The ad network adapter that answered, with its state.
    std::string adapter = "simulated";
    bool ready = true;
};

}  // namespace lanesplit
