/*
 * Checks the position functions of the arrival displays against fixed numbers for a screen of 1024
 * by 768. The flying and falling paths are sampled at their start, on the way, at their last
 * regular step and one step beyond it, since that extra step is where the displays land or end.
 * The action and stop functions are tested with the same step counts, so a change to the length of
 * a flight has to reach both kinds of table. The crystal's outline is pinned by its points.
 */
#include "ui/arrival/arrival_geometry.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using arrival::Point;
constexpr int W = 1024, H = 768;

TEST(ArrivalGeometry, UfoFliesFromTheTopCentreAndLandsAtTheBottom)
{
    const arrival::Path path = arrival::UfoPath(W, H);
    EXPECT_EQ(path.p1, (Point{0, 192}));
    EXPECT_EQ(path.p2, (Point{1024, 192}));
    // The table fits a cubic curve from (512, 0) to (512, 768) with the inner points above,
    // shifted by (-300, -200). At step 100 of 300, x is 512 / 3 + 1024 * 2 / 9 = 398, and less 300
    // that is 98.
    const std::pair<int, Point> table[] = {
        {0, {212, -200}}, {100, {98, -44}}, {280, {294, 460}}, {300, {212, 568}}, {301, {206, 573}},
    };
    for (const auto& [step, at] : table) EXPECT_EQ(arrival::UfoWindowPosition(step, W, H), at) << "step " << step;
}

TEST(ArrivalGeometry, UfoSoundsAtStep100PutsItsLegsOutAt280AndLandsAt301)
{
    for (int step = 1; step <= 400; ++step) {
        const arrival::UfoStepActions a = arrival::UfoActions(step);
        // Sound and legs belong to exactly one step each, so a caller that skipped that step would
        // miss them; land stays true from 301 on.
        EXPECT_EQ(a.playSound, step == 100) << step;
        EXPECT_EQ(a.showLegs, step == 280) << step;
        EXPECT_EQ(a.land, step >= 301) << step;
    }
}

TEST(ArrivalGeometry, SnowflakeAndCrystalFollowTheirFigures)
{
    const arrival::Path snow = arrival::SnowPath(W, H, 50, 99);
    EXPECT_EQ(snow.p1, (Point{511, 152}));
    EXPECT_EQ(snow.p2, (Point{511, 532}));
    const arrival::Path crystal = arrival::CrystalPath(W, H, 50, 64);
    const std::tuple<int, Point, Point> table[] = {
        {0, {512, -50}, {512, -128}},
        {100, {511, 352}, {640, 438}},
        {200, {512, 818}, {512, 896}},
        {201, {512, 822}, {509, 898}},
    };
    for (const auto& [step, flake, ice] : table) {
        EXPECT_EQ(arrival::SnowPosition(snow, step), flake) << "snow step " << step;
        EXPECT_EQ(arrival::CrystalPosition(crystal, step), ice) << "crystal step " << step;
    }
    EXPECT_FALSE(arrival::FallEnds(200));
    EXPECT_TRUE(arrival::FallEnds(201));
}

TEST(ArrivalGeometry, InnerPointsBendThePathsByTheSecondNumber)
{
    // A snowflake bends up to 99 pixels left; the crystal's weights push it out by a quarter of its
    // column at mid-flight.
    EXPECT_EQ(arrival::SnowPath(W, H, 50, 1).p1.x, 512 - 99);
    EXPECT_EQ(arrival::CrystalPath(W, H, 50, 1).p1.x, 512 - 63);
    EXPECT_EQ(arrival::CrystalPath(W, H, 50, 99).p2.x, 512 + 35);
    // With a first number of 30 the column is 307. For a second number of 1 the snowflake is at
    // 307 - 74.25, cut to 232, and the crystal at 383.75 - 63, cut to 320.
    for (int r2 : {1, 50, 99}) {
        EXPECT_EQ(arrival::SnowPosition(arrival::SnowPath(W, H, 30, r2), 100).x,
                  static_cast<int>(307 + 0.75 * (r2 - 100)))
            << r2;
        EXPECT_EQ(arrival::CrystalPosition(arrival::CrystalPath(W, H, 30, r2), 100).x,
                  static_cast<int>(1.25 * 307 + (r2 - 64)))
            << r2;
    }
}

TEST(ArrivalGeometry, MemoStripsStackThenStandAtTheTopMiddle)
{
    // Strips are 25 pixels apart. Index 30 still starts on the screen at 750; index 31 would start
    // at 775, below 768, so it and later ones share the top middle.
    const std::pair<int, Point> table[] = {{0, {0, 0}}, {1, {0, 25}}, {30, {0, 750}}, {31, {512, 0}}, {40, {512, 0}}};
    for (const auto& [index, at] : table) EXPECT_EQ(arrival::MemoPosition(index, W, H), at) << index;
}

TEST(ArrivalGeometry, BuildingsStandSideBySideAndStopAt402PixelsUp)
{
    // Columns are 150 wide. Index 6 starts at 900 and is kept though it ends at 1050; index 7
    // would start at 1050, past 1024, and goes to 512 - 75 = 437.
    const std::pair<int, int> columns[] = {{0, 0}, {1, 150}, {2, 300}, {6, 900}, {7, 437}, {20, 437}};
    for (const auto& [index, x] : columns) EXPECT_EQ(arrival::BuildingColumn(index, W), x) << index;
    EXPECT_EQ(arrival::BuildingPosition(1, 0, W, H), (Point{150, 768}));
    EXPECT_EQ(arrival::BuildingPosition(1, 201, W, H), (Point{150, H - 402}));
    EXPECT_FALSE(arrival::BuildingStops(200));
    EXPECT_TRUE(arrival::BuildingStops(201));
}

TEST(ArrivalGeometry, CrystalOutlineHasEightArmsPinnedAtTheGivenPoints)
{
    const auto& outline = arrival::CrystalOutline();
    ASSERT_EQ(outline.size(), 192u);
    const Point upperArm[] = {{63, 57}, {67, 37}, {61, 28}, {61, 25}, {64, 25}, {68, 30}, {71, 20}, {65, 10},
                              {65, 8},  {68, 7},  {72, 13}, {73, 5},  {76, 4},  {78, 6},  {77, 15}, {83, 11},
                              {85, 12}, {85, 14}, {75, 21}, {73, 32}, {78, 29}, {81, 29}, {82, 31}, {72, 38}};
    for (int i = 0; i < 24; ++i) EXPECT_EQ(outline[i], upperArm[i]) << i;
    const Point starts[] = {{63, 57}, {67, 59}, {70, 63}, {69, 67}, {65, 70}, {60, 69}, {58, 65}, {59, 61}};
    const Point tips[] = {{76, 4}, {115, 30}, {124, 77}, {98, 115}, {51, 124}, {12, 97}, {4, 51}, {30, 12}};
    for (int arm = 0; arm < 8; ++arm) {
        EXPECT_EQ(outline[arm * 24], starts[arm]) << arm;
        // Each tip is the arm's point farthest from the centre.
        int far = arm * 24;
        // The strict comparison keeps the first of two equally distant points.
        for (int i = arm * 24; i < arm * 24 + 24; ++i) {
            auto d = [](Point p) { return (p.x - 64) * (p.x - 64) + (p.y - 64) * (p.y - 64); };
            if (d(outline[i]) > d(outline[far])) far = i;
        }
        EXPECT_EQ(outline[far], tips[arm]) << arm;
    }
    std::set<std::pair<int, int>> distinct;
    for (const Point& p : outline) {
        EXPECT_GE(p.x, 4);
        EXPECT_LE(p.x, 124);
        EXPECT_GE(p.y, 4);
        EXPECT_LE(p.y, 124);
        distinct.insert({p.x, p.y});
    }
    // Of the 192 points at most 11 may repeat an earlier one.
    EXPECT_GT(distinct.size(), 180u);
}

}  // namespace
