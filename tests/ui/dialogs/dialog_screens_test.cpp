// Pictures of the five settings pages, the password change, the search with results, the tips and
// About, taken under Xvfb with the Japanese font into screenshots/ beside the test program.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

#include <filesystem>

#include "../startup/startup_fixture.h"
#include "platform/cp932.h"
#include "screen_shots.h"
#include "ui/dialogs/about_dlg.h"
#include "ui/dialogs/dlg_search.h"
#include "ui/dialogs/dlg_tips.h"
#include "ui/settings/dlg_change_pass.h"
#include "ui/settings/sys_pro_sheet.h"

using namespace startup_test;
using namespace murex::test;

namespace {

// Builds a message as the document holds it, with its texts in CP932. The minute also numbers the
// sender's host: minute 2 gives "PC-2" and 09:02:00.
CMsg Message(const char* from, const char* subject, int minute, int state)
{
    CMsg m;
    m.m_strFrom = murex::cp932(from);
    m.m_strTo = murex::cp932("山田");
    m.m_strFromHost = "PC-" + std::to_string(minute);
    m.m_strToHost = "PC-YAMADA";
    m.m_strSubject = murex::cp932(subject);
    m.m_strBody = murex::cp932("会議の資料を送ります。");
    // A fixed date keeps the pictures the same from run to run.
    m.m_time = murex::OleDate::fromParts(2026, 12, 18, 9, minute, 0);
    m.m_nState = state;
    return m;
}

// Takes the pictures; it runs only in the child process. Each dialog lives in a block of its own,
// so it is destroyed before the next one is shot.
void ShootUnderXvfb()
{
    ExpectScreenChildReady();
    DocRig rig;
    // Written before the settings are loaded into the sheet below.
    rig.profile.writeString("Settings", "group", murex::cp932("営業部"));
    {
        CSysProSeet sheet(QString::fromUtf8("Murex21設定"), nullptr, 0, *rig.doc, {.prompt = &rig.prompt});
        sheet.Load(LoadSystemSettings(*rig.doc));
        // Entry i names the picture of tab i, so this order must follow the order of the tabs.
        const char* names[] = {"settings-1-basic", "settings-2-cipher", "settings-3-network", "settings-4-view",
                               "settings-5-second-key"};
        for (int page = 0; page < 5; ++page) {
            sheet.Tabs()->setCurrentIndex(page);
            Shoot(&sheet, names[page]);
        }
    }
    {
        CDlgChangePass change(*rig.doc, rig.prompt);
        change.SetUser(rig.doc->m_strUser);
        change.OldPair()->Visible()->setText("old horse 1");
        change.HintEdit()->setText(QString::fromUtf8("春の雨の日"));
        Shoot(&change, "password-change");
    }
    {
        CMurexDoc& doc = *rig.doc;
        // Three states give three different rows. The search for "会議" in the subject finds the
        // first and third messages and passes over "昼食の件", so row 0 exists when it is selected
        // below.
        doc.AddToBox(doc.m_listReceived, Message("佐藤", "会議の資料", 1, 1));
        doc.AddToBox(doc.m_listReceived, Message("鈴木", "昼食の件", 2, 0));
        doc.AddToBox(doc.m_listReceived, Message("佐藤", "会議室の変更", 3, 2));
        CDlgSearch search(doc);
        search.FieldCombo()->setCurrentIndex(SEARCH_FIELD_SUBJECT);
        search.FindEdit()->setText(QString::fromUtf8("会議"));
        search.DoSearch();
        search.List()->topLevelItem(0)->setSelected(true);
        Shoot(&search, "search");
    }
    {
        CDlgTips tips(rig.profile, false);
        Shoot(&tips, "tips");
    }
    {
        CAboutDlg about;
        Shoot(&about, "about");
    }
}

// The parent hands this mark on and the child recognises itself by it, so both calls must use the
// same name.
constexpr char kChildMark[] = "MUREX_DIALOG_SCREENS_CHILD";

}  // namespace

// The test runs twice: the parent starts it again under Xvfb, and the child, finding the mark,
// takes the pictures. The string passed repeats the suite and test name and must change with them;
// the last argument is the name of the first picture.
TEST(DialogScreens, SettingsPasswordSearchTipsAndAboutUnderXvfb)
{
    if (IsXvfbChild(kChildMark)) return ShootUnderXvfb();
    RunUnderXvfb("DialogScreens.SettingsPasswordSearchTipsAndAboutUnderXvfb", kChildMark, "settings-1-basic");
}
