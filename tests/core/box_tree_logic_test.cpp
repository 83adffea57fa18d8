// The box tree's logic against a real document and its list: every pair of boxes is refused with its
// text or moved, and both box files follow.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "core/box_tree_logic.h"
#include "core/msg_list_logic.h"
#include "doc_pair.h"
#include "platform/atomic_file.h"
#include "platform/cp932.h"

namespace {

using murex::test::Instance;

// Reads the box file itself, not the document's lists, so a check on the result covers what was
// saved.
std::vector<std::string> SubjectsOnFile(const std::string& path)
{
    std::string bytes;
    murex::readWholeFile(path, bytes, 1 << 24);
    CMsgItemList list;
    ReadBoxRecords(bytes, list);
    std::vector<std::string> out;
    for (const CMsgItem& item : list)
        out.push_back(item.m_strSubject);
    return out;
}

// Joins one document to a list and a tree that work on it together: a drag begun in the list
// reaches the tree through the document, since the tree is given nothing else. Members are built
// in this order and destroyed in reverse, so resolver must precede in, whose constructor takes its
// address, and list must precede listView.
struct TreeFixture : testing::Test {
    MapHostResolver resolver;
    Instance in{"bob", "HOSTB", "127.0.0.2", &resolver, 31100, {}};
    CMurexDoc& doc = *in.doc;
    struct Texts : DocView {
        std::vector<int> boxCodes;
        int cleared = 0;
        // Adds 1 just for an empty text with code 0, the form in which a selection clears the
        // text.
        void OnTextView(const std::string& text, int code) override { cleared += code == 0 && text.empty(); }
        void OnBoxUpdate(int code) override { boxCodes.push_back(code); }
    } texts;
    MsgListLogic list{doc, {.pause = [](int) {}}};
    // Passes the document's box updates on to the list logic, so its rows follow the box that the
    // tree selects.
    struct ListView : DocView {
        explicit ListView(MsgListLogic& l) : logic(l) {}
        void OnBoxUpdate(int hint) override { logic.OnBoxUpdate(hint); }
        MsgListLogic& logic;
    } listView{list};
    BoxTreeLogic tree{doc};

    void SetUp() override
    {
        doc.RemoveView(&in.view);
        doc.AddView(&texts);
        doc.AddView(&listView);
        list.OnInitialUpdate();
    }
    void TearDown() override
    {
        // texts and listView are destroyed before the document, so they must be taken out while
        // they still exist.
        doc.RemoveView(&texts);
        doc.RemoveView(&listView);
    }
    // One message in box from, shown in the list and dragged.
    void DragOneFrom(int from, const std::string& subject)
    {
        CMsg m;
        m.m_strFrom = "alice";
        m.m_strTo = "bob";
        m.m_strSubject = subject;
        m.m_time = murex::OleDate::fromParts(2026, 12, 1, 9, 0, 0);
        m.m_nIncoming = from == BOX_SENT ? 0 : 1;
        doc.AddToBox(*doc.GetBox(from), m);
        // The file must hold the message too, because the tests judge a move by the files.
        ASSERT_TRUE(doc.SaveBox(*doc.GetBox(from), doc.BoxFilePath(from)));
        tree.OnSelect(CMurexDoc::BoxName(from));
        // A failed ASSERT leaves this helper only, not the calling test.
        ASSERT_EQ(list.Rows().size(), doc.GetBox(from)->size());
        // Row 0 has to be the message just added, as the callers look for its subject afterwards.
        list.BeginDrag({0}, 0);
    }
};

TEST_F(TreeFixture, SelectingABoxShowsItAndClearsTheText)
{
    tree.OnSelect(murex::cp932("全体"));
    EXPECT_EQ(doc.m_nCurBox, BOX_NONE);
    EXPECT_EQ(texts.boxCodes.back(), BOX_NONE);
    EXPECT_EQ(texts.cleared, 1);
    tree.OnSelect(murex::cp932("ゴミ箱"));
    EXPECT_EQ(doc.m_nCurBox, BOX_TRASH);
    EXPECT_EQ(texts.boxCodes.back(), BOX_TRASH);
    // The box on show is no target for its own rows, and 全体 is no box at all.
    EXPECT_FALSE(tree.IsDropTarget(murex::cp932("ゴミ箱")));
    EXPECT_FALSE(tree.IsDropTarget(murex::cp932("全体")));
    EXPECT_TRUE(tree.IsDropTarget(murex::cp932("受信箱")));
}

TEST_F(TreeFixture, EveryMoveBetweenBoxesIsRefusedWithItsTextOrDone)
{
    const char* toDrafts = "送信箱や受信箱から書きかけ箱には移動できません。";
    const char* between = "送信箱と受信箱で移動はできません。";
    const char* fromDrafts = "書きかけ箱から送信箱や受信箱には移動はできません。";
    struct Case {
        int from, to;
        const char* refusal;  // null: moved
    };
    // The 4 boxes give 4 * 3 = 12 ordered pairs. Box 2 is the trash, which takes from and gives to
    // each of the others; a move between any two of boxes 0, 1 and 3 is refused.
    const Case cases[] = {
        {0, 1, between},    {0, 2, nullptr}, {0, 3, toDrafts},   {1, 0, between},
        {1, 2, nullptr},    {1, 3, toDrafts}, {2, 0, nullptr},   {2, 1, nullptr},
        {2, 3, nullptr},    {3, 0, fromDrafts}, {3, 1, fromDrafts}, {3, 2, nullptr},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Messages from earlier rounds stay in the boxes, so each round needs a subject of its
        // own.
        const std::string subject = "m" + std::to_string(n++);
        DragOneFrom(c.from, subject);
        in.prompt.clear();
        // Taken after the drag is set up, because selecting the source box clears the text as
        // well.
        const int cleared = texts.cleared;
        const bool moved = tree.OnDrop(CMurexDoc::BoxName(c.to));
        EXPECT_EQ(moved, c.refusal == nullptr) << c.from << c.to;
        EXPECT_TRUE(doc.m_listDragRows.empty());
        const auto inFrom = SubjectsOnFile(doc.BoxFilePath(c.from));
        const auto inTo = SubjectsOnFile(doc.BoxFilePath(c.to));
        const bool inSource = std::find(inFrom.begin(), inFrom.end(), subject) != inFrom.end();
        const bool inTarget = std::find(inTo.begin(), inTo.end(), subject) != inTo.end();
        if (c.refusal) {
            EXPECT_EQ(in.prompt.texts(), std::vector<std::string>{murex::cp932(c.refusal)}) << c.from << c.to;
            EXPECT_TRUE(inSource && !inTarget) << c.from << c.to;
            EXPECT_EQ(texts.cleared, cleared);
        } else {
            EXPECT_TRUE(in.prompt.texts().empty()) << c.from << c.to;
            EXPECT_TRUE(!inSource && inTarget) << c.from << c.to;
            EXPECT_EQ(texts.cleared, cleared + 1);
            // The list shows the source box as its file now holds it.
            for (const ListRow& r : list.Rows())
                EXPECT_NE(r.subject, subject);
        }
    }
}

TEST_F(TreeFixture, ADropBesideTheBoxesOrACancelMovesNothing)
{
    DragOneFrom(BOX_RECEIVED, "stays");
    EXPECT_FALSE(tree.OnDrop(std::nullopt));
    EXPECT_TRUE(doc.m_listDragRows.empty());
    // A drop that moves nothing still ends the drag, so each attempt starts a new one.
    list.BeginDrag({0}, 0);
    EXPECT_FALSE(tree.OnDrop(murex::cp932("全体")));
    list.BeginDrag({0}, 0);
    EXPECT_FALSE(tree.OnDrop(murex::cp932("受信箱")));
    list.BeginDrag({0}, 0);
    tree.OnCancel();
    EXPECT_TRUE(doc.m_listDragRows.empty());
    EXPECT_EQ(SubjectsOnFile(doc.m_strAcceptFile), std::vector<std::string>{"stays"});
    EXPECT_TRUE(in.prompt.texts().empty());

    // After the cancel a new drag of another row moves only that row.
    DragOneFrom(BOX_RECEIVED, "goes");  // the newest: row 0
    EXPECT_TRUE(tree.OnDrop(murex::cp932("ゴミ箱")));
    EXPECT_EQ(SubjectsOnFile(doc.m_strAcceptFile), std::vector<std::string>{"stays"});
    EXPECT_EQ(SubjectsOnFile(doc.m_strTrashFile), std::vector<std::string>{"goes"});
}

TEST_F(TreeFixture, NoRowMovesIntoABoxWhoseFileCouldNotBeRead)
{
    // mkfifo fails on a path that exists, hence the removal; a pipe in place of the file is what
    // LoadBox cannot read.
    std::filesystem::remove(doc.m_strTrashFile);  // made empty at the start
    ASSERT_EQ(::mkfifo(doc.m_strTrashFile.c_str(), 0600), 0);
    // Loading again lets the document find out that this box cannot be read.
    doc.LoadBox(doc.m_listTrash, doc.m_strTrashFile);
    DragOneFrom(BOX_RECEIVED, "kept");
    in.prompt.clear();
    EXPECT_FALSE(tree.OnDrop(murex::cp932("ゴミ箱")));
    EXPECT_EQ(in.prompt.texts().size(), 1u);
    EXPECT_EQ(SubjectsOnFile(doc.m_strAcceptFile), std::vector<std::string>{"kept"});
    // Still a pipe: no box file was put in its place.
    EXPECT_TRUE(std::filesystem::is_fifo(doc.m_strTrashFile));
    EXPECT_TRUE(doc.m_listDragRows.empty());
}

}  // namespace
