#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lanesplit {

// A built ad request: the extras (key and value, in the order added) and the child-directed
// treatment tag, if one was set.
struct AdRequest {
    std::vector<std::pair<std::string, std::string>> extras;
    std::optional<bool> tagForChildDirectedTreatment;

    // The value of an extra, or none.
    const std::string* extra(const std::string& key) const;
};

}  // namespace lanesplit
