// The stored placement of the main window: its normal rectangle as "%04d %04d %04d %04d" (left,
// top, right, bottom) and whether it is minimised or maximised.
#pragma once

#include <QList>
#include <QRect>

#include <optional>
#include <string>

inline constexpr QRect kDefaultFrameRect(0, 0, 640, 450);

// "left top right bottom" of rect.
std::string FormatPlacementRect(const QRect& rect);
// The rectangle of a stored text; nullopt when the text does not hold four numbers of a window at
// least one pixel wide and high.
std::optional<QRect> ParsePlacementRect(const std::string& text);
// The stored rectangle when some part of it lies on one of the screens, else the default: a window
// stored on a screen that is gone would open where nobody can reach it.
QRect ReachablePlacement(const std::string& text, const QList<QRect>& screens);
