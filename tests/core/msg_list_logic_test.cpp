// The message list's logic against a real document: box hints, widths, the sort, showing a row with
// its opened notice, deleting, the context menu and replies.
#include <gtest/gtest.h>

#include <map>

#include "core/msg_list_logic.h"
#include "doc_pair.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"

namespace {

using murex::test::DocPair;
using murex::test::Instance;

std::string readFile(const std::string& path)
{
    std::string out;
    murex::readWholeFile(path, out, 1 << 24);
    return out;
}

// Parses the file afresh on each call, so the count shows what was saved and nothing of the
// document's in-memory boxes. The tests rely on that gap to tell a save from a change in memory.
int RecordsIn(const std::string& path)
{
    CMsgItemList list;
    ReadBoxRecords(readFile(path), list);
    return static_cast<int>(list.size());
}

// By default an unopened incoming message to bob on HOSTB, the identity ListFixture runs under.
// Only the seconds of the time vary, so `second` alone decides the order by time. The body derives
// from the subject, which lets a test recognise a message by either.
CMsg Message(std::string from, std::string fromHost, std::string subject, int second, int state = 0,
             int incoming = 1)
{
    CMsg m;
    m.m_strFrom = std::move(from);
    m.m_strFromHost = std::move(fromHost);
    m.m_strTo = "bob";
    m.m_strToHost = "HOSTB";
    m.m_strSubject = std::move(subject);
    m.m_strBody = "body of " + m.m_strSubject;
    m.m_time = murex::OleDate::fromParts(2026, 12, 1, 10, 0, second);
    m.m_nKind = MSGKIND_NORMAL;
    m.m_nState = state;
    m.m_nIncoming = incoming;
    return m;
}

// What the list told its widget and the frame.
struct ListRecord {
    // waitDepth goes up on each waitCursor(true) and down on each waitCursor(false), so 0 after a
    // call means every wait cursor was also taken down.
    int resets = 0, searches = 0, waitDepth = 0;
    std::vector<std::pair<ListChange, int>> changes;
    std::map<int, std::string> status;
    std::string title;
    int titleWidth = 0;
    std::function<void(int)> onPause;

    // The lambdas capture this, so the record must stay in place and outlive the logic that holds
    // the hooks. Both users of it declare the record before the list, which makes it the later of
    // the two to be destroyed.
    MsgListHooks Hooks()
    {
        return {.changed =
                    [this](ListChange c, int row) {
                        changes.emplace_back(c, row);
                        // The comparison counts as 1 or 0, so only Reset changes raise the number;
                        // other changes are merely logged in `changes`.
                        resets += c == ListChange::Reset;
                    },
                .status = [this](int pane, const std::string& text) { status[pane] = text; },
                .firstColumnTitle =
                    [this](const std::string& t, int w) {
                        title = t;
                        titleWidth = w;
                    },
                .waitCursor = [this](bool on) { waitDepth += on ? 1 : -1; },
                .showSearch = [this] { ++searches; },
                .pause =
                    [this](int ms) {
                        // No time passes here. A test that sets onPause gets control in the middle
                        // of a list operation and can look at the files at that moment.
                        if (onPause) onPause(ms);
                    }};
    }
};

// One document whose list logic is under test; it has no other view saving its boxes.
struct ListFixture : testing::Test {
    // Declaration order matters: `in` is given the resolver's address, and `list` is built from
    // in's document and record's hooks, so each must exist before the next.
    MapHostResolver resolver;
    Instance in{"bob", "HOSTB", "127.0.0.2", &resolver, 31000, {}};
    ListRecord record;
    MsgListLogic list{*in.doc, record.Hooks()};
    CMurexDoc& doc = *in.doc;

    void SetUp() override { doc.RemoveView(&in.view); }

    // Writes the box file through a temporary list and leaves the document's in-memory box as it
    // was. Messages are stored in the order given, so the last one is the newest entry. A failed
    // ASSERT ends only this helper, not the test that called it.
    void Store(int box, const std::vector<CMsg>& messages)
    {
        CMsgItemList items;
        for (const CMsg& m : messages)
            doc.AddToBox(items, m);
        ASSERT_TRUE(doc.SaveBox(items, doc.BoxFilePath(box)));
    }
    std::vector<std::string> Subjects() const
    {
        std::vector<std::string> out;
        for (const ListRow& r : list.Rows())
            out.push_back(r.subject);
        return out;
    }
};

TEST(ListColumns, WidthsFollowTheClientWidth)
{
    EXPECT_EQ(MsgListLogic::ColumnWidths(500), (std::array<int, 4>{100, 200, 150, 50}));
    // The first three columns take 20, 40 and 30 percent, rounded down: 66, 133 and 99 of 333. The
    // last takes what remains, 333 - 298 = 35, not 10 percent, so the columns add up to the full
    // width.
    EXPECT_EQ(MsgListLogic::ColumnWidths(333), (std::array<int, 4>{66, 133, 99, 35}));
    EXPECT_EQ(MsgListLogic::ColumnWidths(0), (std::array<int, 4>{0, 0, 0, 0}));
}

TEST_F(ListFixture, FillsNewestFirstWithItsTitleAndCount)
{
    Store(BOX_RECEIVED, {Message("alice", "HOSTA", "old", 1), Message("alice", "HOSTA", "new", 2, 1)});
    // Must be stored before the initial update, which reads it: the first title's width is
    // expected to be 140, a fifth of 700.
    doc.Profile().writeInt("Settings", "2_col1", 700);
    list.OnInitialUpdate();
    EXPECT_EQ(Subjects(), (std::vector<std::string>{"new", "old"}));
    EXPECT_EQ(list.Rows()[0].state, murex::cp932("済"));
    EXPECT_TRUE(list.Rows()[1].Unopened());
    EXPECT_EQ(list.Rows()[1].time, "2026/12/01 10:00:01");
    EXPECT_EQ(record.title, murex::cp932("差出人"));
    EXPECT_EQ(record.titleWidth, 140);
    EXPECT_EQ(record.status[1], murex::cp932("ﾃﾞｰﾀは 2 個です"));
    EXPECT_EQ(record.status[2], murex::cp932("bob さんがﾛｸﾞｲﾝ中"));
    EXPECT_EQ(record.waitDepth, 0);
    EXPECT_TRUE(list.IsReady());

    // The current box is switched before the hint is sent. Nothing was stored for the trash, so
    // this also covers a fill without records, where the count still has to be reported as 0.
    doc.m_nCurBox = BOX_TRASH;
    list.OnBoxUpdate(BOX_TRASH);
    EXPECT_TRUE(list.Rows().empty());
    EXPECT_EQ(record.status[1], murex::cp932("ﾃﾞｰﾀは 0 個です"));
    EXPECT_EQ(record.title, murex::cp932("名前"));
}

TEST_F(ListFixture, EachBoxHintSavesRefillsOrAppends)
{
    list.OnInitialUpdate();
    // In the table the units digit of a hint names the box and the tens digit the action: 0x
    // refills, 1x saves and then refills, 2x appends, 3x only saves. Refill and append need the
    // box to be the one shown: 11 refills with box 1 on show, while 12 with box 0 on show saves
    // box 2 and leaves the rows alone.
    struct Case {
        int hint;
        int shown;
        bool saves;   // the in-memory box reaches its file
        bool refill;  // the list is rebuilt from the file
        bool append;  // the box's last entry becomes the top row
    };
    const Case cases[] = {
        {0, 0, false, true, false},   {1, 0, false, false, false}, {11, 1, true, true, false},
        {12, 0, true, false, false},  {20, 0, false, false, true}, {21, 0, false, false, false},
        {33, 3, true, false, false},  {30, 0, true, false, false}, {99, 0, false, false, false},
        {7, 0, false, false, false},  {40, 0, false, false, false},
    };
    for (const Case& c : cases) {
        // Takes the box from the units digit, so 12 gives 2 and 33 gives 3. Hints whose last digit
        // is no box, such as 99 and 7, fall back to box 0 so that there is still a file to check.
        const int box = c.hint % 10 <= 3 ? c.hint % 10 : 0;
        doc.m_nCurBox = c.shown;
        Store(box, {Message("alice", "HOSTA", "on file", 1)});
        doc.LoadBox(*doc.GetBox(box), doc.BoxFilePath(box));
        list.OnBoxUpdate(c.shown);  // show what the file holds
        // Added after the load and the display, so memory holds two messages while the file holds
        // one. Two records on file after the hint therefore prove a save, and one proves there was
        // none.
        doc.AddToBox(*doc.GetBox(box), Message("alice", "HOSTA", "in memory", 2));
        const int resets = record.resets;
        const std::size_t rows = list.Rows().size();
        list.OnBoxUpdate(c.hint);
        EXPECT_EQ(RecordsIn(doc.BoxFilePath(box)), c.saves ? 2 : 1) << c.hint;
        // Hint 99 empties the rows, so the row arithmetic below does not fit it. The next round
        // fills the list again before it sends its own hint.
        if (c.hint == 99) {
            EXPECT_TRUE(list.Rows().empty());
            continue;
        }
        EXPECT_EQ(record.resets - resets, c.refill ? 1 : 0) << c.hint;
        // A refill shows the file, so the order of steps can be seen: hint 11 saves first and ends
        // with 2 rows, while hint 0 rereads the unsaved file and ends with 1.
        const std::size_t expected = c.refill ? (c.saves ? 2 : 1) : c.append ? rows + 1 : rows;
        EXPECT_EQ(list.Rows().size(), expected) << c.hint;
        if (c.append) {
            EXPECT_EQ(list.Rows()[0].subject, "in memory");
        }
        EXPECT_EQ(record.waitDepth, 0) << c.hint;
    }
    list.OnBoxUpdate(5);
    // The counter runs over the whole test, so 1 also shows that no hint in the table opened the
    // search.
    EXPECT_EQ(record.searches, 1);
}

TEST_F(ListFixture, NothingHappensBeforeTheInitialUpdate)
{
    Store(BOX_RECEIVED, {Message("alice", "HOSTA", "a", 1)});
    doc.AddToBox(doc.m_listReceived, Message("alice", "HOSTA", "b", 2));
    list.OnBoxUpdate(10);
    EXPECT_TRUE(list.Rows().empty());
    EXPECT_EQ(RecordsIn(doc.m_strAcceptFile), 1);
}

TEST_F(ListFixture, SortClicksKeepTheirOrderAcrossARefill)
{
    // Chosen so that file order, both time orders and both name orders give five different subject
    // sequences; no expectation below can pass by showing the wrong order.
    Store(BOX_RECEIVED, {Message("carol", "HOSTC", "b", 2), Message("alice", "HOSTA", "c", 1),
                         Message("bert", "HOSTA", "a", 3)});
    list.OnInitialUpdate();
    EXPECT_EQ(Subjects(), (std::vector<std::string>{"a", "c", "b"}));  // file order, newest appended first
    list.ColumnClick(2);  // time: newest first
    EXPECT_EQ(Subjects(), (std::vector<std::string>{"a", "b", "c"}));
    list.ColumnClick(2);  // again: oldest first
    EXPECT_EQ(Subjects(), (std::vector<std::string>{"c", "b", "a"}));
    list.ColumnClick(0);  // name, ascending on the first click
    EXPECT_EQ(Subjects(), (std::vector<std::string>{"c", "a", "b"}));
    list.OnBoxUpdate(BOX_RECEIVED);
    EXPECT_EQ(Subjects(), (std::vector<std::string>{"a", "c", "b"}));  // a refill does not sort
    list.ColumnClick(2);  // the time flag survived: newest first again
    EXPECT_EQ(Subjects(), (std::vector<std::string>{"a", "b", "c"}));
    list.ColumnClick(0);  // the name flag too: descending now
    EXPECT_EQ(Subjects(), (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(ListFixture, DeletingThreeTrashRowsSavesThreeTimes)
{
    Store(BOX_TRASH, {Message("alice", "HOSTA", "a", 1), Message("alice", "HOSTA", "b", 2),
                      Message("alice", "HOSTA", "c", 3), Message("alice", "HOSTA", "d", 4)});
    doc.m_nCurBox = BOX_TRASH;
    list.OnInitialUpdate();
    std::vector<int> onFile;
    // Runs between deletions. Four records become 3, then a pause, 2, then a pause, and 1; the
    // last deletion has no pause after it, so its count is taken once the call has returned.
    record.onPause = [&](int ms) {
        EXPECT_EQ(ms, 100);
        onFile.push_back(RecordsIn(doc.m_strTrashFile));
    };
    // Row numbers refer to the list as it stood at the call, newest first: 0 is d, 1 is c, 2 is b
    // and 3 is a. Removing one row must not shift the meaning of the others, or b would not be the
    // survivor.
    list.OnDeleteMessage({3, 0, 1});  // d, c and a, in any order of selection
    onFile.push_back(RecordsIn(doc.m_strTrashFile));
    EXPECT_EQ(onFile, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(Subjects(), (std::vector<std::string>{"b"}));
    EXPECT_TRUE(in.prompt.texts().empty());  // the trash asks nothing
    EXPECT_TRUE(list.IsReady());
    EXPECT_EQ(record.waitDepth, 0);

    // The received box asks first; Cancel keeps everything.
    Store(BOX_RECEIVED, {Message("alice", "HOSTA", "r", 1)});
    doc.m_nCurBox = BOX_RECEIVED;
    list.OnBoxUpdate(BOX_RECEIVED);
    // No answer is queued for this prompt, and the record stays on file. The second attempt queues
    // Ok beforehand, because the prompt is answered during the call.
    list.OnDeleteMessage({0});
    EXPECT_EQ(in.prompt.texts().size(), 1u);
    EXPECT_EQ(RecordsIn(doc.m_strAcceptFile), 1);
    in.prompt.queue(murex::PromptAnswer::Ok);
    list.OnDeleteMessage({0});
    EXPECT_EQ(RecordsIn(doc.m_strAcceptFile), 0);
}

TEST_F(ListFixture, ContextMenuOffersWhatTheClickAllows)
{
    struct Case {
        bool row, undoReady;
        ListMenuState state;
    };
    // The first flag follows undoReady alone, the third is on in every case, and the other four
    // follow whether a row was clicked.
    const Case cases[] = {
        {false, false, {false, false, true, false, false, false}},
        {false, true, {true, false, true, false, false, false}},
        {true, false, {false, true, true, true, true, true}},
        {true, true, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        doc.m_bUndoReady = c.undoReady;
        EXPECT_EQ(list.ContextMenuState(c.row), c.state) << c.row << c.undoReady;
    }
}

TEST_F(ListFixture, ReplyAddressesThePeersComputerAndStopsOnAMissingRow)
{
    struct Asked : DocView {
        std::vector<CMsgRow> rows;
        void OnSaveShownText(const CMsgRow& row, int code) override
        {
            EXPECT_EQ(code, 0);
            rows.push_back(row);
        }
    } asked;
    doc.AddView(&asked);
    // An outgoing message, so the peer is its recipient: the reply must go to alice on HOSTA, not
    // to the From fields, which name bob himself.
    CMsg sent = Message("bob", "HOSTB", "mine", 1, MSGSTATE_OPENED, 0);
    sent.m_strTo = "alice";
    sent.m_strToHost = "HOSTA";
    Store(BOX_SENT, {sent});
    doc.m_nCurBox = BOX_SENT;
    list.OnInitialUpdate();
    list.OnCommand(ID_LIST_REPLY, 0, {0});
    ASSERT_EQ(asked.rows.size(), 1u);
    EXPECT_EQ(asked.rows[0].m_strName, "alice");
    EXPECT_EQ(asked.rows[0].m_strPeerHost, "HOSTA");

    // The box changed under the row: nothing is asked.
    doc.ClearBox(doc.m_listSent);
    // The row is still listed, but its message is gone from the box, so the count of requests
    // stays at 1.
    list.OnReply(0);
    EXPECT_EQ(asked.rows.size(), 1u);
    doc.RemoveView(&asked);
}

// Showing an unopened received message, by whether its sender is on line, whether the notice
// reaches the sender, and its open state.
TEST(ListReceipt, OnlyASentNoticeMarksARowOpened)
{
    struct Case {
        const char* name;
        bool listed;     // the sender is on the peer list
        bool reachable;  // its computer answers (HOSTA) or not (HOSTC)
        int state;
        bool opened;  // row and file become "済"
    };
    const Case cases[] = {
        {"on line, notice sent", true, true, 0, true},
        {"on line, notice failed", true, false, 0, false},
        {"not on line", false, true, 0, false},
        {"already opened", true, true, 1, true},
    };
    for (const Case& c : cases) {
        DocPair pair;
        Instance& b = *pair.b;
        ListRecord record;
        MsgListLogic list(*b.doc, record.Hooks());
        b.doc->RemoveView(&b.view);
        // As the list view, which hands the document's list commands to its logic.
        struct Seen : DocView {
            explicit Seen(MsgListLogic& l) : list(l) {}
            MsgListLogic& list;
            int mailSeen = 0;
            std::vector<std::string> shown;
            void OnMailSeen(int) override { ++mailSeen; }
            void OnListCommand(const CMsg& msg, int code) override { list.OnListCommand(msg, code); }
            void OnTextView(const std::string& text, int code) override
            {
                // Only texts sent with code 0 are recorded; other codes are ignored.
                if (code == 0) shown.push_back(text);
            }
        } seen{list};
        b.doc->AddView(&seen);
        const std::string host = c.reachable ? "HOSTA" : "HOSTC";
        // The peer is listed under the same host as the message. With HOSTC the sender therefore
        // counts as on line, yet the notice cannot be delivered, which separates a failed notice
        // from one that was not attempted.
        if (c.listed) b.doc->m_listPeers.AddPeer("g", host, "alice", PEER_ACCEPTING);
        CMsg m = Message("alice", host, "hello", 1, c.state);
        CMsgItemList items;
        b.doc->AddToBox(items, m);
        ASSERT_TRUE(b.doc->SaveBox(items, b.doc->m_strAcceptFile));
        // The sender's copy, which the notice marks.
        CMsg copy = m;
        // Placed in the sender's sent box before the row is selected, so that it is there when the
        // notice arrives.
        copy.m_nIncoming = 0;
        pair.a->doc->AddToBox(pair.a->doc->m_listSent, copy);

        list.OnInitialUpdate();
        list.OnRowSelected(0);
        // The notice goes out without holding the list; its outcome marks the row.
        EXPECT_TRUE(murex::test::waitFor([&] { return b.doc->PendingSends() == 0; }, 10000)) << c.name;
        const std::string expected = murex::cp932(c.opened ? "済" : "未");
        EXPECT_EQ(list.Rows()[0].state, expected) << c.name;
        CMsgItemList onFile;
        ReadBoxRecords(readFile(b.doc->m_strAcceptFile), onFile);
        // Must stop the test here, since front() on an empty list is undefined.
        ASSERT_EQ(onFile.size(), 1u);
        EXPECT_EQ(onFile.front().m_nState, c.opened ? 1 : 0) << c.name;
        EXPECT_EQ(seen.shown, std::vector<std::string>{m.m_strBody}) << c.name;  // the body shows in every case
        const bool notice = c.listed && c.reachable && c.state == 0;
        EXPECT_EQ(seen.mailSeen, notice ? 1 : 0) << c.name;
        if (notice) {
            // The receiver having no pending sends does not mean the sender has already marked its
            // copy, so this side needs a wait of its own.
            EXPECT_TRUE(murex::test::waitFor(
                [&] { return pair.a->doc->m_listSent.front().m_nState == MSGSTATE_OPENED; }, 5000))
                << c.name;
        }
        // Holds for all four cases, so a failed notice must also leave the logic idle again.
        EXPECT_TRUE(list.m_bReceiptIdle);
        // `seen` ends with this round, before the pair and its documents, so the document must let
        // go of it first.
        b.doc->RemoveView(&seen);
    }
}

}  // namespace
