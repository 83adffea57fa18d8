#include "ui/frame/window_placement.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlacement, StoredRectangleIsReadWholeAndUsedOnlyWhereAScreenIs)
{
    EXPECT_EQ(FormatPlacementRect(QRect(0, 0, 640, 450)), "0000 0000 0640 0450");
    EXPECT_EQ(FormatPlacementRect(QRect(-8, -8, 1296, 1000)), "-008 -008 1288 0992");
    const QList<QRect> screens = {QRect(0, 0, 1280, 1024), QRect(1280, 0, 1920, 1080)};
    const struct {
        const char* text;
        QRect expected;
    } cases[] = {
        {"0040 0030 0740 0550", QRect(40, 30, 700, 520)},
        {"-008 -008 1288 0992", QRect(-8, -8, 1296, 1000)},      // maximised-like, partly off screen
        {"2000 0100 12000 0900", QRect(2000, 100, 10000, 800)},  // wider than four digits
        {"1500 0100 2100 0500", QRect(1500, 100, 600, 400)},     // on the second screen
        {"5000 5000 5640 5450", kDefaultFrameRect},              // on a screen that is gone
        {"", kDefaultFrameRect},
        {"0040 0030", kDefaultFrameRect},
        {"0100 0100 0050 0500", kDefaultFrameRect},  // right of left is not a window
        {"0040 0030 0740 0550 x", kDefaultFrameRect},
        {"abcd efgh ijkl mnop", kDefaultFrameRect},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReachablePlacement(c.text, screens), c.expected) << c.text;
}

}  // namespace
