// Pictures of the peer-list dialog with a few peers, a chat window with lines and a message window,
// taken under Xvfb with the Japanese font into screenshots/ beside the test program for a person to
// look at; each is checked for texts cut off.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTreeWidget>

#include <filesystem>

#include "core/chat_line.h"
#include "core/murex_doc.h"
#include "fixed_user.h"
#include "platform/cp932.h"
#include "platform/profile.h"
#include "platform/prompt.h"
#include "screen_shots.h"
#include "scripted_prompt.h"
#include "test_env.h"
#include "ui/message/dlg_msg_view.h"
#include "ui/peers/dlg_im.h"
#include "ui/peers/dlg_peer_list.h"

using namespace murex::test;

namespace {

// The parent run hands this mark to RunUnderXvfb and the child run is recognised by it, so one
// test body serves both.
constexpr char kChildMark[] = "MUREX_PEER_WINDOWS_SCREENS_CHILD";

void ShootUnderXvfb()
{
    ExpectScreenChildReady();
    murex::Profile profile(testHome() + "/shots.ini");
    profile.writeInt("Settings", "port", 4100);
    murex::test::ScriptedPrompt prompt;
    FixedUser user(murex::cp932("山田"));
    CMurexDoc doc(DocServices{.profile = &profile, .prompt = &prompt, .startup = &user,
                              .hostName = std::string("PC-YAMADA")});
    std::filesystem::create_directories(doc.m_strUserDir);

    // The refusal is saved before the dialog exists because constructing the dialog reads the
    // refuse file; one made only in memory might not survive that.
    doc.m_listPeers.ToggleRefused(murex::cp932("佐藤 - PC-SATO"));
    doc.m_listPeers.SaveRefused(doc.m_strRefuseFile);
    // Group and user are converted from UTF-8 to CP932, the form the document keeps; host names
    // here are plain ASCII and go in as they are.
    const auto add = [&](const char* group, const char* host, const char* name, int state) {
        doc.m_listPeers.AddPeer(murex::cp932(group), host, murex::cp932(name), state);
    };
    {
        // No broadcast service is given, so the peers are added by hand and the tree has to be
        // rebuilt explicitly before an item can be found.
        CDlgPeerList peers(doc, {.pause = [](int) {}});
        add("営業部", "PC-TANAKA", "田中", PEER_ACCEPTING);
        add("開発部", "PC-SUZUKI", "鈴木", PEER_BUSY);
        add("営業部", "PC-SATO", "佐藤", PEER_ACCEPTING);
        add("開発部", "PC-YAMADA", "山田", PEER_ACCEPTING);
        add("総務部", "PC-TAKAHASHI", "高橋", PEER_ACCEPTING);
        peers.RebuildTree();
        peers.Tree()->setCurrentItem(peers.FindItem(murex::cp932("佐藤 - PC-SATO"), true));
        Shoot(&peers, "peer-list");
    }
    {
        CMsg pair;
        pair.m_strFrom = murex::cp932("田中");
        pair.m_strTo = murex::cp932("山田");
        pair.m_strFromHost = "PC-TANAKA";
        pair.m_strToHost = "PC-YAMADA";
        CDlgIM chat(doc, pair, {});
        // AddLine takes cipher text, so each line is first enciphered with the numbers and chat
        // password of the same document the window was built on.
        const ChatNumbers numbers{doc.m_szKeys[KEY_P], doc.m_szKeys[KEY_Q], doc.m_szKeys[KEY_N]};
        const auto line = [&](const std::string& label, const char* text) {
            std::string cipher;
            EncipherChatLine(doc.m_util.m_cipher, numbers, doc.Keys().chatPass, murex::cp932(text), cipher);
            chat.AddLine(label, cipher);
        };
        line(pair.m_strFrom, "お疲れさまです。今お時間ありますか？");
        line(murex::cp932("　山田"), "はい、大丈夫です。");
        line(pair.m_strFrom, "明日の打ち合わせ、10時からで良いですか？");
        line(murex::cp932("　山田"), "了解しました。会議室Bを予約しておきます。");
        // This line skips the enciphering on purpose, so the picture also shows what the window
        // makes of text that isn't valid cipher.
        chat.AddLine(pair.m_strFrom, "not hex");
        chat.InputLine()->setText(QString::fromUtf8("よろしくお願いします"));
        Shoot(&chat, "chat");
    }
    {
        CMsg m;
        m.m_strFrom = murex::cp932("鈴木");
        m.m_strFromHost = "PC-SUZUKI";
        m.m_strTo = murex::cp932("山田");
        m.m_strToHost = "PC-YAMADA";
        m.m_strSubject = murex::cp932("見積書の件");
        m.m_strBody = murex::cp932("山田さん\r\n\r\n見積書の最新版を共有フォルダに置きました。\r\n"
                                   "金額は先週の打ち合わせの通りです。\r\nご確認をお願いします。\r\n\r\n鈴木");
        m.m_time = murex::OleDate::fromParts(2026, 12, 19, 9, 30, 0);
        CDlgMsgView view(doc, {});
        // The message's own time is fixed, but the current time is passed as well, so two runs
        // don't get identical input.
        view.ShowMessage(m, BOX_RECEIVED, murex::OleDate::now(), 0);
        Shoot(&view, "message-window");
    }
}

}  // namespace

TEST(PeerWindowsScreens, PeerListChatAndMessageWindowUnderXvfb)
{
    if (IsXvfbChild(kChildMark)) return ShootUnderXvfb();
    // The string must match the suite and test name above, so rename both together. The peer-list
    // picture is named in this call; the other two are checked below.
    RunUnderXvfb("PeerWindowsScreens.PeerListChatAndMessageWindowUnderXvfb", kChildMark, "peer-list");
    for (const char* name : {"chat", "message-window"})
        EXPECT_TRUE(QFile::exists(ShotDir() + "/" + name + ".png")) << name;
}
