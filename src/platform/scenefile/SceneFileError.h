#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace lanesplit {

// A mistake in a scene file: what is wrong, in words, and where, as the keys and list indices
// that lead from the top of the document to the offending value.
class SceneFileError : public std::runtime_error {
public:
    SceneFileError(std::vector<std::string> where, const std::string& what)
        : std::runtime_error(what), where_(std::move(where)) {}
    const std::vector<std::string>& where() const { return where_; }

private:
    std::vector<std::string> where_;
};

}  // namespace lanesplit
