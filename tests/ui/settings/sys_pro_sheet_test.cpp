/*
 * Tests the settings sheet from loading through editing to storing and applying. A sheet is filled
 * from the profile when it is made, the tests change controls on its pages, and accept() checks
 * them before the collected Values are handed to the storing functions. The fixture's rig supplies
 * the document, profile and prompt, so results are read from the profile, the document and the
 * prompted texts. Small recorders stand in for the main window, the compose window and a text view
 * to show what applying reaches. Profile values a test needs must be written before the sheet is
 * made.
 */
#include "ui/settings/sys_pro_sheet.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <filesystem>
#include <map>

#include "../startup/startup_fixture.h"
#include "platform/autostart.h"
#include "core/main_view_shell.h"
#include "core/window_factory.h"
#include "platform/cp932.h"
#include "ui/common/second_key_box.h"

using namespace startup_test;

namespace {

// Only the two topmost calls are recorded, in order; the rest are empty or return fixed values
// because the interface demands them.
struct FakeShell : MainViewShell {
    void SetTrayIcon(int, const std::string&) override {}
    void RemoveTrayIcon() override {}
    void ShowTrayMenu(const TrayMenuState&) override {}
    bool IsMainWindowVisible() const override { return true; }
    void BringMainWindowToFront() override {}
    void MakeMainWindowTopmost() override { calls.push_back("topmost"); }
    void EndMainWindowTopmost() override { calls.push_back("end topmost"); }
    void SetWaitCursor(bool) override {}
    int ScreenWidth() const override { return 1024; }
    int ScreenHeight() const override { return 768; }
    void SaveLayoutAndExit() override {}
    std::vector<std::string> calls;
};

// Counts the requests to set the editor font, the one call the tests look at.
struct FontRecorder : ComposeDialog {
    void ShowWindow() override {}
    void FocusControl(int) override {}
    void MoveTo(const WindowRect&) override {}
    void SetLayout(int) override {}
    void LoadQuotedText(bool) override {}
    void UpdateControls() override {}
    void SetEditorFont() override { ++fonts; }
    int fonts = 0;
};

// Keeps the text and code of each notice, so both the number and the content of the updates can be
// compared.
struct TextViewRecorder : DocView {
    void OnTextView(const std::string& text, int code) override { codes.push_back({text, code}); }
    std::vector<std::pair<std::string, int>> codes;
};

struct SheetTest : testing::Test {
    DocRig rig;

    // A fresh profile: only what the document's start wrote stays.
    void SetUp() override
    {
        // With these names gone, loading falls back on defaults, which is why the test of an empty
        // profile can expect port 4100, wait 60 and font size 100.
        for (const char* name : {"group", "port", "try", "wait", "fontname", "fontsize"})
            rig.profile.remove("Settings", name);
    }
    // Builds a sheet and loads it from the profile as it stands now; later writes to the profile
    // don't reach it unless Load runs again. The services are taken by value so that a missing
    // prompt can be filled in before they are moved on.
    std::unique_ptr<CSysProSeet> MakeSheet(SettingsSheetServices services = {})
    {
        if (!services.prompt) services.prompt = &rig.prompt;
        auto sheet = std::make_unique<CSysProSeet>(QString::fromUtf8("Murex21設定"), nullptr, 0, *rig.doc,
                                                   std::move(services));
        sheet->Load(LoadSystemSettings(*rig.doc));
        return sheet;
    }
    // The odd default makes a missing value stand out from a number that was really stored.
    int Stored(const std::string& name, int def = -12345) { return rig.profile.readInt("Settings", name, def); }
};

// OK on a sheet loaded from an empty profile stores every value, with the group filled in (an empty
// one is refused), and gives the document its font and colours.
TEST_F(SheetTest, OkStoresEveryValueInOrderFromAnEmptyProfile)
{
    auto sheet = MakeSheet();
    sheet->NetworkPage()->m_groupEdit->setText(QString::fromUtf8("営業部"));
    sheet->accept();
    ASSERT_EQ(sheet->result(), QDialog::Accepted);
    // Storing is a step of its own: the sheet only supplies the values, and this call takes them
    // to the profile and the document.
    ASSERT_TRUE(StoreSystemSettings(sheet->Values(), *rig.doc));
    // The font size is stored in tenths of a point, so 100 means 10 points.
    const std::map<std::string, int> expected = {
        {"fixturesecond_key", 12}, {"fontsize", 100}, {"font_R", 0},  {"font_G", 0},       {"font_B", 0},
        {"fontbold", 400},         {"fontitalic", 0}, {"fontunder", 0}, {"fontstrikeout", 0}, {"naka", 0},
        {"temae", 0},              {"itiran", 1},     {"jidou", 0},   {"brointkankaku", 120}, {"try", 1},
        {"wait", 60},              {"back_R", 255},   {"back_G", 255}, {"back_B", 255},     {"cpu", 1},
        {"port", 4100},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Stored(name), value) << name;
    EXPECT_EQ(rig.profile.readString("Settings", "fontname"), murex::cp932("ＭＳ 明朝"));
    EXPECT_EQ(rig.profile.readString("Settings", "group"), murex::cp932("営業部"));
    EXPECT_TRUE(rig.prompt.texts().empty());
}

TEST_F(SheetTest, AnEmptyGroupOrAnOutOfRangeNumberKeepsTheUserOnItsPage)
{
    struct Case {
        const char* interval;
        const char* group;
        const char* message;
        int page;
    };
    // 9 and 10000 lie one step outside the allowed range of 10 to 9999, and "12a" isn't a number
    // at all and has its own message. In the first row the interval is valid, so the empty group
    // on page 2 is what stops the user.
    const Case cases[] = {
        {"120", "", "部署名を入力して下さい。", 2},
        {"9", "g", "10 から 9999 までの整数を入力してください。", 0},
        {"10000", "g", "10 から 9999 までの整数を入力してください。", 0},
        {"12a", "g", "整数を入力してください。", 0},
    };
    for (const Case& c : cases) {
        rig.prompt.clear();
        auto sheet = MakeSheet();
        sheet->NomalPage()->m_intervalEdit->setText(c.interval);
        sheet->NetworkPage()->m_groupEdit->setText(QString::fromUtf8(c.group));
        sheet->Tabs()->setCurrentIndex(4);  // leaving the first page checks it at once
        sheet->accept();
        EXPECT_NE(sheet->result(), QDialog::Accepted) << c.interval;
        EXPECT_EQ(sheet->Tabs()->currentIndex(), c.page) << c.interval;
        ASSERT_FALSE(rig.prompt.texts().empty());
        // A bad interval is met when the page is left and may be reported again by accept(), so
        // only the first message is compared.
        EXPECT_EQ(rig.prompt.texts().front(), murex::cp932(c.message));
    }
}

// A port that is none of the six checks no radio and is stored unchanged unless the user picks one.
TEST_F(SheetTest, PortAndRadioMapBothWays)
{
    struct Case {
        int stored;
        int checked;  // -1: none
        int picked;   // -1: none
        int kept;
    };
    // Port 4563 belongs to radio 2, and picking radio 4 turns it into 4752. Port 5000 belongs to
    // none: it is kept if nothing is picked, and becomes 4325 once radio 1 is clicked.
    const Case cases[] = {{4100, 0, -1, 4100}, {4813, 5, -1, 4813}, {4563, 2, 4, 4752},
                          {5000, -1, -1, 5000}, {5000, -1, 1, 4325}};
    for (const Case& c : cases) {
        rig.profile.writeInt("Settings", "port", c.stored);
        // A group is needed here, or accept() would refuse the sheet for a reason that has nothing
        // to do with ports.
        rig.profile.writeString("Settings", "group", "g");
        auto sheet = MakeSheet();
        sheet->Tabs()->setCurrentIndex(2);
        // QButtonGroup gives -1 when no button is checked, which is why the table uses that number
        // for "none".
        EXPECT_EQ(sheet->NetworkPage()->m_ports->checkedId(), c.checked) << c.stored;
        if (c.picked >= 0) sheet->NetworkPage()->m_ports->button(c.picked)->click();
        sheet->accept();
        EXPECT_EQ(sheet->Values().port, c.kept) << c.stored;
    }
    // Turning a choice into a port and back must give the same choice for all six, so the two
    // mappings can't drift apart.
    for (int choice = 0; choice < 6; ++choice)
        EXPECT_EQ(PortChoiceOf(PortOfChoice(choice)), choice);
}

TEST_F(SheetTest, TheChosenFontIsStoredInWholePointsAndTwoWeights)
{
    struct Case {
        int tenths, weight;
        int points, storedWeight;
        const char* bold;
    };
    // Sizes come in tenths and lose the half point: 105 becomes 10 points and is stored as 100. Of
    // these weights only 700 counts as bold; 600 and 800 are both stored as 400.
    const Case cases[] = {{105, 600, 10, 400, "いいえ"}, {120, 700, 12, 700, "はい"}, {90, 800, 9, 400, "いいえ"}};
    for (const Case& c : cases) {
        // The three flags are italic, underline and strikeout. They aren't all alike, so swapping
        // underline with a neighbour would show in the checks below.
        const ChosenFont chosen{murex::cp932("IPAGothic"), c.tenths, c.weight, true, false, true};
        auto sheet = MakeSheet({.chooseFont = [&](const ChosenFont&, DocColor, QWidget*) { return chosen; }});
        sheet->NetworkPage()->m_groupEdit->setText("g");
        sheet->ViewPage()->m_fontButton->click();
        EXPECT_EQ(sheet->ViewPage()->m_sizeEdit->text(), QString::number(c.points));
        EXPECT_EQ(sheet->ViewPage()->m_boldEdit->text(), QString::fromUtf8(c.bold));
        EXPECT_EQ(sheet->ViewPage()->m_italicEdit->text(), QString::fromUtf8("はい"));
        EXPECT_EQ(sheet->ViewPage()->m_underEdit->text(), QString::fromUtf8("いいえ"));
        sheet->accept();
        ASSERT_TRUE(StoreSystemSettings(sheet->Values(), *rig.doc));
        EXPECT_EQ(Stored("fontsize"), c.points * 10);
        EXPECT_EQ(Stored("fontbold"), c.storedWeight);
        EXPECT_EQ(Stored("fontitalic"), 1);
        EXPECT_EQ(Stored("fontstrikeout"), 1);
        // The document's font uses the same tenths of a point as the profile.
        EXPECT_EQ(rig.doc->m_logFont.height, c.points * 10);
        EXPECT_EQ(rig.doc->m_logFont.faceName, "IPAGothic");
    }
}

// Cancel stores nothing; the start-at-login entry, written at the click, stays.
TEST_F(SheetTest, CancelWritesNothingButTheAutostartEntry)
{
    const std::string before = ReadBytes(rig.profile.path());
    // The colour picker always gives a colour, so the click makes a change that Cancel has to
    // drop.
    auto sheet = MakeSheet({.chooseColor = [](DocColor, QWidget*) { return DocColor{1, 2, 3}; }});
    EXPECT_FALSE(sheet->NomalPage()->m_runBox->isChecked());
    sheet->NomalPage()->m_runBox->click();
    sheet->NomalPage()->m_colorButton->click();
    sheet->NomalPage()->m_topBox->click();
    sheet->KeyPage()->m_key->setValue(3);
    sheet->reject();
    EXPECT_EQ(ReadBytes(rig.profile.path()), before);
    EXPECT_TRUE(murex::autostartEntryPresent(murex::autostartEntryPath(), murex::runningProgram()));
    // The profile is unchanged, yet the new sheet shows the box checked, so its state comes from
    // the autostart entry itself.
    auto again = MakeSheet();
    EXPECT_TRUE(again->NomalPage()->m_runBox->isChecked());
    // Unchecking acts at the click as well and removes the entry, with neither OK nor Cancel
    // needed.
    again->NomalPage()->m_runBox->click();
    EXPECT_FALSE(std::filesystem::exists(murex::autostartEntryPath()));
}

TEST_F(SheetTest, AFailedAutostartWriteIsToldAndTheBoxGoesBack)
{
    // A directory of that name already stands in the way, so the entry can't be written as a file.
    std::filesystem::create_directories(murex::autostartEntryPath());  // a folder where the entry goes
    auto sheet = MakeSheet();
    sheet->NomalPage()->m_runBox->click();
    EXPECT_FALSE(sheet->NomalPage()->m_runBox->isChecked());
    ASSERT_EQ(rig.prompt.texts().size(), 1u);
    EXPECT_EQ(rig.prompt.texts()[0], murex::cp932("ｺﾝﾋﾟｭｰﾀｰの起動時の設定を変更できませんでした。"));
}

// Applying sets the topmost state both ways, rebuilds the text view's font and the compose font.
TEST_F(SheetTest, ApplyingSetsTopmostBothWaysAndRebuildsTheFonts)
{
    TextViewRecorder textView;
    rig.doc->AddView(&textView);
    for (int temae : {1, 0}) {
        // A fresh shell and compose recorder for each pass keep the calls of the first from
        // counting in the second.
        FakeShell shell;
        FontRecorder compose;
        SystemSettings values = LoadSystemSettings(*rig.doc);
        values.group = "g";
        values.temae = temae;
        // Three different numbers show a mix-up of the colour parts: font_G must be the middle
        // one, 20.
        values.text = {10, 20, 30};
        EXPECT_TRUE(StoreAndApplySettings(values, *rig.doc, &shell, &compose));
        EXPECT_EQ(shell.calls, std::vector<std::string>{temae ? "topmost" : "end topmost"});
        EXPECT_EQ(compose.fonts, 1);
        EXPECT_EQ(rig.doc->m_crText, (DocColor{10, 20, 30}));
        EXPECT_EQ(Stored("font_G"), 20);
    }
    // The text view was added once for both passes, so it holds one notice from each.
    EXPECT_EQ(textView.codes, (std::vector<std::pair<std::string, int>>{{"", 20}, {"", 20}}));
    // The recorder is a local object and the document outlives it, so it must be taken off before
    // the test returns.
    rig.doc->RemoveView(&textView);
}

TEST_F(SheetTest, PagesShowTheStoredValues)
{
    rig.profile.writeInt("Settings", "jidou", 1);
    rig.profile.writeInt("Settings", "cpu", 2);
    rig.profile.writeInt("Settings", "fixturesecond_key", 5);
    rig.profile.writeString("Settings", "group", murex::cp932("総務"));
    auto sheet = MakeSheet();
    EXPECT_FALSE(sheet->NomalPage()->m_intervalEdit->isEnabled());  // presence runs once only
    // The click unchecks the box that the stored 1 had checked, and the interval can be edited
    // again at once.
    sheet->NomalPage()->m_jidouBox->click();
    EXPECT_TRUE(sheet->NomalPage()->m_intervalEdit->isEnabled());
    EXPECT_EQ(sheet->LevelPage()->m_share->checkedId(), 2);
    EXPECT_EQ(sheet->KeyPage()->m_key->value(), 5);
    EXPECT_EQ(sheet->NetworkPage()->m_groupEdit->text(), QString::fromUtf8("総務"));
    EXPECT_FALSE(sheet->NetworkPage()->m_hostEdit->text().isEmpty());
    EXPECT_EQ(sheet->Tabs()->count(), 5);

    rig.profile.writeInt("Settings", "cpu", 7);  // none of the three: normal
    EXPECT_EQ(MakeSheet()->LevelPage()->m_share->checkedId(), 1);
}

// The sheet takes at most 32 characters of group, but a longer stored one (the wizard takes 50)
// is shown whole and stored unchanged by an OK for another reason.
TEST_F(SheetTest, ALongerStoredGroupIsNotCut)
{
    // 20 letters and 16 full-width characters make 36, four more than the edit normally takes.
    const std::string longGroup = murex::cp932(std::string(20, 'x') + "営業部第一課東京支店の皆さん全員");
    rig.profile.writeString("Settings", "group", longGroup);
    auto sheet = MakeSheet();
    // Nothing was edited, so the value that comes out must be the stored one and not a shortened
    // copy.
    sheet->accept();
    ASSERT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(sheet->Values().group, longGroup);

    rig.profile.writeString("Settings", "group", "g");
    sheet = MakeSheet();
    // With a short stored group the limit is in force, and QLineEdit cuts the 40 characters to 32
    // even when the text is set from code.
    sheet->NetworkPage()->m_groupEdit->setText(QString(40, 'y'));
    EXPECT_EQ(sheet->NetworkPage()->m_groupEdit->text().size(), 32);
}

}  // namespace
