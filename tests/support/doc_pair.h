// Two documents in one process, on 127.0.0.1 and 127.0.0.2 with the same ports, that know each
// other's computer names through a fixed map; their views record what they were told, and a
// screenless main view answers their undo requests.
#pragma once

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/host_resolver.h"
#include "core/main_view.h"
#include "core/msg_codes.h"
#include "core/murex_doc.h"
#include "core/startup_dialogs.h"
#include "fake_cipher_jobs.h"
#include "fake_shell.h"
#include "fake_sound.h"
#include "fixed_user.h"
#include "no_windows.h"
#include "platform/profile.h"
#include "scripted_prompt.h"
#include "test_env.h"
#include "wait_for.h"

namespace murex::test {

// Records notifications, and has the main view answer undo requests. It saves nothing: the document
// writes its box files itself.
class RecordingView : public DocView {
public:
    explicit RecordingView(std::unique_ptr<MainView>& mainView) : mainView_(mainView) {}
    std::vector<int> boxCodes, listCodes;
    std::vector<CMsg> arrived, chatLines, retracted;
    std::vector<std::pair<std::string, int>> textViews;

    void OnBoxUpdate(int code) override { boxCodes.push_back(code); }
    void OnMsgArrived(const CMsg& msg, int) override { arrived.push_back(msg); }
    void OnChatLine(const CMsg& msg, int) override { chatLines.push_back(msg); }
    void OnListCommand(const CMsg&, int code) override { listCodes.push_back(code); }
    void OnTextView(const std::string& text, int code) override { textViews.emplace_back(text, code); }
    void OnMsgRetract(const CMsg& msg, int kind) override
    {
        retracted.push_back(msg);
        if (mainView_) mainView_->OnMsgRetract(msg, kind);
    }

private:
    std::unique_ptr<MainView>& mainView_;
};

struct Instance {
    std::string user, host;
    QHostAddress address;
    murex::Profile profile;
    murex::test::ScriptedPrompt prompt;
    FixedUser startup;
    CountingSound sound;
    murex::test::NoWindows windows;
    murex::test::FakeShell shell;
    murex::test::FakeCipherRunner cipherRunner;  // running: a cipher job runs
    murex::test::FakeCipherWindows cipherWindows;
    RecordingView view{mainView};
    std::unique_ptr<CMurexDoc> doc;
    // The main view behind the recording view; it hears nothing else, and ends before the document.
    std::unique_ptr<MainView> mainView;

    // gui, when given, serves the document's toolbox the screen, the desktop and painting.
    Instance(std::string u, std::string h, const char* addr, HostResolver* resolver, int base,
             ChannelLimits limits, const UtilityGui* gui = nullptr)
        : user(u), host(h), address(QString(addr)),
          profile(testHome() + "/" + u + std::to_string(base) + ".ini"), startup(u)
    {
        profile.writeInt("Settings", "port", base);
        DocServices services{.profile = &profile,
                             .prompt = &prompt,
                             .startup = &startup,
                             .sound = &sound,
                             .resolver = resolver,
                             .gui = gui,
                             .hostName = host,
                             .listenAddress = address,
                             .connectTimeoutMs = 2000,
                             .channelLimits = limits};
        doc = std::make_unique<CMurexDoc>(services);
        // Every instance starts with empty boxes, also the second of a name in one test.
        std::filesystem::remove_all(doc->m_strUserDir);
        std::filesystem::create_directories(doc->m_strUserDir);
        doc->m_nTry = 0;
        doc->AddView(&view);
        MainViewServices viewServices{.doc = doc.get(), .windows = &windows, .shell = &shell};
        viewServices.pause = [](int) {};
        viewServices.cipher = &cipherRunner;
        viewServices.cipherWindows = &cipherWindows;
        mainView = std::make_unique<MainView>(viewServices);
        doc->RemoveView(mainView.get());
    }

    // Ends the document as if its instance quit (its main view first).
    void EndDocument()
    {
        mainView.reset();
        doc.reset();
    }
};

// Picks a free port range and starts both documents on it. Both use the fixed map below, or the
// resolver given.
struct DocPair {
    MapHostResolver resolver;
    std::unique_ptr<Instance> a, b;
    int base = 0;

    explicit DocPair(ChannelLimits limits = {}, HostResolver* shared = nullptr, const UtilityGui* gui = nullptr)
    {
        HostResolver* names = shared ? shared : &resolver;
        resolver.Add("HOSTA", QHostAddress("127.0.0.1"));
        resolver.Add("HOSTB", QHostAddress("127.0.0.2"));
        resolver.Add("HOSTC", QHostAddress("127.0.0.3"));
        std::mt19937 random(std::random_device{}());
        for (int attempt = 0; attempt < 50; ++attempt) {
            base = 20000 + static_cast<int>(random() % 4000) * 10;
            a = std::make_unique<Instance>("alice", "HOSTA", "127.0.0.1", names, base, limits, gui);
            b = std::make_unique<Instance>("bob", "HOSTB", "127.0.0.2", names, base, limits, gui);
            if (a->doc->OnNewDocument() && b->doc->OnNewDocument()) return;
        }
        throw std::runtime_error("no free ports");
    }

    // A new message from one instance to the other, as the main view sends it.
    static CMsg Message(const Instance& from, const Instance& to, std::string subject)
    {
        CMsg m;
        m.m_strFrom = from.user;
        m.m_strTo = to.user;
        m.m_strFromHost = from.host;
        m.m_strToHost = to.host;
        m.m_time = murex::OleDate::now();
        m.m_strSubject = std::move(subject);
        m.m_strBody = "line 1\r\nline 2";
        m.m_nKind = MSGKIND_NORMAL;
        m.m_nIncoming = 1;
        return m;
    }

    static bool Send(Instance& from, const CMsg& msg)
    {
        std::string address;
        if (!from.doc->ResolveHost(msg.m_strToHost, address) || !from.doc->ConnectMsgChannel(address))
            return false;
        const bool sent = from.doc->SendOnMsgChannel(msg);
        from.doc->CloseMsgChannel();
        return sent;
    }
};

}  // namespace murex::test
