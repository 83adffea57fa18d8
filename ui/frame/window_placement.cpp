/*
 * Turns the window rectangle into profile text and back, and falls back to the default when the
 * text or the place is unusable.
 */
#include "ui/frame/window_placement.h"

#include <cstdio>

std::string FormatPlacementRect(const QRect& rect)
{
    // Right and bottom are x + width and y + height, one more than QRect::right() and bottom(). A
    // 640 by 450 window at (10, 20) gives "0010 0020 0650 0470".
    char text[64];
    std::snprintf(text, sizeof text, "%04d %04d %04d %04d", rect.left(), rect.top(), rect.x() + rect.width(),
                  rect.y() + rect.height());
    return text;
}

std::optional<QRect> ParsePlacementRect(const std::string& text)
{
    // Read by fields, not by fixed offsets, so that wide or negative numbers come back whole.
    int left = 0, top = 0, right = 0, bottom = 0;
    char rest = 0;
    // The extra %c catches trailing text: "0 0 640 450 x" yields 5 and is refused, while trailing
    // blanks pass.
    if (std::sscanf(text.c_str(), "%d %d %d %d %c", &left, &top, &right, &bottom, &rest) != 4)
        return std::nullopt;
    // The limit keeps the subtractions below from overflowing.
    constexpr int kLimit = 1 << 20;
    for (const int v : {left, top, right, bottom})
        if (v < -kLimit || v > kLimit) return std::nullopt;
    if (right <= left || bottom <= top) return std::nullopt;
    return QRect(left, top, right - left, bottom - top);
}

QRect ReachablePlacement(const std::string& text, const QList<QRect>& screens)
{
    const auto rect = ParsePlacementRect(text);
    if (!rect) return kDefaultFrameRect;
    for (const QRect& screen : screens)
        if (screen.intersects(*rect)) return *rect;
    return kDefaultFrameRect;
}
