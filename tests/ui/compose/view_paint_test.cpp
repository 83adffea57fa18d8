// The main view tiles its picture from the top left and prints a page drawn the same way; the
// phrase bar sits on top of it and the print command is the view's own.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>

#include <filesystem>

#include "compose_rig.h"
#include "ui/frame/frame_commands.h"

namespace {

using composetest::ViewSide;

TEST(ViewPaint, PictureIsTiledAndPrinted)
{
    murex::test::DocPair pair;
    ViewSide side(*pair.a);
    QImage drawn(1300, 150, QImage::Format_RGB32);
    drawn.fill(Qt::black);
    {
        QPainter p(&drawn);
        side.view->OnDraw(p, drawn.size());
    }
    const QImage tile(QString::fromStdString(std::string(std::getenv("MUREX21_HOME")) + "/bitmap162.png"));
    ASSERT_EQ(tile.size(), QSize(kViewTileWidth, kViewTileHeight));
    for (const QPoint at : {QPoint(5, 5), QPoint(200, 30), QPoint(408, 58)}) {
        const QRgb expected = tile.pixel(at);
        EXPECT_EQ(drawn.pixel(at), expected);
        EXPECT_EQ(drawn.pixel(at + QPoint(kViewTileWidth, 0)), expected);
        EXPECT_EQ(drawn.pixel(at + QPoint(2 * kViewTileWidth, kViewTileHeight)), expected);
    }
    EXPECT_NE(side.bar(), nullptr);
    EXPECT_EQ(side.bar()->parentWidget(), side.view.get());
    EXPECT_TRUE(side.view->OnUpdateCommand(ID_FILE_PRINT).has_value());

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = murex::test::testHome() + "/view.pdf";
    printer.setOutputFileName(QString::fromStdString(pdf));
    ASSERT_TRUE(side.view->PrintView(&printer));
    EXPECT_GT(std::filesystem::file_size(pdf), 1000u);
}

}  // namespace
