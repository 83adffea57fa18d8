/*
 * Computes where the arrival windows stand for a given step, without touching any window. For the
 * flying kinds a path function gives four control points, the step is scaled to a curve parameter
 * t, and CurvePoint turns both into a pixel; the others use plain arithmetic. Results depend only
 * on the arguments, so steps can be asked for in any order. The one thing kept is the crystal's
 * outline, built on first use.
 */
#include "ui/arrival/arrival_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace arrival {

namespace {

constexpr double kUfoStepT = 0.0033333333333333335;  // the double nearest to 1/300
// 1/200, so that step kFallSteps arrives at t = 1.
constexpr double kFallStepT = 0.005;

// Multiplied out, the weights are u^3, w u^2 t, w u t^2 and t^3. For w = 3 they add up to 1; for w
// = 4 they come to 1.25 at t = 0.5, so even four equal values of 100 give 125 there. Regrouping
// the terms can change the last bits and, after the cut to int, move a point by a pixel.
double Coordinate(double a, double b, double c, double d, double t, int w)
{
    const double u = 1.0 - t;
    return u * (u * (u * a + w * t * b) + w * t * t * c) + t * t * t * d;
}

}  // namespace

Point CurvePoint(const Path& path, double t, int w)
{
    const double x = Coordinate(path.p0.x, path.p1.x, path.p2.x, path.p3.x, t, w);
    const double y = Coordinate(path.p0.y, path.p1.y, path.p2.y, path.p3.y, t, w);
    return {static_cast<int>(x), static_cast<int>(y)};
}

Point MemoPosition(int index, int screenW, int screenH)
{
    // On a 1920 x 1080 screen index 43 stands at (0, 1075), while index 44 would be at 1100 and
    // goes to (960, 0).
    const int y = index * kMemoHeight;
    if (y >= screenH) return {screenW / 2, 0};
    return {0, y};
}

int BuildingColumn(int index, int screenW)
{
    // Only the left edge is tested: at a width of 1920 index 12 gives 1800 and stays, index 13
    // gives 1950 and falls back to the centred column 960 - 75 = 885.
    const int x = index * kBuildingW;
    return x < screenW ? x : screenW / 2 - kBuildingW / 2;
}

Point BuildingPosition(int index, int step, int screenW, int screenH)
{
    // The window rises 2 pixels a step, so step 200 has lifted it by its full height of 400.
    return {BuildingColumn(index, screenW), screenH - 2 * step};
}

bool BuildingStops(int step)
{
    // False at 200 and true at 201, so the building comes to rest 402 pixels above the bottom
    // edge.
    return step > kBuildingSteps;
}

Path UfoPath(int screenW, int screenH)
{
    // The inner points lie on opposite screen edges, which bends the way down from top middle to
    // bottom middle into an S.
    return {{screenW / 2, 0}, {0, screenH / 4}, {screenW, screenH / 4}, {screenW / 2, screenH}};
}

double UfoT(int step)
{
    return step * kUfoStepT;
}

Point UfoWindowPosition(int step, int screenW, int screenH)
{
    const Path path = UfoPath(screenW, screenH);
    // At 1920 x 1080 step 0 gives (660, -200), which hides the window, 196 high, above the screen.
    const Point at = step == 0 ? path.p0 : CurvePoint(path, UfoT(step), 3);
    return {at.x - kUfoAnchorX, at.y - kUfoAnchorY};
}

UfoStepActions UfoActions(int step)
{
    // Sound and legs are tested for equality, so a caller that skips a step misses them; landing
    // holds from step 301 on.
    return {.playSound = step == kUfoSoundStep, .showLegs = step == kUfoLegsStep, .land = step > kUfoSteps};
}

int FallColumn(int screenW, int random1)
{
    // random1 acts as a percentage of the width: 25 on a screen 1000 wide gives column 250.
    return static_cast<int>((screenW * 0.01) * random1);
}

Path SnowPath(int screenW, int screenH, int random1, int random2)
{
    const int x0 = FallColumn(screenW, random1);
    // random2 = 100 gives a straight fall; smaller values bend it to the left, larger ones to the
    // right.
    const int inner = x0 + random2 - 100;
    return {{x0, -50}, {inner, 2 * (screenH / 10)}, {inner, 7 * (screenH / 10)}, {x0, screenH + 50}};
}

Path CrystalPath(int screenW, int screenH, int random1, int random2)
{
    const int x0 = FallColumn(screenW, random1);
    const int inner = x0 + random2 - 64;
    return {{x0, -128}, {inner, 2 * (screenH / 10)}, {inner, 7 * (screenH / 10)}, {x0, screenH + 128}};
}

Point SnowPosition(const Path& path, int step)
{
    return step == 0 ? path.p0 : CurvePoint(path, step * kFallStepT, 3);
}

Point CrystalPosition(const Path& path, int step)
{
    // Weight 4 stretches coordinates away from the screen's origin in mid-flight, so a crystal
    // drifts sideways even when all four x values are equal.
    return step == 0 ? path.p0 : CurvePoint(path, step * kFallStepT, 4);
}

bool FallEnds(int step)
{
    return step > kFallSteps;
}

namespace {

// The upper arm; the others are this one turned about the centre by 45 degrees each.
constexpr std::array<Point, kCrystalArmPoints> kUpperArm{{
    {63, 57}, {67, 37}, {61, 28}, {61, 25}, {64, 25}, {68, 30}, {71, 20}, {65, 10},
    {65, 8},  {68, 7},  {72, 13}, {73, 5},  {76, 4},  {78, 6},  {77, 15}, {83, 11},
    {85, 12}, {85, 14}, {75, 21}, {73, 32}, {78, 29}, {81, 29}, {82, 31}, {72, 38},
}};
constexpr int kOutermost = 12;  // index of the arm's tip within the arm
// Where each arm begins and where its tip lies, fixed so the outline meets the picture exactly.
constexpr std::array<Point, 8> kArmStarts{{{63, 57}, {67, 59}, {70, 63}, {69, 67},
                                           {65, 70}, {60, 69}, {58, 65}, {59, 61}}};
constexpr std::array<Point, 8> kArmTips{{{76, 4}, {115, 30}, {124, 77}, {98, 115},
                                         {51, 124}, {12, 97}, {4, 51}, {30, 12}}};
constexpr double kCentre = 64.0;
constexpr int kMinCoordinate = 4;
constexpr int kMaxCoordinate = 124;

// p turned clockwise on the screen (y grows downwards) by arm times 45 degrees about the centre.
Point Turn(Point p, int arm)
{
    const double a = arm * std::numbers::pi / 4.0;
    const double dx = p.x - kCentre, dy = p.y - kCentre;
    // Because y grows downwards, this usual rotation formula turns clockwise.
    const double x = kCentre + dx * std::cos(a) - dy * std::sin(a);
    const double y = kCentre + dx * std::sin(a) + dy * std::cos(a);
    auto clamp = [](double v) { return std::clamp(static_cast<int>(std::lround(v)), kMinCoordinate, kMaxCoordinate); };
    return {clamp(x), clamp(y)};
}

std::array<Point, kCrystalPoints> MakeOutline()
{
    std::array<Point, kCrystalPoints> out{};
    for (int arm = 0; arm < 8; ++arm) {
        for (int i = 0; i < kCrystalArmPoints; ++i) out[arm * kCrystalArmPoints + i] = Turn(kUpperArm[i], arm);
        // The fixed points replace computed ones, so this must follow the loop. For arm 2 the turn
        // gives a start of (71, 63) and a tip of (124, 76), where the tables say (70, 63) and
        // (124, 77).
        out[arm * kCrystalArmPoints] = kArmStarts[arm];
        out[arm * kCrystalArmPoints + kOutermost] = kArmTips[arm];
    }
    return out;
}

}  // namespace

const std::array<Point, kCrystalPoints>& CrystalOutline()
{
    // Built once on the first call; the returned reference stays valid until the program ends.
    static const std::array<Point, kCrystalPoints> outline = MakeOutline();
    return outline;
}

}  // namespace arrival
