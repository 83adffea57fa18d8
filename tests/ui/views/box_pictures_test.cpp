// The pictures the build draws for the program's windows, and the box tree and message list showing
// them (or the style's icons where they are missing).
#include <gtest/gtest.h>

#include <QImage>
#include <QStyle>

#include <string>

#include "doc_pair.h"
#include "ui/views/box_icon.h"
#include "views_rig.h"

namespace {

using murex::test::Instance;
using murex::test::ViewsRig;

// A file that is missing or unreadable gives a null image, not an error, so callers have to check
// for it where that matters.
QImage Generated(const std::string& name)
{
    return QImage(QString::fromStdString(std::string(MUREX_RES_DIR) + "/" + name));
}

TEST(GeneratedPictures, EveryPictureHasItsSizeAndAClearBackground)
{
    // Strips are written as count times width: 18 * 32 is a picture 576 pixels wide.
    const struct {
        const char* file;
        int w, h;
    } table[] = {
        {"icon128.png", 32, 32},        {"murex21.png", 128, 128},      {"icon132.png", 32, 32},
        {"icon148.png", 32, 32},        {"icon194.png", 32, 32},        {"icon211.png", 32, 32},
        {"bitmap208.png", 18 * 32, 32}, {"bitmap197.png", 360, 64},     {"bitmap177.png", 48, 48},
        {"bitmap162.png", 409, 59},     {"bitmap167.png", 12 * 16, 15}, {"bitmap168.png", 8 * 16, 15},
        {"bitmap136.png", 16, 16},      {"bitmap138.png", 16, 16},      {"bitmap144.png", 16, 16},
        {"bitmap211.png", 16, 16},      {"bitmap179.png", 16, 16},      {"bitmap212.png", 16, 16},
        {"bitmap142.png", 16, 16},      {"bitmap215.png", 16, 16},      {"bitmap213.png", 16, 16},
        {"bitmap181.png", 16, 16},      {"bitmap182.png", 16, 16},      {"bitmap183.png", 16, 16},
        {"bitmap184.png", 16, 16},      {"icon140.png", 16, 16},        {"icon140-large.png", 32, 32},
        {"icon141.png", 16, 16},        {"icon190.png", 16, 16},        {"icon193.png", 16, 16},
    };
    for (const auto& row : table) {
        const QImage image = Generated(row.file);
        // Fatal, because the pixel read below needs an image that was loaded.
        ASSERT_FALSE(image.isNull()) << row.file;
        EXPECT_EQ(image.size(), QSize(row.w, row.h)) << row.file;
        if (row.file == std::string("bitmap197.png") || row.file == std::string("bitmap162.png")) continue;
        // Icons and item pictures are drawn on a transparent ground, which a list shows through.
        EXPECT_TRUE(image.hasAlphaChannel()) << row.file;
        // Samples the bottom left corner, (0, 31) in a 32 by 32 picture, which must be fully
        // transparent.
        EXPECT_EQ(qAlpha(image.pixel(0, image.height() - 1)), 0) << row.file;
    }
}

TEST(GeneratedPictures, EachPairAndEachBoxLooksDifferent)
{
    // The selected picture differs from the plain one, and no two boxes of the list look alike.
    EXPECT_NE(Generated("bitmap181.png"), Generated("bitmap182.png"));
    // Two missing files would both be null and compare equal, so this fails for them as well.
    EXPECT_NE(Generated("bitmap184.png"), Generated("bitmap183.png"));
    const char* boxes[] = {"icon140.png", "icon141.png", "icon190.png", "icon193.png"};
    for (const char* a : boxes)
        for (const char* b : boxes)
            if (a != b) {
                EXPECT_NE(Generated(a), Generated(b)) << a << " " << b;
            }
}

// What an icon draws at 16 by 16 in the given mode. Both this and File convert to ARGB32, so that
// a comparison is about the pixels and not the storage format.
QImage Shown(const QIcon& icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(16, 16, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage File(const char* name)
{
    return Generated(name).convertToFormat(QImage::Format_ARGB32);
}

// A document for bob with the instance's own view detached, so that each test can attach its own
// tree and list. The resolver is declared first because the instance is given its address.
struct BoxPictures : testing::Test {
    MapHostResolver resolver;
    Instance in{"bob", "HOSTB", "127.0.0.2", &resolver, 31800, {}};

    void SetUp() override { in.doc->RemoveView(&in.view); }

    // Puts one incoming message from alice into the accept file. The tests call it before they
    // build the views, so the list has a row to show.
    void AddReceived()
    {
        CMsgItemList items;
        CMsg m;
        m.m_strFrom = "alice";
        m.m_strSubject = "s";
        m.m_nIncoming = 1;
        in.doc->AddToBox(items, m);
        ASSERT_TRUE(in.doc->SaveBox(items, in.doc->m_strAcceptFile));
    }
};

TEST_F(BoxPictures, TreeAndListShowTheDrawnPictures)
{
    // Installed before the views are built, so that the pictures are there when the icons are
    // made.
    murex::test::InstallBoxPictures(std::getenv("MUREX21_HOME"));
    AddReceived();
    ViewsRig views(*in.doc);
    QTreeWidgetItem* root = views.tree->topLevelItem(0);
    EXPECT_EQ(Shown(root->icon(0)), File("bitmap181.png"));
    EXPECT_EQ(Shown(root->icon(0), QIcon::Selected), File("bitmap182.png"));
    for (int box = 0; box < root->childCount(); ++box) {
        EXPECT_EQ(Shown(root->child(box)->icon(0)), File("bitmap184.png")) << box;
        EXPECT_EQ(Shown(root->child(box)->icon(0), QIcon::Selected), File("bitmap183.png")) << box;
    }
    // Fatal, since the row read next must exist.
    ASSERT_EQ(views.list->topLevelItemCount(), 1);
    const QIcon received = views.Row(0)->icon(0);
    EXPECT_EQ(Shown(received), File("icon140.png"));
    // At 32 by 32 the icon must give the separately drawn large picture, not the small one scaled
    // up.
    EXPECT_EQ(received.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32),
              File("icon140-large.png"));
    EXPECT_EQ(Shown(BoxIcon(BOX_TRASH)), File("icon190.png"));
}

// The pictures are not installed here, so the drive and arrow icons of the current style must
// appear in their place.
TEST_F(BoxPictures, MissingPicturesFallBackToTheStyle)
{
    AddReceived();
    ViewsRig views(*in.doc);
    const QImage stock = Shown(QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon));
    EXPECT_EQ(Shown(views.tree->topLevelItem(0)->icon(0)), stock);
    // Checked on its own, because two null icons would pass the comparison below as equal images.
    EXPECT_FALSE(views.Row(0)->icon(0).isNull());
    EXPECT_EQ(Shown(views.Row(0)->icon(0)), Shown(QApplication::style()->standardIcon(QStyle::SP_ArrowDown)));
}

}  // namespace
