/*
 * Maps an ad kind to a string literal, which the caller must not free.
 */
#include "platform/ads/AdKind.h"

namespace lanesplit {

const char* adKindName(AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
    }
    // Reached only by a value outside the enum.
    return "?";
}

}  // namespace lanesplit
