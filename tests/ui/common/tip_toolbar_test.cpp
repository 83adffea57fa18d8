// The toolbar filled from a toolbar resource: buttons and separators, their images and sizes, and
// tool tips cut on whole characters.
#include "ui/common/tip_toolbar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include "platform/cp932.h"

namespace {

// A strip of n images of 16 x 15, image i filled with a grey of 20 * i.
QPixmap Strip(int n)
{
    QImage image(16 * n, 15, QImage::Format_RGB32);
    QPainter p(&image);
    for (int i = 0; i < n; ++i)
        p.fillRect(16 * i, 0, 16, 15, QColor(20 * i, 20 * i, 20 * i));
    return QPixmap::fromImage(image);
}

std::string Strings(int command)
{
    switch (command) {
    case 10:
        return murex::cp932("新しい文書を作ります\n新規作成");
    case 11:
        return "prompt only";
    case 12:
        // Second line: 78 ASCII bytes, then a double-byte character that would end at byte 80.
        return "p\n" + std::string(78, 'x') + murex::cp932("字") + "tail";
    default:
        return {};
    }
}

TEST(TipToolBar, ItemsGiveButtonsWithTheNextImageAndFixedSeparators)
{
    CTipToolBarCtrl bar(Strings);
    ASSERT_TRUE(bar.LoadToolBar(ToolBarResource{.id = 1, .items = {10, 0, 11}}, Strip(2)));
    bar.show();
    QApplication::processEvents();
    EXPECT_EQ(bar.Items(), (std::vector<int>{10, 0, 11}));
    EXPECT_EQ(bar.ImageOf(10), 0);
    EXPECT_EQ(bar.ImageOf(11), 1);
    EXPECT_EQ(bar.ImageOf(0), -1);
    EXPECT_EQ(bar.ItemWidget(1)->width(), kToolBarSeparatorWidth);
    EXPECT_EQ(bar.ItemWidget(0)->size(), QSize(16 + 7, 15 + 7));
    EXPECT_EQ(bar.iconSize(), QSize(16, 15));
    // Image 1 is the second image of the strip.
    const QImage shown = bar.ButtonOf(11)->icon().pixmap(16, 15).toImage();
    EXPECT_EQ(QColor(shown.pixel(3, 3)), QColor(20, 20, 20));

    QSignalSpy spy(&bar, &CTipToolBarCtrl::commandTriggered);
    bar.ButtonOf(11)->trigger();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 11);
}

TEST(TipToolBar, ToolTipIsTheSecondLineCutOnAWholeCharacter)
{
    CTipToolBarCtrl bar(Strings);
    EXPECT_EQ(bar.NeedText(10), murex::cp932("新規作成"));
    EXPECT_EQ(bar.NeedText(11), "");
    EXPECT_EQ(bar.NeedText(99), "");
    EXPECT_EQ(bar.NeedText(12), std::string(78, 'x'));  // 79 bytes would split the character
    ASSERT_TRUE(bar.LoadToolBar(ToolBarResource{.id = 1, .items = {10}}, Strip(1)));
    EXPECT_EQ(bar.ButtonOf(10)->toolTip(), QString::fromUtf8("新規作成"));
}

TEST(TipToolBar, MissingOrShortPictureLeavesTheToolbarEmpty)
{
    CTipToolBarCtrl bar(Strings);
    EXPECT_FALSE(bar.LoadToolBar(ToolBarResource{.id = 424242, .items = {10, 11}}));
    EXPECT_FALSE(bar.LoadToolBar(ToolBarResource{.id = 1, .items = {10, 0, 11}}, Strip(1)));
    EXPECT_TRUE(bar.Items().empty());
    EXPECT_TRUE(bar.actions().isEmpty());
    // Without ids: that many buttons of command 0, all with image 0.
    EXPECT_TRUE(bar.SetButtons(nullptr, 3));
    EXPECT_EQ(bar.Items(), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(bar.actions().size(), 3);
}

}  // namespace
