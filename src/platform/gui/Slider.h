#pragma once

#include "platform/gui/Rect.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace lanesplit {

// A slider of the screen interface. The value is kept within [minValue, maxValue]; changing a
// bound pulls the value back inside. Every GUI pass draws it as a dark box at `rect` (measured
// from the point of the screen `anchor` gives, as shares of its width and height) with a bar in
// `fillColor` filling its normalized value of the width from the left.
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

    Vector2 anchor;  // shares of the screen's width and height the rect is measured from, 0..1
    Rect rect;       // GUI pixels from the anchor
    Color fillColor{0.3f, 0.75f, 1.0f, 1.0f};  // the bar, 0..1 per channel

    // The box on a screen of the size, GUI pixels from the top left, and the bar inside it.
    Rect screenRect(float screenWidth, float screenHeight) const;
    Rect fillRect(float screenWidth, float screenHeight) const;

    void onGui() override;
    void visitFields(FieldVisitor& v) override;

private:
    void clampValue();

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    float value_ = 0.0f;
};

}  // namespace lanesplit
