// The phrase bar and its file: what the buttons show for a missing, short or interrupted file, a
// click opening the compose dialog, the editor writing thirteen lines, "&" shown as text.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "compose_rig.h"
#include "platform/atomic_file.h"
#include "ui/compose/dlg_phrase_edit.h"

namespace {

using composetest::B;

struct Compose : DocView {
    std::vector<std::pair<int, std::string>> requests;
    void OnCompose(int kind, const std::string& subject) override { requests.emplace_back(kind, subject); }
};

struct PhraseFixture : testing::Test {
    MapHostResolver resolver;
    murex::test::Instance in{"alice", "HOSTA", "127.0.0.1", &resolver, 31700, {}};
    CMurexDoc& doc = *in.doc;
    QWidget view;
    const std::string& path = doc.m_strButtonFile;
    std::string Read() const
    {
        std::string out;
        murex::readWholeFile(path, out, 1 << 20);
        return out;
    }
};

TEST_F(PhraseFixture, CaptionsFromTheFile)
{
    struct Case {
        const char* name;
        const char* file;  // nullptr: missing
        std::vector<std::string> captions;
    } cases[] = {
        {"missing", nullptr,
         {B("電話がありました。"), B("お電話です。"), B("FAXがありました。"), B("明日、直行します。"),
          B("お客様がお見えです。"), B("来客がありました。"), B("席を外します。"), B("外出します。"), B("案内"),
          B("会議"), B("伝言"), B("出張")}},
        {"five lines and EOF", "a\r\nb\r\nc\r\nd\r\ne\r\nEOF\r\n",
         {"a", "b", "c", "d", "e", B("帰ります。"), B("今日は残業です。"), B("明日の朝ﾌﾚｯｸｽです。"),
          B("今日はﾌﾚｯｸｽです。"), "", "", ""}},
        {"EOF in the middle, LF only", "a\nEOF\n\nd\n",
         {"a", B("電話してください。"), "", "d", B("来客がありました。"), B("帰ります。"), B("今日は残業です。"),
          B("明日の朝ﾌﾚｯｸｽです。"), B("今日はﾌﾚｯｸｽです。"), "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        if (c.file) {
            ASSERT_TRUE(murex::replaceFileAtomically(path, c.file));
        }
        CDlgPhraseBar bar(doc, &view);
        for (int i = 0; i < kPhraseCount; ++i)
            EXPECT_EQ(bar.Caption(i), c.captions[i]) << i;
        EXPECT_EQ(bar.Button(1)->text(), murex::cp932ToDisplay(c.captions[1]));
        if (!c.file) {
            // The twelve defaults, nine empty lines and "EOF".
            std::string created;
            for (const std::string& s : c.captions)
                created += s + "\r\n";
            created += "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nEOF\r\n";
            EXPECT_EQ(Read(), created);
        } else {
            EXPECT_EQ(Read(), c.file);  // an existing file is only read
        }
    }
}

TEST_F(PhraseFixture, ButtonsOpenTheComposeDialogWithTheirCaption)
{
    ASSERT_TRUE(murex::replaceFileAtomically(path, "A&B\r\n\r\n"));
    Compose compose;
    doc.AddView(&compose);
    CDlgPhraseBar bar(doc, &view);
    view.show();
    EXPECT_EQ(bar.Button(0)->text(), "A&&B");  // shown as "A&B", no shortcut
    QTest::mouseClick(bar.Button(0), Qt::LeftButton);
    QTest::mouseClick(bar.Button(1), Qt::LeftButton);
    EXPECT_EQ(compose.requests,
              (std::vector<std::pair<int, std::string>>{{MSGKIND_NORMAL, "A&B"}, {MSGKIND_NORMAL, ""}}));
    // Three rows of four, left to right.
    EXPECT_EQ(bar.Button(4)->y(), bar.Button(7)->y());
    EXPECT_GT(bar.Button(4)->y(), bar.Button(3)->y());
    EXPECT_EQ(bar.Button(8)->x(), bar.Button(0)->x());
    doc.RemoveView(&compose);
}

TEST_F(PhraseFixture, EditorOkWritesThirteenLinesAndTheBarFollows)
{
    std::filesystem::remove(path);
    CDlgPhraseBar bar(doc, &view);
    CDlgPhraseEdit editor(in.prompt);
    editor.SetTexts(bar.Captions());
    EXPECT_EQ(editor.Edit(1)->text(), QString::fromUtf8("お電話です。"));
    editor.Edit(0)->setText(QString::fromUtf8("昼食に出ます。"));
    editor.Edit(11)->setText("EOF");
    QTest::mouseClick(editor.OkButton(), Qt::LeftButton);
    ASSERT_EQ(editor.result(), QDialog::Accepted);
    ASSERT_TRUE(bar.ApplyPhrases(editor.Texts()));
    EXPECT_EQ(bar.Caption(0), B("昼食に出ます。"));
    const std::string file = Read();
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 13);
    EXPECT_EQ(file.substr(file.size() - 10), "EOF\r\nEOF\r\n");
    // Read back, the typed "EOF" is a skipped line: that button shows its template caption.
    CDlgPhraseBar again(doc, &view);
    EXPECT_EQ(again.Caption(0), B("昼食に出ます。"));
    EXPECT_EQ(again.Caption(11), "");

    // A text CP932 cannot hold is refused, and nothing is written.
    CDlgPhraseEdit refused(in.prompt);
    refused.SetTexts(bar.Captions());
    refused.Edit(2)->setText(QString::fromUtf8("\U0001F600"));
    refused.accept();
    EXPECT_NE(refused.result(), QDialog::Accepted);
    EXPECT_EQ(Read(), file);
}

}  // namespace
