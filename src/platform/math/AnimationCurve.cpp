/*
 * Evaluates a curve by finding the two keys around a time and blending their values and tangents.
 * setKeys and addKey both keep the keys sorted by time, which the binary searches rely on.
 */
#include "platform/math/AnimationCurve.h"

#include <algorithm>

namespace lanesplit {

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { setKeys(std::move(keys)); }

void AnimationCurve::setKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    // Stable, so keys sharing a time keep the order they were given in.
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

int AnimationCurve::addKey(Keyframe key) {
    // A key with an already used time goes after the existing ones.
    auto position =
        std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
    return static_cast<int>(keys_.insert(position, key) - keys_.begin());
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    if (time <= keys_.front().time) return keys_.front().value;
    if (time >= keys_.back().time) return keys_.back().value;
    // The end checks above leave a time strictly inside the range, so a later key and one before
    // it both exist.
    auto upper =
        std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *upper;
    const Keyframe& k0 = *(upper - 1);
    const float d = k1.time - k0.time;
    if (d <= 0.0f) return k1.value;
    const float t = (time - k0.time) / d;
    const float t2 = t * t;
    const float t3 = t2 * t;
    // Tangents are slopes per unit of time, so d scales them to the segment. Halfway, the weights
    // are 0.5, 0.125, 0.5 and -0.125.
    return (2.0f * t3 - 3.0f * t2 + 1.0f) * k0.value + (t3 - 2.0f * t2 + t) * d * k0.outTangent +
           (-2.0f * t3 + 3.0f * t2) * k1.value + (t3 - t2) * d * k1.inTangent;
}

bool AnimationCurve::operator==(const AnimationCurve& other) const {
    return std::equal(
        keys_.begin(), keys_.end(), other.keys_.begin(), other.keys_.end(), [](const Keyframe& a, const Keyframe& b) {
            return a.time == b.time && a.value == b.value && a.inTangent == b.inTangent && a.outTangent == b.outTangent;
        });
}

}  // namespace lanesplit
