// Where the arrival displays stand and how they move: pure computations on screen pixels, shared by
// the windows, the picture generator and the tests.
#pragma once

#include <array>
#include <vector>

namespace arrival {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

// The four control points of a flight: start, two inner points, end.
struct Path {
    Point p0, p1, p2, p3;
};

// The point at t of a cubic curve with inner weight w, evaluated in this nested order:
// u(u(u P0 + w t P1) + w t t P2) + t t t P3 with u = 1 - t, in double precision and cut towards zero.
// w = 3 is the ordinary cubic Bezier curve; w = 4 bulges further than its control points.
Point CurvePoint(const Path& path, double t, int w);

// ---- memo strip ----
inline constexpr int kMemoHeight = 25;
inline constexpr int kMemoExtraWidth = 50;  // beside the text: the close button and margins
inline constexpr int kMemoTextX = 25;
inline constexpr int kMemoTextY = 6;
// The strips stack downwards; once the stack reaches the bottom they all stand at the top middle.
Point MemoPosition(int index, int screenW, int screenH);

// ---- building ----
inline constexpr int kBuildingW = 150;
inline constexpr int kBuildingH = 400;
inline constexpr int kBuildingSteps = 200;  // it stops after the move of the step beyond this
int BuildingColumn(int index, int screenW);
// The window's top-left corner after step (0: just below the bottom edge).
Point BuildingPosition(int index, int step, int screenW, int screenH);
bool BuildingStops(int step);

// ---- UFO ----
inline constexpr int kUfoW = 600;
inline constexpr int kUfoH = 196;
inline constexpr int kUfoFlightH = 193;  // the height the window is given while it moves
inline constexpr int kUfoAnchorX = 300;  // the curve point lies this far right of the window's left edge
inline constexpr int kUfoAnchorY = 200;  // and this far below its top
inline constexpr int kUfoSoundStep = 100;
inline constexpr int kUfoLegsStep = 280;
inline constexpr int kUfoSteps = 300;
Path UfoPath(int screenW, int screenH);
double UfoT(int step);
// The window's top-left corner after step (0: where it starts).
Point UfoWindowPosition(int step, int screenW, int screenH);

// What the UFO does on one timer step besides moving.
struct UfoStepActions {
    bool playSound = false;  // "ufo.wav"
    bool showLegs = false;   // the window takes the landed region
    bool land = false;       // timer stops, button and texts appear
};
UfoStepActions UfoActions(int step);

// The UFO's outline in window pixels: the body ellipse and three legs.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;
};
inline constexpr Rect kUfoBody{0, 0, 600, 183};
using Quad = std::array<Point, 4>;
inline constexpr std::array<Quad, 3> kUfoLegs{{
    {{{49, 179}, {64, 184}, {82, 126}, {68, 124}}},
    {{{249, 194}, {261, 195}, {262, 172}, {250, 172}}},
    {{{533, 186}, {545, 181}, {530, 143}, {518, 147}}},
}};

// ---- snowflakes and crystals ----
inline constexpr int kSnowSize = 32;
inline constexpr int kCrystalSize = 128;
inline constexpr int kFallSteps = 200;  // the fall ends after the move of the step beyond this
int FallColumn(int screenW, int random1);
Path SnowPath(int screenW, int screenH, int random1, int random2);
Path CrystalPath(int screenW, int screenH, int random1, int random2);
// The window's top-left corner after step (0: the start).
Point SnowPosition(const Path& path, int step);
Point CrystalPosition(const Path& path, int step);
bool FallEnds(int step);

// The crystal's outline: 192 points in a 128 x 128 window, eight arms of 24 points clockwise from the
// upper one, each beginning near the centre.
inline constexpr int kCrystalPoints = 192;
inline constexpr int kCrystalArmPoints = 24;
const std::array<Point, kCrystalPoints>& CrystalOutline();

}  // namespace arrival
