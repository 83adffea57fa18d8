// The text view's logic with a window in memory and no worker: what a request writes and what a
// result the view cannot use leaves behind.
#include <gtest/gtest.h>

#include "doc_pair.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"
#include "ui/views/text_view_logic.h"

namespace {

using murex::test::Instance;

// Takes the place of the main view: it records requests and starts no job, so a test plays the
// job's end itself by calling OnTextView with a result code.
struct Requests : DocView {
    std::vector<CCryptRequest> asked;
    void OnCipherJob(const CCryptRequest& request, int code) override
    {
        EXPECT_EQ(code, 600);
        asked.push_back(request);
    }
};

struct LogicFixture : testing::Test {
    MapHostResolver resolver;
    Instance in{"bob", "HOSTB", "127.0.0.2", &resolver, 31400, {}};
    CMurexDoc& doc = *in.doc;
    TextBuffer window;
    // The 5 is the window handle the logic puts into its requests, read back as m_hWndTarget.
    TextViewLogic logic{doc, window, 5};
    Requests requests;
    CMsg shown;

    void SetUp() override
    {
        doc.RemoveView(&in.view);
        doc.AddView(&requests);
        shown.m_strFrom = "alice";
        shown.m_strTo = "bob";
        shown.m_strSubject = "A";
        shown.m_strBody = "a secret\r\nin two lines";
        shown.m_time = murex::OleDate::fromParts(2026, 12, 1, 10, 0, 0);
        shown.m_nIncoming = 1;
        // UpdateBody and ClearBox are called with the list in memory while StoredBody reads the
        // file, so both must start with the same message.
        doc.AddToBox(doc.m_listReceived, shown);
        ASSERT_TRUE(doc.SaveBox(doc.m_listReceived, doc.m_strAcceptFile));
        Show(shown);
    }
    void TearDown() override { doc.RemoveView(&requests); }
    // Sets m_msgShown before the logic gets the text, so both agree on the message when a request
    // follows.
    void Show(const CMsg& msg)
    {
        doc.m_msgShown = msg;
        logic.OnTextView(msg.m_strBody, TEXTVIEW_SHOW);
    }
    std::string StoredBody()
    {
        CMsgItemList list;
        doc.LoadBox(list, doc.m_strAcceptFile);
        return list.empty() ? "(none)" : list.front().m_strBody;
    }
};

TEST_F(LogicFixture, AnEncryptionWhoseBlockCannotBeMadeKeepsTheBody)
{
    logic.OnTextView({}, TEXTVIEW_ENCRYPT);
    ASSERT_EQ(requests.asked.size(), 1u);
    EXPECT_EQ(requests.asked[0].m_strPath, doc.m_strTextFile);
    EXPECT_EQ(requests.asked[0].m_nTargetKind, CRYPT_TARGET_TEXT_VIEW);
    EXPECT_EQ(requests.asked[0].m_hWndTarget, 5u);
    std::string written;
    ASSERT_TRUE(murex::readWholeFile(doc.m_strTextFile, written, 1 << 20));
    // The work file gets the body unchanged, CR LF included.
    EXPECT_EQ(written, shown.m_strBody);

    // The job says 600 but its cipher file is gone: a message, and the body stays.
    logic.OnTextView(murex::cp932("暗号"), TEXTVIEW_ENCRYPTED);
    EXPECT_EQ(in.prompt.texts(), std::vector<std::string>{murex::cp932("ｸﾘｯﾌﾟﾎﾞｰﾄﾞﾃﾞｰﾀ保存関連のｴﾗｰです(1222)")});
    EXPECT_EQ(window.Text(), shown.m_strBody);
    EXPECT_EQ(StoredBody(), shown.m_strBody);
    EXPECT_EQ(doc.m_msgShown.m_strBody, shown.m_strBody);

    // A result nobody asked for changes nothing either.
    in.prompt.clear();
    // The failed result above used up the one request, so these two arrive with none open.
    logic.OnTextView({}, TEXTVIEW_ENCRYPTED);
    logic.OnTextView({}, TEXTVIEW_DECRYPTED);
    EXPECT_TRUE(in.prompt.texts().empty());
    EXPECT_EQ(StoredBody(), shown.m_strBody);
}

TEST_F(LogicFixture, TheReaderTakesTheFirst200BytesOfEachBlockLine)
{
    const std::string line(250, 'Q');  // Base64 of bytes 0x41 0x04 0x10, repeated
    CMsg block = shown;
    // Each block line has 250 characters and 200 are taken, giving 400 characters, which decode to
    // 300 bytes; the full lines would give 500 characters and 375 bytes.
    block.m_strBody = std::string("before\r\n") + kBlockBeginLine + "\r\n\r\n" + line + "\r\n" + line + "\r\n\r\n" +
                      kBlockEndLine + "\r\n";
    // The stored message must carry the block too, before it is shown.
    doc.UpdateBody(doc.m_listReceived, shown, block);
    Show(block);
    logic.OnTextView({}, TEXTVIEW_DECRYPT);
    ASSERT_EQ(requests.asked.size(), 1u);
    EXPECT_EQ(requests.asked[0].m_strPath, doc.m_strTextCipherFile);
    std::string decoded;
    ASSERT_TRUE(murex::readWholeFile(doc.m_strTextCipherFile, decoded, 1 << 20));
    EXPECT_EQ(decoded, doc.m_util.Base64Decode(std::string(400, 'Q')));

    // The message is deleted before its plain text comes back: the plain text does not stay.
    ASSERT_TRUE(murex::replaceFileAtomically(doc.m_strTextFile, "plain"));
    doc.ClearBox(doc.m_listReceived);
    logic.OnTextView({}, TEXTVIEW_DECRYPTED);
    EXPECT_TRUE(doc.m_util.IsFileMissing(doc.m_strTextFile));
}

TEST_F(LogicFixture, NothingIsAskedWhileTheViewShowsNoMessage)
{
    // An empty text with the show code counts as no message, so the two requests that follow reach
    // nobody.
    logic.OnTextView({}, TEXTVIEW_SHOW);
    logic.OnTextView({}, TEXTVIEW_ENCRYPT);
    logic.OnTextView({}, TEXTVIEW_DECRYPT);
    EXPECT_TRUE(requests.asked.empty());
    EXPECT_FALSE(logic.ShowsMessage());
}

}  // namespace
