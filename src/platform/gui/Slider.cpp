/*
 * Holds a value between two bounds; each setter stores its argument first and then clamps the
 * value.
 */
#include "platform/gui/Slider.h"

#include <algorithm>

namespace lanesplit {

float Slider::normalizedValue() const {
    const float span = maxValue_ - minValue_;
    if (span == 0.0f) return 0.0f;
    // Swapped bounds work too: from 20 to 10, a value of 15 gives -5 / -10 = 0.5.
    return std::clamp((value_ - minValue_) / span, 0.0f, 1.0f);
}

void Slider::setMinValue(float minimum) {
    minValue_ = minimum;
    clampValue();
}

void Slider::setMaxValue(float maximum) {
    maxValue_ = maximum;
    clampValue();
}

void Slider::setValue(float value) {
    value_ = value;
    clampValue();
}

void Slider::clampValue() {
    // Bounds set in either order still give a usable range.
    const float low = std::min(minValue_, maxValue_);
    const float high = std::max(minValue_, maxValue_);
    // std::clamp requires low <= high. Raising the minimum from 0 to 5 while the maximum is still
    // 1 clamps to 1..5.
    value_ = std::clamp(value_, low, high);
}

void Slider::visitFields(FieldVisitor& v) {
    v.field("minValue", minValue_);
    v.field("maxValue", maxValue_);
    v.field("value", value_);
}

}  // namespace lanesplit
