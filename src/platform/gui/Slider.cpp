/*
 * Holds a value between two bounds and draws it as a box with a partly filled bar. The setters all
 * end in clampValue; onGui places the box from the anchor and the current screen size, then scales
 * the bar by normalizedValue.
 */
#include "platform/gui/Slider.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"

namespace lanesplit {

float Slider::normalizedValue() const {
    const float span = maxValue_ - minValue_;
    if (span == 0.0f) return 0.0f;
    // Reversed bounds work too, as both differences change sign: from 10 down to 0, a value of 2.5
    // gives -7.5 / -10 = 0.75.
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
    // std::clamp requires low <= high, hence the ordering above.
    value_ = std::clamp(value_, low, high);
}

Rect Slider::screenRect(float screenWidth, float screenHeight) const {
    return {anchor.x * screenWidth + rect.x, anchor.y * screenHeight + rect.y, rect.width, rect.height};
}

Rect Slider::fillRect(float screenWidth, float screenHeight) const {
    // The bar sits inside the box's frame, a tenth of its height in from every edge.
    const Rect box = screenRect(screenWidth, screenHeight);
    const float inset = box.height * 0.1f;
    // A 200 x 20 box has an inset of 2, so at half value the bar is 98 x 16. A box narrower than
    // two insets gets width 0, not a negative one.
    const float inner = std::max(0.0f, box.width - 2.0f * inset);
    return {box.x + inset, box.y + inset, inner * normalizedValue(), std::max(0.0f, box.height - 2.0f * inset)};
}

void Slider::onGui() {
    if (rect.width <= 0.0f || rect.height <= 0.0f) return;
    Gui& gui = engine().service<Gui>();
    const float w = static_cast<float>(gui.screenWidth());
    const float h = static_cast<float>(gui.screenHeight());
    gui.box(screenRect(w, h), {});
    // The tint is shared by everything drawn later in the pass, so it is changed for the bar alone
    // and then put back.
    const Color tint = gui.color;
    gui.color = {tint.r * fillColor.r, tint.g * fillColor.g, tint.b * fillColor.b, tint.a * fillColor.a};
    gui.fill(fillRect(w, h));
    gui.color = tint;
}

void Slider::visitFields(FieldVisitor& v) {
    v.field("minValue", minValue_);
    v.field("maxValue", maxValue_);
    v.field("value", value_);
    v.field("anchor", anchor);
    v.beginGroup("rect");
    v.field("x", rect.x);
    v.field("y", rect.y);
    v.field("width", rect.width);
    v.field("height", rect.height);
    v.endGroup();
    v.field("fillColor", fillColor);
}

}  // namespace lanesplit
