/*
 * Finds an extra by a linear scan; the returned pointer refers into the extras, so changing them
 * can invalidate it.
 */
#include "platform/ads/AdRequest.h"

namespace lanesplit {

const std::string* AdRequest::extra(const std::string& key) const {
    for (const auto& [name, value] : extras) {
        if (name == key) return &value;
    }
    return nullptr;
}

}  // namespace lanesplit
