// Feeds arbitrary byte streams through a real channel connection (loopback) into a document: the
// first byte picks the channel, the rest is what the peer sends before it closes. The document must
// survive, close the connection, and store nothing that breaks its rules.
#include <QCoreApplication>
#include <QTcpSocket>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "core/host_resolver.h"
#include "core/msg_codes.h"
#include "core/murex_doc.h"
#include "core/startup_dialogs.h"
#include "doc_access.h"
#include "fixed_user.h"
#include "platform/profile.h"
#include "scripted_prompt.h"
#include "wait_for.h"

namespace {

// Holds one document and the services it is given by pointer. The document is declared last and
// the destructor resets it first, so it is gone before its services and its directory.
struct World {
    std::string home;
    std::unique_ptr<QCoreApplication> app;
    std::unique_ptr<murex::Profile> profile;
    murex::test::ScriptedPrompt prompt;
    murex::test::FixedUser startup{"bob"};
    MapHostResolver resolver;
    std::unique_ptr<CMurexDoc> doc;

    World()
    {
        // QCoreApplication keeps referring to argc and argv after its constructor returns, so they
        // have to be static.
        static int argc = 1;
        static char name[] = "fuzz_core_channel";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        home = std::filesystem::temp_directory_path() / ("murex-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(home);
        setenv("MUREX21_HOME", home.c_str(), 1);
        resolver.Add("HOSTA", QHostAddress("127.0.0.1"));
        std::mt19937 random(std::random_device{}());
        // Each attempt picks a base port from 30000 to 59990 in steps of 10 and a profile file
        // named after it; a draw of 1234 gives 42340. A document that does not open is reset
        // before the next attempt replaces the profile it points to.
        for (int attempt = 0; attempt < 50 && !doc; ++attempt) {
            const int base = 30000 + static_cast<int>(random() % 3000) * 10;
            profile = std::make_unique<murex::Profile>(home + "/p" + std::to_string(base) + ".ini");
            profile->writeInt("Settings", "port", base);
            DocServices services{.profile = profile.get(),
                                 .prompt = &prompt,
                                 .startup = &startup,
                                 .resolver = &resolver,
                                 .hostName = "HOSTB",
                                 .listenAddress = QHostAddress("127.0.0.1"),
                                 .connectTimeoutMs = 200};
            services.channelLimits.idleMs = 500;
            services.channelLimits.record.maxText = 4096;
            services.channelLimits.record.maxRecord = 16384;
            doc = std::make_unique<CMurexDoc>(services);
            doc->m_nTry = 0;
            if (!doc->OnNewDocument()) doc.reset();
        }
        if (!doc) std::abort();
        std::filesystem::create_directories(doc->m_strUserDir);
    }

    ~World()
    {
        doc.reset();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The world is built on the first call and serves all later inputs, so each run has to empty
    // what it filled: the received list and the prompts are cleared at the end.
    static World world;
    if (size == 0) return 0;
    CMurexDoc& doc = *world.doc;
    const int channel = data[0] % kChannelCount;
    ChannelListener& listener = *murex::test::DocAccess::Listener(doc, channel);
    // Taken before connecting, because openConnections() is also 0 before the listener has noticed
    // the new socket. Only a higher accepted count shows that this connection was taken and then
    // closed.
    const int accepted = listener.acceptedConnections();
    QTcpSocket socket;
    socket.bind(QHostAddress("127.0.0.1"), 0);
    socket.connectToHost(QHostAddress("127.0.0.1"), static_cast<quint16>(doc.ChannelPort(channel)));
    if (!socket.waitForConnected(1000)) std::abort();
    // An input of one byte sends nothing, which tests a peer that connects and closes at once.
    socket.write(reinterpret_cast<const char*>(data + 1), static_cast<qint64>(size - 1));
    socket.waitForBytesWritten(1000);
    socket.disconnectFromHost();
    const auto handled = [&] {
        return listener.acceptedConnections() > accepted && listener.openConnections() == 0;
    };
    if (!murex::test::waitFor(handled, 5000)) std::abort();  // a closed peer must be let go
    // Whatever the peer sent, a stored item has to be unopened and marked as incoming.
    for (const CMsgItem& item : doc.m_listReceived)
        if (item.m_nState != MSGSTATE_UNOPENED || item.m_nIncoming != 1) std::abort();
    if (!doc.m_listSent.empty()) std::abort();  // nothing was sent, so no reply may be filed
    doc.ClearBox(doc.m_listReceived);
    world.prompt.clear();
    return 0;
}
