// Chat between two documents on 127.0.0.1 and 127.0.0.2: A types into its chat window, B's main
// view makes the window for the first line that arrives and feeds it every later one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTcpSocket>
#include <QTest>

#include <filesystem>

#include "doc_pair.h"
#include "core/chat_line.h"
#include "core/msg_codes.h"
#include "platform/cp932.h"
#include "ui/frame/program_window_factory.h"
#include "ui/peers/dlg_im.h"
#include "ui/views/murex_view.h"

namespace {

using murex::test::DocPair;
using murex::test::Instance;
using murex::test::waitFor;

constexpr int kWaitMs = 10000;

// The program's main view and window factory over an instance.
struct ProgramView {
    // Declared before the view, which keeps a pointer to it, and therefore destroyed after it.
    ProgramWindowFactory windows;
    std::unique_ptr<CMurexView> view;
    explicit ProgramView(Instance& in) : windows(in.prompt)
    {
        in.profile.writeInt("Settings", "itiran", 0);
        MainViewServices s;
        s.doc = in.doc.get();
        s.windows = &windows;
        // The view's pauses are replaced by nothing, so the tests do not sleep through them.
        s.pause = [](int) {};
        s.presenceTargets = {QHostAddress("127.0.0.9")};
        view = std::make_unique<CMurexView>(s, [] {});
    }
    ~ProgramView()
    {
        // The view goes first and its posted deletions are run right away, while the factory, a
        // member, is still alive.
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

CDlgIM* ChatOf(const Instance& in, std::size_t index = 0)
{
    // Before the first line arrives there is no window. Null lets a polling caller simply try
    // again.
    if (in.doc->m_viewState.m_listChat.size() <= index) return nullptr;
    return static_cast<ChatWindowHandle&>(*in.doc->m_viewState.m_listChat[index]).Dialog();
}

std::string LastLine(const std::string& log)
{
    if (log.size() < 2) return {};
    // The log ends with its own CRLF at size - 2, so the search starts one place before it to find
    // the previous break. For "a\r\nbc\r\n", 7 bytes long, it starts at 4, finds the break at 1
    // and returns "bc\r\n" from 3. A log of one line has no earlier break and is returned whole.
    const std::size_t start = log.rfind("\r\n", log.size() - 3);
    return log.substr(start == std::string::npos ? 0 : start + 2, std::string::npos);
}

// The two sides differ on purpose: B runs the real main view and factory, while A has only a chat
// window and keeps its recording view, so lines sent to A are collected there instead of being
// displayed.
struct ChatPair : testing::Test {
    DocPair pair;
    std::unique_ptr<ProgramView> atB;
    std::unique_ptr<CDlgIM> atA;
    void SetUp() override
    {
        // The recording view is taken off so that the real main view takes its place on B's
        // document.
        pair.b->doc->RemoveView(&pair.b->view);
        atB = std::make_unique<ProgramView>(*pair.b);
        CMsg chatPair;
        // The pair is written as A sees it: From is the other party and To the local user. Bob's
        // window, made by the program, holds the reverse.
        chatPair.m_strFrom = "bob";
        chatPair.m_strTo = "alice";
        chatPair.m_strFromHost = "HOSTB";
        chatPair.m_strToHost = "HOSTA";
        atA = std::make_unique<CDlgIM>(*pair.a->doc, chatPair, ChatServices{});
        atA->show();
    }
    void TearDown() override
    {
        atA.reset();
        atB.reset();
    }
    // Types a line into A's window and presses Enter.
    void Type(const std::string& cp932Line)
    {
        // The edit holds display text, so the CP932 bytes are converted on the way in; the tests
        // can then count bytes as the chat limits do.
        atA->InputLine()->setText(murex::cp932ToDisplay(cp932Line));
        QTest::keyClick(atA->InputLine(), Qt::Key_Return);
    }
    bool BobsLogEndsWith(const std::string& line)
    {
        return waitFor(
            [&] {
                // Looked up again on every poll because the first line is what creates the window.
                // The size check comes before the subtraction, which would wrap around on a log
                // shorter than the line.
                CDlgIM* w = ChatOf(*pair.b);
                return w && w->Log().size() >= line.size() &&
                       w->Log().compare(w->Log().size() - line.size(), line.size(), line) == 0;
            },
            kWaitMs);
    }
};

TEST_F(ChatPair, TheSamePasswordReadsEveryLineOnBothSides)
{
    std::string full;  // 50 full-width characters: exactly 100 bytes
    for (int i = 0; i < 50; ++i)
        full += murex::cp932("あ");
    const std::string lines[] = {"hello, bob", murex::cp932("こんにちは、元気？"), full};
    ASSERT_EQ(lines[2].size(), kMaxChatLineBytes);
    std::string aliceLog, bobLog;
    for (const std::string& line : lines) {
        Type(line);
        // The writer's own window marks the line with a leading full-width space; the receiver's
        // log has the same text without it.
        aliceLog += murex::cp932("　") + "alice : " + line + "\r\n";
        bobLog += "alice : " + line + "\r\n";
        // Each line is awaited before the next is typed, so both logs grow in a known order and a
        // failure names its line.
        ASSERT_TRUE(BobsLogEndsWith("alice : " + line + "\r\n")) << line;
        EXPECT_TRUE(atA->InputLine()->text().isEmpty());
    }
    EXPECT_EQ(atA->Log(), aliceLog);
    ASSERT_EQ(pair.b->doc->m_viewState.m_listChat.size(), 1u);  // one window for the writer, made by the first line
    CDlgIM* bob = ChatOf(*pair.b);
    EXPECT_EQ(bob->Log(), bobLog);
    EXPECT_EQ(bob->Pair().m_strFrom, "alice");
    EXPECT_EQ(bob->Pair().m_strFromHost, "HOSTA");
    EXPECT_EQ(bob->Pair().m_strTo, "bob");
    EXPECT_TRUE(pair.a->prompt.texts().empty());
    EXPECT_TRUE(pair.b->prompt.texts().empty());

    // Bob answers through his own window: the line reaches alice's document as a chat line.
    bob->InputLine()->setText("fine, thanks");
    bob->OnSend();
    // Nothing on A's side passes an arriving line to the chat window, so the test takes it from
    // the recording view and adds it by hand.
    ASSERT_TRUE(waitFor([&] { return pair.a->view.chatLines.size() == 1; }, kWaitMs));
    atA->AddLine("bob", pair.a->view.chatLines.front().m_strBody);
    EXPECT_EQ(LastLine(atA->Log()), "bob : fine, thanks\r\n");
}

TEST_F(ChatPair, AnotherPasswordReadsOtherTextWithoutAnError)
{
    // Read with matching passwords, this line makes bob's window, whose password can then be
    // changed on his side alone.
    Type("first");
    ASSERT_TRUE(BobsLogEndsWith("alice : first\r\n"));
    CDlgIM* bob = ChatOf(*pair.b);
    bob->PasswordPair()->Visible()->setText("not the same");
    Type("second");
    // "alice : first\r\n" is 15 bytes with its break at 13. Searching from 16 passes over that
    // break, so the wait ends only when the second line is complete.
    ASSERT_TRUE(waitFor([&] { return bob->Log().find("\r\n", 16) != std::string::npos; }, kWaitMs));
    const std::string last = LastLine(bob->Log());
    EXPECT_NE(last, "alice : second\r\n");
    // The name is still readable and no notice replaces the text: a differing password is not
    // detected, it just yields other characters.
    EXPECT_EQ(last.rfind("alice : ", 0), 0u);
    EXPECT_EQ(last.find(UnreadableChatLine()), std::string::npos);
    EXPECT_TRUE(pair.b->prompt.texts().empty());
}

TEST_F(ChatPair, AForgedLineFromAnotherAddressIsDropped)
{
    CMsg forged;
    // In this record the To fields name the writer and the From fields the receiver, the reverse
    // of what the names suggest.
    forged.m_strFrom = "bob";
    forged.m_strTo = "alice";
    forged.m_strFromHost = "HOSTB";
    forged.m_strToHost = "HOSTA";  // claims to come from alice's computer
    forged.m_nResult = MSGRES_CHAT_LINE;
    std::string cipher;
    // Enciphered with B's own keys and the default password, so a line that cannot be read is
    // ruled out as the reason for its absence.
    ASSERT_EQ(EncipherChatLine(pair.b->doc->m_util.m_cipher,
                               {pair.b->doc->m_szKeys[KEY_P], pair.b->doc->m_szKeys[KEY_Q],
                                pair.b->doc->m_szKeys[KEY_N]},
                               kDefaultChatPass, "forged", cipher),
              ChatCheck::Ok);
    forged.m_strBody = cipher;
    {
        QTcpSocket socket;
        ASSERT_TRUE(socket.bind(QHostAddress("127.0.0.3"), 0));
        socket.connectToHost(pair.b->address, static_cast<quint16>(pair.b->doc->ChannelPort(CHANNEL_REPLY)));
        ASSERT_TRUE(socket.waitForConnected(2000));
        const std::string bytes = WriteMsgRecord(forged);
        socket.write(bytes.data(), static_cast<qint64>(bytes.size()));
        socket.waitForBytesWritten(2000);
        socket.disconnectFromHost();
    }
    // A real line afterwards: once it is in, the forged one has had its chance.
    Type("real");
    ASSERT_TRUE(BobsLogEndsWith("alice : real\r\n"));
    // Compares the whole log, not just its end, so a forged line placed before the real one would
    // fail here.
    EXPECT_EQ(ChatOf(*pair.b)->Log(), "alice : real\r\n");
}

TEST_F(ChatPair, LinesAndPasswordsTheCipherCannotTakeAreRefusedAndNothingIsSent)
{
    std::string tooLong;  // 51 full-width characters: 102 bytes, within the edit's 100 characters
    for (int i = 0; i < 51; ++i)
        tooLong += murex::cp932("鍵");
    // Each case breaks one rule and keeps the other value acceptable, so the single message
    // expected can come only from that rule. The first line is 101 bytes, one over the limit.
    struct Case {
        std::string line, password, message;
    } cases[] = {
        {std::string(kMaxChatLineBytes + 1, 'x'), kDefaultChatPass, ChatCheckMessage(ChatCheck::LineTooLong)},
        {"hello", "", ChatCheckMessage(ChatCheck::EmptyPassword)},
        {"hello", tooLong, ChatCheckMessage(ChatCheck::PasswordTooLong)},
    };
    for (const Case& c : cases) {
        pair.a->prompt.clear();
        atA->PasswordPair()->Visible()->setText(murex::cp932ToDisplay(c.password));
        Type(c.line);
        EXPECT_EQ(pair.a->prompt.texts(), std::vector<std::string>{c.message});
        EXPECT_TRUE(atA->Log().empty());
        EXPECT_FALSE(atA->InputLine()->text().isEmpty());  // kept for mending
    }
    // An empty input line sends nothing and says nothing.
    pair.a->prompt.clear();
    atA->PasswordPair()->Visible()->setText(kDefaultChatPass);
    Type("");
    EXPECT_TRUE(pair.a->prompt.texts().empty());
    Type("ok");
    ASSERT_TRUE(BobsLogEndsWith("alice : ok\r\n"));
    // Anything sent during the refused attempts would stand before this line, so a log holding
    // "ok" alone shows that none of them left A.
    EXPECT_EQ(ChatOf(*pair.b)->Log(), "alice : ok\r\n");
}

}  // namespace
