// Pictures of the box tree, the message list and the text view filled with a few messages, for
// looking at under a real X server: views_screenshots <folder> writes views-*.png there.
#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/murex_doc.h"
#include "fixed_user.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "scripted_prompt.h"
#include "views_rig.h"

namespace {

// Builds a message with a fixed date, so each run draws the same times. The minute also names the
// sending host: 5 gives 09:05 and PC-5.
CMsg Message(const char* from, const char* subject, const char* body, int minute, int state, int incoming = 1)
{
    CMsg m;
    m.m_strFrom = murex::cp932(from);
    m.m_strFromHost = "PC-" + std::to_string(minute);
    m.m_strTo = murex::cp932("山田");
    m.m_strToHost = "PC-YAMADA";
    m.m_strSubject = murex::cp932(subject);
    m.m_strBody = murex::cp932(body);
    m.m_time = murex::OleDate::fromParts(2026, 12, 18, 9, minute, 0);
    m.m_nKind = MSGKIND_NORMAL;
    m.m_nState = state;
    m.m_nIncoming = incoming;
    return m;
}

// Handling one event can post others, such as a layout that asks for a repaint, so the queue is
// worked off five times before a picture is taken.
void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

}  // namespace

int main(int argc, char** argv)
{
    // Status 2 means no folder was given; a full run returns the number of pictures that could not
    // be saved.
    if (argc < 2) return 2;
    const std::string out = argv[1];
    std::filesystem::create_directories(out);
    const std::string home = out + "/home";
    // Drops the settings and boxes of an earlier run, which would otherwise show up in the
    // pictures.
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    setenv("MUREX21_HOME", home.c_str(), 1);
    murex::test::InstallBoxPictures(home);
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    QApplication app(argc, argv);

    murex::Profile profile(home + "/Murex21.ini");
    profile.writeInt("Settings", "port", 4100);
    murex::test::ScriptedPrompt prompt;
    murex::test::FixedUser startup(murex::cp932("山田"));
    // The document gets pointers to profile, prompt and startup; they are declared first and so
    // outlive it.
    CMurexDoc doc(DocServices{.profile = &profile, .prompt = &prompt, .startup = &startup, .hostName = "PC-YAMADA"});
    std::filesystem::create_directories(doc.m_strUserDir);
    CMsgItemList received;
    doc.AddToBox(received, Message("田中", "会議の件", "明日の会議は10時からです。\r\n資料は共有フォルダにあります。", 5, 1));
    doc.AddToBox(received, Message("鈴木", "資料を送りました", "見積書の最新版です。\r\nご確認ください。\r\n\r\nよろしくお願いします。", 12, 1));
    doc.AddToBox(received, Message("佐藤", "お昼どうしますか？", "今日は外に食べに行きませんか？\r\n12時に玄関で。", 31, 0));
    doc.AddToBox(received, Message("高橋", "RE:出張の予定", "了解しました。\r\n新幹線の切符を手配します。", 47, 0));
    doc.SaveBox(received, doc.m_strAcceptFile);

    int failures = 0;
    {
        murex::test::ViewsRig views(doc, {720, 460});
        views.window.setWindowTitle("Murex21");
        views.window.setSizes({300, 160});
        Settle();
        // The list runs newest first: minute 47 is row 0, 31 is row 1, 12 is row 2 and 5 is row 3.
        views.Select(1);  // 佐藤, unopened: shown, still bold (the sender is not on line)
        Settle();
        failures += !views.window.grab().save(QString::fromStdString(out + "/views-received.png"));
        // A drag of two rows held over the trash: the drop highlight and the drag picture.
        views.window.move(0, 0);
        Settle();
        QWidget* area = views.list->viewport();
        const QPoint start = views.list->visualItemRect(views.Row(2)).center();
        // Row 2 is made current first because that replaces the selection; row 3 is then added to
        // it.
        views.list->setCurrentItem(views.Row(2));
        views.Row(3)->setSelected(true);
        using murex::test::SendMouse;
        SendMouse(area, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        // The moves of 3 and 30 pixels lie on either side of Qt's default start-drag distance of
        // 10.
        SendMouse(area, QEvent::MouseMove, start + QPoint(3, 0), Qt::NoButton, Qt::LeftButton);
        SendMouse(area, QEvent::MouseMove, start + QPoint(30, 0), Qt::NoButton, Qt::LeftButton);
        QTreeWidgetItem* trash = views.tree->ItemOf(CMurexDoc::BoxName(BOX_TRASH));
        // All mouse events go to the list, where the button went down, so the trash row's centre
        // is converted through global coordinates into the list's. The tree lies to the left,
        // which makes x negative.
        const QPoint over = area->mapFromGlobal(
            views.tree->viewport()->mapToGlobal(views.tree->visualItemRect(trash).center() + QPoint(10, 0)));
        SendMouse(area, QEvent::MouseMove, over, Qt::NoButton, Qt::LeftButton);
        Settle();
        // Takes the screen instead of the window. The window was moved to (0, 0), so 740 by 480
        // covers its 720 by 460 and a margin.
        failures += !QApplication::primaryScreen()->grabWindow(0, 0, 0, 740, 480).save(
            QString::fromStdString(out + "/views-drag.png"));
        SendMouse(area, QEvent::MouseButtonRelease, over, Qt::LeftButton, Qt::NoButton);
        Settle();
        failures += !views.window.grab().save(QString::fromStdString(out + "/views-after-drop.png"));
        views.ShowBox(BOX_TRASH);
        views.Select(0);
        Settle();
        failures += !views.window.grab().save(QString::fromStdString(out + "/views-trash.png"));
    }
    return failures;
}
