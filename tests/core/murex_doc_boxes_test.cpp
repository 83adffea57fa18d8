/*
 * Exercises the message boxes of a document in memory and on disk: finding, changing, moving and
 * removing items, and loading and saving the box files. Items are looked up by a message or by a
 * displayed row, and the first match is the one acted on. Loading replaces the list in memory, and
 * its result also decides whether a later save to that file is allowed. The fixture logs in as
 * taro through a fixed start-up object, and a scripted prompt records the error boxes.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/msg_codes.h"
#include "core/murex_doc.h"
#include "core/startup_dialogs.h"
#include "fixed_user.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "read_file.h"
#include "scripted_prompt.h"
#include "test_env.h"
#include "unprivileged.h"

namespace fs = std::filesystem;

namespace {

class DocBoxes : public testing::Test {
protected:
    // Declared before doc because doc is built from pointers to the profile, the prompt and the
    // start-up object; members are destroyed in reverse order, so these three also outlive it.
    murex::Profile profile{murex::test::testHome() + "/home/.config/quillon/Murex21.ini"};
    murex::test::ScriptedPrompt prompt;
    murex::test::FixedUser startup{"taro"};
    CMurexDoc doc{
        DocServices{.profile = &profile, .prompt = &prompt, .startup = &startup, .hostName = "PC01"}};

    // Start-up does not create the user's folder, so a test that touches box files has to call
    // this first.
    void SetUpFolder() { fs::create_directories(doc.m_strUserDir); }

    static CMsg msg(std::string subject, double time = 36892.5, std::string from = "hanako")
    {
        CMsg m;
        m.m_strFrom = std::move(from);
        m.m_strTo = "taro";
        m.m_strFromHost = "PC02";
        m.m_strToHost = "PC01";
        m.m_strSubject = std::move(subject);
        m.m_strBody = "body";
        m.m_time = murex::OleDate(time);
        m.m_nKind = 1;
        m.m_nIncoming = 1;
        return m;
    }

    // Builds the row a list would show for the item. The time goes in as formatted text, so a
    // lookup by row cannot tell apart two items whose times format alike.
    static CMsgRow rowOf(const CMsgItem& item)
    {
        CMsgRow row;
        row.m_strName = item.m_strListName;
        row.m_strTo = item.m_strTo;
        row.m_strFrom = item.m_strFrom;
        row.m_strSubject = item.m_strSubject;
        row.m_strTime = murex::formatTimeText(item.m_time);
        return row;
    }
};

using murex::test::readFile;

}  // namespace

TEST_F(DocBoxes, BoxesByIndexAndName)
{
    EXPECT_EQ(doc.GetBox(BOX_RECEIVED), &doc.m_listReceived);
    EXPECT_EQ(doc.GetBox(BOX_DRAFTS), &doc.m_listDrafts);
    EXPECT_EQ(doc.GetBox(4), nullptr);
    EXPECT_EQ(doc.GetBox(-1), nullptr);
    EXPECT_EQ(doc.GetBoxIndex(murex::cp932("送信箱")), BOX_SENT);
    EXPECT_EQ(doc.GetBoxIndex(murex::cp932("書きかけの箱")), BOX_DRAFTS);
    EXPECT_EQ(doc.GetBoxIndex("inbox"), BOX_NONE);
    EXPECT_EQ(doc.BoxFilePath(BOX_TRASH), doc.m_strTrashFile);
}

TEST_F(DocBoxes, KeyedOperationsActOnTheFirstMatch)
{
    CMsgItemList& box = doc.m_listReceived;
    CMsg first = msg("same");
    CMsg twin = first;
    twin.m_strBody = "second";
    // The twin differs from the first message only in its body and by 0.3 seconds. The lookups
    // below must still take it for the first one, so neither the body nor a fraction of a second
    // counts as part of the key.
    twin.m_time = murex::OleDate(36892.5 + 0.3 / 86400);  // the same second
    doc.AddToBox(box, first);
    doc.AddToBox(box, twin);
    doc.AddToBox(box, msg("other", 36893.0));
    // rowOf copies this list name into the row. The front item's row serves the plain row calls,
    // and the last item's row serves the ByRecipient ones.
    box.front().m_strListName = "hanako";

    EXPECT_EQ(doc.MarkOpened(box, twin), 1);
    EXPECT_EQ(box.front().m_nState, MSGSTATE_OPENED);
    EXPECT_EQ(std::next(box.begin())->m_nState, MSGSTATE_UNOPENED);

    CMsg source;
    source.m_strBody = "new body";
    EXPECT_EQ(doc.UpdateBody(box, twin, source), 1);
    EXPECT_EQ(box.front().m_strBody, "new body");

    CMsg out;
    EXPECT_EQ(doc.GetRowMsg(box, rowOf(box.front()), out), 1);
    EXPECT_EQ(out.m_strBody, "new body");
    EXPECT_EQ(doc.GetRowMsgByRecipient(box, rowOf(box.back()), out), 1);
    EXPECT_EQ(out.m_strSubject, "other");

    // Moving copies into the target box and leaves the source item where it is.
    EXPECT_EQ(doc.MoveRow(box, BOX_TRASH, rowOf(box.front())), 1);
    EXPECT_EQ(box.size(), 3u);
    ASSERT_EQ(doc.m_listTrash.size(), 1u);
    EXPECT_EQ(doc.m_listTrash.front().m_strBody, "new body");
    // The return value tells whether the row was found, not whether a copy was made.
    EXPECT_EQ(doc.MoveRowByRecipient(box, 7, rowOf(box.back())), 1);  // found, but no such box
    EXPECT_EQ(doc.m_listTrash.size(), 1u);

    EXPECT_EQ(doc.RemoveRow(box, rowOf(box.front())), 1);
    // Removal takes only the first of the two equal keys, so the twin moves to the front. The next
    // two removals take the last item and then the twin, which empties the box for the no-match
    // checks.
    EXPECT_EQ(box.front().m_strBody, "second");
    EXPECT_EQ(doc.RemoveRowByRecipient(box, rowOf(box.back())), 1);
    EXPECT_EQ(doc.RemoveMsg(box, twin), 1);
    EXPECT_TRUE(box.empty());
    EXPECT_EQ(doc.RemoveMsg(box, twin), 0);
    EXPECT_EQ(doc.MarkOpened(box, twin), 0);
    EXPECT_EQ(doc.UpdateBody(box, twin, source), 0);
    EXPECT_EQ(doc.GetRowMsg(box, CMsgRow{}, out), 0);
    EXPECT_EQ(doc.MoveRow(box, BOX_SENT, CMsgRow{}), 0);
}

TEST_F(DocBoxes, LoadingCreatesOnlyMissingFilesAndKeepsWhatWasRead)
{
    SetUpFolder();
    CMsgItemList& box = doc.m_listReceived;
    // A leftover item shows that loading clears the list even when the file is missing and there
    // is nothing to read.
    box.push_back(CMsgItem{});
    EXPECT_EQ(doc.LoadBox(box, doc.m_strAcceptFile), BOXREAD_END);
    EXPECT_TRUE(box.empty());
    EXPECT_TRUE(fs::exists(doc.m_strAcceptFile));
    EXPECT_EQ(fs::file_size(doc.m_strAcceptFile), 0u);

    // A path that cannot be read as a file is reported and left alone.
    fs::create_directory(doc.m_strSendFile);
    EXPECT_EQ(doc.LoadBox(doc.m_listSent, doc.m_strSendFile), -1);
    EXPECT_TRUE(fs::is_directory(doc.m_strSendFile));

    // A cut file keeps the records before the cut.
    CMsgItemList two;
    doc.AddToBox(two, msg("a"));
    doc.AddToBox(two, msg("b"));
    const std::string bytes = WriteBoxRecords(two);
    // Eighty bytes are less than one box record, so the cut falls inside the second record: the
    // first is kept and the result is BOXREAD_CUT, not a normal end.
    ASSERT_TRUE(murex::replaceFileAtomically(doc.m_strDraftFile, bytes.substr(0, bytes.size() - 80)));
    EXPECT_EQ(doc.LoadBox(doc.m_listDrafts, doc.m_strDraftFile), BOXREAD_CUT);
    ASSERT_EQ(doc.m_listDrafts.size(), 1u);
    EXPECT_EQ(doc.m_listDrafts.front().m_strSubject, "a");
}

TEST_F(DocBoxes, SaveAndShownBody)
{
    SetUpFolder();
    doc.AddToBox(doc.m_listSent, msg("kept"));
    ASSERT_TRUE(doc.SaveBox(doc.m_listSent, doc.m_strSendFile));
    CMsgItemList back;
    EXPECT_EQ(doc.LoadBox(back, doc.m_strSendFile), BOXREAD_END);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(static_cast<const MsgFields&>(back.front()), msg("kept"));

    doc.m_nCurBox = BOX_SENT;
    doc.m_msgShown = msg("kept");
    CMsg source;
    source.m_strBody = "enciphered";
    // Changes the shown copy, the matching item in the box chosen by m_nCurBox, and the box file.
    // No SaveBox call stands between this and the file check below, so the update itself must
    // write.
    doc.UpdateShownBody(source);
    EXPECT_EQ(doc.m_msgShown.m_strBody, "enciphered");
    EXPECT_NE(readFile(doc.m_strSendFile).find("enciphered"), std::string::npos);

    doc.m_nCurBox = 99;  // no box shown: only the shown copy changes
    source.m_strBody = "again";
    doc.UpdateShownBody(source);
    EXPECT_EQ(doc.m_msgShown.m_strBody, "again");
    EXPECT_EQ(doc.m_listSent.front().m_strBody, "enciphered");
}

TEST_F(DocBoxes, FailedSaveIsReportedAndLosesNothing)
{
    SetUpFolder();
    doc.AddToBox(doc.m_listReceived, msg("old"));
    ASSERT_TRUE(doc.SaveBox(doc.m_listReceived, doc.m_strAcceptFile));
    const std::string before = readFile(doc.m_strAcceptFile);
    doc.AddToBox(doc.m_listReceived, msg("new"));

    // The callback is true if the save claims success or if the number of error boxes is not
    // exactly one, so false is the passing result. The prompt is checked in here, together with
    // the save that raises it.
    const auto saved = murex::test::runInReadOnlyFolder(doc.m_strUserDir, [&] {
        return doc.SaveBox(doc.m_listReceived, doc.m_strAcceptFile) || prompt.texts().size() != 1;
    });
    // Folder permissions do not stop root, so without dropping it the save would succeed and the
    // test would prove nothing.
    ASSERT_TRUE(saved.has_value()) << "could not give up root";
    EXPECT_FALSE(*saved);
    EXPECT_EQ(readFile(doc.m_strAcceptFile), before);
    EXPECT_EQ(doc.m_listReceived.size(), 2u);
    for (const auto& entry : fs::directory_iterator(doc.m_strUserDir))
        EXPECT_EQ(entry.path().filename(), "mrx_accept.pdt");  // no temporary left behind
}

TEST_F(DocBoxes, DragEntries)
{
    CMsgRow row;
    row.m_nX = 5;
    doc.AddRowEntry(doc.m_listDragRows, 3, row);
    ASSERT_EQ(doc.m_listDragRows.size(), 1u);
    EXPECT_EQ(doc.m_listDragRows.front().item, 3);
    EXPECT_EQ(doc.m_listDragRows.front().row, row);
    doc.FreeRowEntries(doc.m_listDragRows);
    EXPECT_TRUE(doc.m_listDragRows.empty());
}

TEST_F(DocBoxes, ABoxFileThatCouldNotBeReadIsNeverSavedOver)
{
    SetUpFolder();
    // A path no one can read as a file, root included.
    ASSERT_EQ(::mkfifo(doc.m_strAcceptFile.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer appears, so the load has to return
    // -1 without waiting for one.
    EXPECT_EQ(doc.LoadBox(doc.m_listReceived, doc.m_strAcceptFile), -1);
    ASSERT_EQ(prompt.texts().size(), 1u);
    EXPECT_EQ(prompt.asked()[0].icon, murex::PromptIcon::Error);

    // The next arrival would replace every message the file holds: the save is refused, silently now.
    doc.AddToBox(doc.m_listReceived, msg("new"));
    EXPECT_FALSE(doc.SaveBox(doc.m_listReceived, doc.m_strAcceptFile));
    // A repeated failure keeps the save blocked but must not raise a second error box; the prompt
    // count below is still 1.
    EXPECT_EQ(doc.LoadBox(doc.m_listReceived, doc.m_strAcceptFile), -1);
    EXPECT_FALSE(doc.SaveBox(doc.m_listReceived, doc.m_strAcceptFile));
    EXPECT_TRUE(fs::is_fifo(doc.m_strAcceptFile));
    EXPECT_EQ(prompt.texts().size(), 1u);

    // Once the file reads again, the box is saved as usual.
    fs::remove(doc.m_strAcceptFile);
    ASSERT_TRUE(murex::replaceFileAtomically(doc.m_strAcceptFile, {}));
    // A successful load lifts the block on saving. It also replaces the list with the empty file's
    // content, which is why the new message is added again before the save.
    EXPECT_EQ(doc.LoadBox(doc.m_listReceived, doc.m_strAcceptFile), BOXREAD_END);
    doc.AddToBox(doc.m_listReceived, msg("new"));
    EXPECT_TRUE(doc.SaveBox(doc.m_listReceived, doc.m_strAcceptFile));
    EXPECT_NE(readFile(doc.m_strAcceptFile).find("new"), std::string::npos);
}
