/*
 * Draws text through CUtility with the Qt implementation behind it and measures where the ink
 * lands. Comparing boxes instead of exact pixels keeps the tests independent of the font the
 * machine supplies. The last test compares the reported screen size with the on-screen check.
 */
#include "ui/common/qt_utility_gui.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QRect>

#include "core/utility.h"

namespace {

// The box around every pixel that is not white.
QRect inkBox(const QImage& image)
{
    // The box starts as a null rectangle, which leaves the other side of a union unchanged, so the
    // first inked pixel sets it. An all-white image leaves it empty, which the callers assert
    // against.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
    return box;
}

template <typename Draw> QRect drawn(Draw draw)
{
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the image is read, so all drawing is finished by
        // then.
        QPainter painter(&image);
        draw(painter);
    }
    return inkBox(image);
}

}  // namespace

TEST(QtUtilityGui, FontTextStartsAtItsCorner)
{
    const QtUtilityGui gui;
    const CUtility util(nullptr, &gui);
    TextFont font;
    font.height = 20;
    const QRect box = drawn([&](QPainter& p) { util.DrawFontText(p, 100, 50, "Murex21", font, Qt::black); });
    ASSERT_FALSE(box.isEmpty());
    EXPECT_GE(box.left(), 100);
    EXPECT_GE(box.top(), 50);
    // Glyphs may begin slightly right of the given x, so the ink may start anywhere from 100 to
    // 119.
    EXPECT_LT(box.left(), 120);
    EXPECT_GT(box.width(), box.height());  // one line of text
}

TEST(QtUtilityGui, RotatedTextTurnsWithItsAngle)
{
    const QtUtilityGui gui;
    const CUtility util(nullptr, &gui);
    // (x, y) in tenths of a pixel: the bottom-left corner at (200, 200); h 20 pixels; 7 characters.
    const auto draw = [&](int angle) {
        return drawn([&](QPainter& p) {
            util.DrawRotatedText(p, 2000, 2000, 7, "Murex21", 20, angle, Qt::black, 1.0);
        });
    };
    // The angle is in tenths of a degree, so 900 is a quarter turn.
    const QRect level = draw(0), upright = draw(900);
    ASSERT_FALSE(level.isEmpty());
    ASSERT_FALSE(upright.isEmpty());
    EXPECT_GT(level.width(), level.height());
    EXPECT_GT(upright.height(), upright.width());
    // Turned counter-clockwise about the bottom-left corner, the text rises from it.
    EXPECT_LE(upright.bottom(), 205);
    // Level text rises about one 20-pixel line above y 200; upright, its whole length points
    // upwards, so its top lies higher.
    EXPECT_LT(upright.top(), level.top());
}

TEST(QtUtilityGui, ServesTheOffscreenScreen)
{
    const QtUtilityGui gui;
    const CUtility util(nullptr, &gui);
    const std::optional<QSize> screen = gui.PrimaryScreenSize();
    ASSERT_TRUE(screen.has_value());
    EXPECT_TRUE(util.IsOnScreen({0, 0}));
    // Columns count from 0, so x equal to the width is the first one outside: a screen 800 wide
    // ends at 799.
    EXPECT_FALSE(util.IsOnScreen({screen->width(), 0}));
}
