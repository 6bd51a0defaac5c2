#pragma once

namespace lanesplit {

// Where a banner sits on the screen. Top and Bottom are centred horizontally.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

const char* adPositionName(AdPosition position);

}  // namespace lanesplit
