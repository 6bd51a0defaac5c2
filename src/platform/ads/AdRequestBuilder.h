#pragma once

#include <string>

#include "platform/ads/AdRequest.h"

namespace lanesplit {

// Builds an ad request: set the child-directed treatment tag, add extras, build.
class AdRequestBuilder {
public:
    AdRequestBuilder& tagForChildDirectedTreatment(bool childDirected);
    // A later extra with the same key replaces the earlier value.
    AdRequestBuilder& addExtra(std::string key, std::string value);
    AdRequest build() const { return request_; }

private:
    AdRequest request_;
};

}  // namespace lanesplit
