// The menu commands the document carries out: what each asks, what it notifies, what it changes.
#include "core/doc_commands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "doc_pair.h"
#include "platform/cp932.h"

namespace {

using murex::test::Instance;
using murex::PromptAnswer;

// Writes down every notification it hears, in order.
struct CommandLog : DocView {
    void OnBoxUpdate(int code) override { calls.push_back("box " + std::to_string(code)); }
    void OnCompose(int kind, const std::string& subject) override
    {
        calls.push_back("compose " + std::to_string(kind) + " '" + subject + "'");
    }
    void OnComposeFromRow(const CMsgRow& row, int code) override
    {
        // Written as code, name@host and quoted subject, so an empty subject still shows as ''.
        calls.push_back("row " + std::to_string(code) + " " + row.m_strName + "@" + row.m_strPeerHost + " '" +
                        row.m_strSubject + "'");
    }
    void OnPeerList(int code) override { calls.push_back("peers " + std::to_string(code)); }
    void OnViewCommand(int code) override { calls.push_back("view " + std::to_string(code)); }
    std::vector<std::string> calls;
};

// Runs a table of commands, giving a new document to each row so that no setting, trash or undo
// state carries over. A row fixes the questions asked, the notifications heard before OnCommand
// returns, and those that come only later.
TEST(DocCommands, EachCommandAsksNotifiesAndChanges)
{
    using Check = std::function<void(Instance&)>;
    const Check none = [](Instance&) {};
    const char* const undoQuestion = "禁断のﾈｯﾄﾜｰｸｱﾝﾄﾞｩを使いますか？";
    const char* const trashQuestion = "ｺﾞﾐ箱を空にします。よろしいですか？";
    struct Case {
        const char* name;
        int command;
        std::vector<PromptAnswer> answers;
        std::vector<std::string> asked;  // UTF-8
        std::vector<std::string> calls;  // at once
        // Kept apart from calls because a posted command must not have notified by the time
        // OnCommand returns; for exit, calls is empty and "view 1" stands here.
        std::vector<std::string> later;  // after the event loop has run
        Check check;
    };
    const Case cases[] = {
        {"undo cancelled", ID_EDIT_UNDO, {PromptAnswer::Cancel}, {undoQuestion}, {}, {},
         [](Instance& in) { EXPECT_TRUE(in.doc->OnUpdateNetworkUndo()); }},
        {"undo confirmed, recipient not on line", ID_EDIT_UNDO, {PromptAnswer::Ok},
         {undoQuestion, "bob さんのﾊﾟｿｺﾝが見つかりません"}, {}, {},
         [](Instance& in) { EXPECT_FALSE(in.doc->OnUpdateNetworkUndo()); }},
        {"trash kept after No", ID_FILE_EMPTY_TRASH, {PromptAnswer::No}, {trashQuestion}, {}, {},
         [](Instance& in) { EXPECT_EQ(in.doc->m_listTrash.size(), 1u); }},
        {"trash emptied after Yes", ID_FILE_EMPTY_TRASH, {PromptAnswer::Yes}, {trashQuestion}, {"box 12"}, {},
         [](Instance& in) { EXPECT_TRUE(in.doc->m_listTrash.empty()); }},
        {"no special: 0 becomes 1", ID_MODE_NO_SPECIAL, {}, {}, {}, {},
         [](Instance& in) {
             // The fallback of -1 keeps a missing entry from passing for a stored value.
             EXPECT_EQ(in.profile.readInt("Settings", "alicetokusyu", -1), 1);
             EXPECT_TRUE(in.doc->OnUpdateNoSpecial());
         }},
        {"exit is posted", ID_FILE_EXIT_RESIDENT, {}, {}, {}, {"view 1"}, none},
        {"memo to oneself", ID_DESKTOP_PASTE_MEMO, {}, {}, {"row 1 alice@HOSTA ''"}, {}, none},
        {"find", ID_EDIT_FIND_MESSAGE, {}, {}, {"box 5"}, {}, none},
        {"peer list", ID_VIEW_INFO_LIST, {}, {}, {"peers 0"}, {}, none},
        {"busy", ID_MODE_BUSY, {}, {}, {"view 5"}, {}, none},
        {"phrase buttons", ID_SETTINGS_PHRASE_BUTTONS, {}, {}, {"view 3"}, {}, none},
        {"system settings", ID_SETTINGS_SYSTEM, {}, {}, {"view 2"}, {}, none},
        {"new message", ID_MESSAGE_NEW, {}, {}, {"compose 1 ''"}, {}, none},
        {"plain message", ID_MESSAGE_PLAIN, {}, {}, {"compose 0 ''"}, {}, none},
        {"normal message", ID_MESSAGE_NORMAL, {}, {}, {"compose 1 ''"}, {}, none},
        {"memo message", ID_MESSAGE_MEMO, {}, {}, {"compose 2 ''"}, {}, none},
        {"UFO", ID_MESSAGE_UFO, {}, {}, {"compose 3 ''"}, {}, none},
        {"building", ID_MESSAGE_BUILDING, {}, {}, {"compose 4 ''"}, {}, none},
        {"snow", ID_MESSAGE_SNOW, {}, {}, {"compose 5 ''"}, {}, none},
        {"diamond dust", ID_MESSAGE_DIAMOND_DUST, {}, {}, {"compose 6 ''"}, {}, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapHostResolver resolver;
        Instance in{"alice", "HOSTA", "127.0.0.1", &resolver, 30000, {}};
        // The log takes the place of the instance's own view, so that it alone hears and answers
        // the document.
        in.doc->RemoveView(&in.view);
        CommandLog log;
        in.doc->AddView(&log);
        // Undo needs a ready flag and a last message. The resolver is given no address for HOSTB,
        // so a confirmed undo ends with the "not found" text and the flag off, while a cancelled
        // one leaves the flag on.
        in.doc->m_bUndoReady = true;
        in.doc->m_msgLastSent.m_strTo = "bob";
        in.doc->m_msgLastSent.m_strToHost = "HOSTB";
        // One message lies in the trash, so that emptying and keeping it give different sizes, 0
        // and 1.
        in.doc->AddToBox(in.doc->m_listTrash, murex::test::DocPair::Message(in, in, "thrown away"));
        // The answers are queued beforehand because the questions come up while OnCommand is still
        // running.
        for (PromptAnswer a : c.answers)
            in.prompt.queue(a);

        EXPECT_TRUE(in.doc->OnCommand(c.command));
        std::vector<std::string> asked;
        // The prompt records its texts in CP932, while the table is written in UTF-8.
        for (const std::string& text : c.asked)
            asked.push_back(murex::cp932(text));
        EXPECT_EQ(in.prompt.texts(), asked);
        // Compared before any waiting, so a posted notification that came at once would fail here.
        EXPECT_EQ(log.calls, c.calls);
        c.check(in);
        if (!c.later.empty()) {
            std::vector<std::string> all = c.calls;
            all.insert(all.end(), c.later.begin(), c.later.end());
            // Waits for the number of entries only, up to 2000 ms; the comparison after it checks
            // their content and order.
            EXPECT_TRUE(murex::test::waitFor([&] { return log.calls.size() == all.size(); }, 2000));
            EXPECT_EQ(log.calls, all);
        }
        // The log is declared after the instance and so destroyed before it; without this the
        // document would keep a pointer to a dead view.
        in.doc->RemoveView(&log);
    }
}

TEST(DocCommands, NoSpecialTurnsAnyOtherValueOffAndAMemoNeedsTheComputerName)
{
    MapHostResolver resolver;
    Instance in{"alice", "HOSTA", "127.0.0.1", &resolver, 30000, {}};
    CommandLog log;
    in.doc->AddView(&log);
    // Turning the mode is not a plain 0 and 1 swap: 0 becomes 1, and 5 becomes 0, not 1.
    in.profile.writeInt("Settings", "alicetokusyu", 5);
    in.doc->OnCommand(ID_MODE_NO_SPECIAL);
    EXPECT_EQ(in.profile.readInt("Settings", "alicetokusyu", -1), 0);
    EXPECT_FALSE(in.doc->OnUpdateNoSpecial());
    // A memo to oneself is addressed with the own computer name, so without one no compose window
    // is asked for.
    in.doc->m_strHost.clear();
    in.doc->OnCommand(ID_DESKTOP_PASTE_MEMO);
    EXPECT_TRUE(log.calls.empty());
    // An id the document does not carry out is reported by false, which leaves it to the caller.
    EXPECT_FALSE(in.doc->OnCommand(12345));
    in.doc->RemoveView(&log);
}

}  // namespace
