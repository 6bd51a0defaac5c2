#pragma once

#include "platform/scene/Component.h"

namespace lanesplit {

// A slider of the screen interface. The value is kept within [minValue, maxValue]; changing a
// bound pulls the value back inside.
class Slider : public ComponentOf<Slider> {
public:
    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    float value() const { return value_; }
    // Fill fraction 0..1 of the current value between the bounds (0 when the bounds are equal).
    float normalizedValue() const;

    void setMinValue(float minimum);
    void setMaxValue(float maximum);
    void setValue(float value);

    void visitFields(FieldVisitor& v) override;

private:
    void clampValue();

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
};

}  // namespace lanesplit
