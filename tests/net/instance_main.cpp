// One instance for the network tests: a document with the main view's logic on a QCoreApplication,
// driven by lines on stdin, answering one line on stdout per command. With --responder it only
// speaks presence (a simulated peer for the scale test).
//
//   instance --user U --host H --home DIR --port BASE [--period S] [--responder]
//            [--listen ADDR] [--peers HOST=ADDR,...] [--presence-to ADDR]
// --listen binds the channels to one address, --peers names computers that presence need not find,
// --presence-to sends the presence datagrams to one address only (for runs on loopback).
// Commands: peers | cycle | send HOST USER SUBJECT | box N | open | undo | prompts | cpu | dir | quit
#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "core/broadcast_socket.h"
#include "core/host_resolver.h"
#include "core/main_view.h"
#include "core/murex_doc.h"
#include "core/presence.h"
#include "core/window_factory.h"
#include "fake_shell.h"
#include "fixed_user.h"
#include "no_windows.h"
#include "platform/profile.h"
#include "scripted_prompt.h"

namespace {

// Holds its own message, so the reference from Msg() stays valid for as long as the display lives,
// whatever becomes of the request.
struct Arrival : ArrivalDisplay {
    explicit Arrival(CMsg m) : msg(std::move(m)) {}
    const CMsg& Msg() const override { return msg; }
    CMsg msg;
};

// Windows without a screen: arrivals are kept, the dialogs do nothing.
struct HeadlessWindows : murex::test::NoWindows {
    std::unique_ptr<ArrivalDisplay> CreateArrival(const ArrivalRequest& request) override
    {
        return std::make_unique<Arrival>(request.msg);
    }
};

// A key takes the next word as its value unless that word starts with "--" or there is none; then
// it is a flag with the value "1". "--port 30070 --responder" gives port = 30070 and responder =
// 1. Words outside such pairs are ignored, and a repeated key keeps its last value.
std::map<std::string, std::string> ParseArgs(int argc, char** argv)
{
    std::map<std::string, std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string key = argv[i];
        if (key.rfind("--", 0) != 0) continue;
        key = key.substr(2);
        if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0)
            args[key] = argv[++i];
        else
            args[key] = "1";
    }
    return args;
}

// The count comes first, then one user@host:state entry for each peer, separated by blanks. An
// empty list gives "0".
std::string PeerText(const PeerList& peers)
{
    std::string out = std::to_string(peers.Peers().size());
    for (const CPeerItem& p : peers.Peers())
        out += " " + p.m_strUser + "@" + p.m_strHost + ":" + std::to_string(p.m_nState);
    return out;
}

// User and system time of the whole process, all threads included: 2 s and 500000 microseconds
// give 2.5.
double CpuSeconds()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
           static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
}

// The flush by endl matters: stdout is a pipe when a test drives the instance, and an unflushed
// line would leave that test waiting.
void Reply(const std::string& line)
{
    std::cout << line << std::endl;
}

// Reads stdin line by line on the event loop and hands each line to run.
template <typename Run> void ServeStdin(QSocketNotifier& notifier, Run run)
{
    QObject::connect(&notifier, &QSocketNotifier::activated, [run] {
        std::string line;
        // One line is read for each wake-up, which suits a driver that waits for the answer before
        // it sends again, as Instance::Ask does. End of input quits the loop, so the process does
        // not outlive a driver that died.
        if (!std::getline(std::cin, line)) {
            QCoreApplication::quit();
            return;
        }
        run(line);
    });
}

// A presence-only peer: hears, answers, lists.
int RunResponder(const std::map<std::string, std::string>& args, int port)
{
    CUtility util;
    PeerList peers;
    // at() throws for a missing key. main has checked host and user and filled in group before it
    // calls this.
    const PresenceFields self{args.at("group"), args.at("host"), args.at("user")};
    // The handler answers through the socket and the socket feeds the handler. The pointer is
    // therefore declared first, captured by reference while still empty, and set before Create
    // lets datagrams arrive.
    std::unique_ptr<CBroadcastSocket> socket;
    PresenceHandler handler(
        peers, util,
        {.ownHost = [&] { return self.host; },
         .ownBusy = [] { return false; },
         .sendAnswer = [&](std::int32_t kind) { socket->SendPresence(util, kind, self); }});
    socket = std::make_unique<CBroadcastSocket>(
        [&](std::int32_t kind, const std::string& text, const QHostAddress& from) {
            handler.OnPresenceDatagram(kind, text, from);
        });
    // Presence has its own port, four above the base: 30004 for a base of 30000.
    if (!socket->Create(port + 4, true)) {
        Reply("failed");
        return 1;
    }
    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    ServeStdin(notifier, [&](const std::string& line) {
        if (line == "peers")
            Reply("peers " + PeerText(peers));
        else if (line == "hello")
            Reply("hello " + std::to_string(socket->SendPresence(util, PRESENCE_HELLO, self)));
        else if (line == "quit")
            QCoreApplication::quit();
        else
            Reply("unknown");
    });
    // The same line that a full instance prints on success, so a driver can wait for either kind
    // in one way.
    Reply("ready 1");
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    auto args = ParseArgs(argc, argv);
    for (const char* key : {"user", "host", "home", "port"})
        if (!args.count(key)) {
            std::cerr << "missing --" << key << "\n";
            return 2;
        }
    if (!args.count("group")) args["group"] = "lab";
    const int port = std::stoi(args["port"]);
    // Branches off before anything is written, so a responder makes no home folder and no profile.
    if (args.count("responder")) return RunResponder(args, port);

    std::filesystem::create_directories(args["home"]);
    murex::Profile profile(args["home"] + "/Murex21.ini");
    // Written before the document is made with this profile. These settings are overwritten at
    // each start, while the rest of the home folder stays, which lets a restarted instance find
    // its boxes again.
    profile.writeInt("Settings", "port", port);
    profile.writeString("Settings", "group", args["group"]);
    profile.writeInt("Settings", "brointkankaku", args.count("period") ? std::stoi(args["period"]) : 120);
    profile.writeInt("Settings", "try", 0);
    murex::test::ScriptedPrompt prompt;
    murex::test::FixedUser startup(args["user"]);
    MapHostResolver resolver;  // unless given, peers are found by their presence datagrams
    std::istringstream peers(args["peers"]);
    for (std::string pair; std::getline(peers, pair, ',');)
        if (const auto eq = pair.find('='); eq != std::string::npos)
            resolver.Add(pair.substr(0, eq), QHostAddress(QString::fromStdString(pair.substr(eq + 1))));
    const QHostAddress listen =
        args.count("listen") ? QHostAddress(QString::fromStdString(args["listen"])) : QHostAddress(QHostAddress::AnyIPv4);
    // The document is handed pointers to the objects above. They are declared before it and so
    // destroyed after it.
    CMurexDoc doc(DocServices{.profile = &profile,
                              .prompt = &prompt,
                              .startup = &startup,
                              .resolver = &resolver,
                              .hostName = args["host"],
                              .listenAddress = listen,
                              .connectTimeoutMs = 2000});
    doc.m_nTry = 0;
    // The path comes from the document, so the folder can only be made once that exists.
    std::filesystem::create_directories(doc.m_strUserDir);
    if (!doc.OnNewDocument()) {
        Reply("failed");
        return 1;
    }
    HeadlessWindows windows;
    murex::test::FakeShell shell;
    shell.visible = false;
    shell.screenWidth = 1024;
    shell.screenHeight = 768;
    shell.onExit = [] { QCoreApplication::quit(); };
    MainViewServices services{.doc = &doc, .windows = &windows, .shell = &shell};
    if (args.count("presence-to")) services.presenceTargets = {QHostAddress(QString::fromStdString(args["presence-to"]))};
    MainView view(services);
    view.OnCreate();
    view.OnInitialUpdate();

    QSocketNotifier notifier(STDIN_FILENO, QSocketNotifier::Read);
    // The lambda refers to main's locals, which stay alive until exec below has returned.
    ServeStdin(notifier, [&](const std::string& line) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "peers") {
            Reply("peers " + PeerText(doc.m_listPeers));
        } else if (command == "cycle") {
            // Measures processor time, so time the cycle spends only waiting does not show in the
            // answer.
            const double before = CpuSeconds();
            view.RunPresenceCycle(200);
            Reply("cycle " + std::to_string(CpuSeconds() - before));
        } else if (command == "send") {
            std::string host, user, subject;
            in >> host >> user >> subject;
            // The recipient goes in through the compose window, since the argument of
            // OnSendComposed carries just subject, body and kind. The three words are split at
            // blanks, so none of them may contain one.
            windows.compose.m_listSend = {{doc.m_strGroup, host, user}};
            const int rc = view.OnSendComposed({.m_strSubject = subject, .m_strBody = "body", .m_nKind = 1});
            Reply("sent " + std::to_string(rc));
        } else if (command == "box") {
            // "box" without a number asks for box 0. A number that has no list is answered with
            // "box 0", just like an empty box.
            int box = 0;
            in >> box;
            const CMsgItemList* list = doc.GetBox(box);
            std::string out = "box " + std::to_string(list ? list->size() : 0);
            if (list)
                for (const CMsgItem& m : *list)
                    out += " " + m.m_strSubject + ":" + std::to_string(m.m_nState) + ":" + m.m_strFrom + ">" +
                           m.m_strTo;
            Reply(out);
        } else if (command == "open") {
            // What the list does when the user opens an unread received message.
            if (doc.m_listReceived.empty()) return Reply("open 0");
            // Takes the first item of the received list, whatever its state. The same copy serves
            // both calls, so the notice concerns the message that was just marked.
            CMsg msg;
            CMurexDoc::ItemToMsg(doc.m_listReceived.front(), msg);
            doc.MarkOpened(doc.m_listReceived, msg);
            Reply("open " + std::to_string(doc.SendOpenedNotice(msg)));
        } else if (command == "undo") {
            Reply("undo " + std::to_string(doc.SendUndoRequest(doc.m_msgLastSent)));
        } else if (command == "prompts") {
            // The texts may contain blanks, so " |" marks where each one starts.
            std::string out = "prompts " + std::to_string(prompt.texts().size());
            for (const std::string& t : prompt.texts())
                out += " |" + t;
            Reply(out);
        } else if (command == "dir") {
            Reply("dir " + doc.m_strUserDir);
        } else if (command == "cpu") {
            Reply("cpu " + std::to_string(CpuSeconds()));
        } else if (command == "quit") {
            // Leaves through the view's own exit; the event loop is then ended by shell.onExit. No
            // line is printed for this command.
            view.OnExitResident();
        } else {
            // A mistyped command is answered too, so the driver does not sit out its timeout.
            Reply("unknown");
        }
    });
    // Printed once stdin is being served, so the driver may send commands right after it. 0 tells
    // that the view has no presence socket; the crash test then moves on to another port range.
    Reply(std::string("ready ") + (view.HasPresenceSocket() ? "1" : "0"));
    return QCoreApplication::exec();
}
