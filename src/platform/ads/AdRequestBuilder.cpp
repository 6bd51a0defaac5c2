/*
 * Collects request settings in one held request that build() copies, so the builder can go on
 * being changed without affecting requests already built.
 */
#include "platform/ads/AdRequestBuilder.h"

#include <utility>

namespace lanesplit {

AdRequestBuilder& AdRequestBuilder::tagForChildDirectedTreatment(bool childDirected) {
    request_.tagForChildDirectedTreatment = childDirected;
    return *this;
}

AdRequestBuilder& AdRequestBuilder::addExtra(std::string key, std::string value) {
    // Replacing in place keeps the key's original position: adding a, b, then a again leaves the
    // order a, b.
    for (auto& [name, existing] : request_.extras) {
        if (name == key) {
            existing = std::move(value);
            return *this;
        }
    }
    request_.extras.emplace_back(std::move(key), std::move(value));
    return *this;
}

}  // namespace lanesplit
