#pragma once

#include <vector>

namespace lanesplit {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

// An editable curve: cubic Hermite between keys, clamped to the end values outside them.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    float evaluate(float time) const;
    // Adds a key keeping the keys ordered by time; returns its index.
    int addKey(Keyframe key);
    const std::vector<Keyframe>& keys() const { return keys_; }
    void setKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }

    bool operator==(const AnimationCurve& other) const;

private:
    std::vector<Keyframe> keys_;
};

}  // namespace lanesplit
