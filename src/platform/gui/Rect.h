#pragma once

namespace lanesplit {

// A screen rectangle in GUI pixels, measured from the top left of the screen.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float left, float top, float w, float h) : x(left), y(top), width(w), height(h) {}
    // True when the point lies inside: left and top edges included, right and bottom excluded.
    constexpr bool contains(float px, float py) const {
        return px >= x && px < x + width && py >= y && py < y + height;
    }
    template <class Point>
    constexpr bool contains(const Point& p) const {
        return contains(p.x, p.y);
    }
    constexpr bool operator==(const Rect& o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};

}  // namespace lanesplit
