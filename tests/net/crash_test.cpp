// An instance killed in the middle of a burst of arrivals, on loopback: every message it answered
// with 6000 is in its received box after a restart, and no temporary file of a save is left.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "core/msg.h"
#include "core/msg_codes.h"
#include "net_lab.h"

namespace {

constexpr std::uint32_t kSenderIp = 0x7F000001;  // 127.0.0.1, "HOSTA"
constexpr std::uint32_t kInstanceIp = 0x7F000002;

// Takes the address and port in host byte order. Port 0 in a bind lets the system choose a free
// one.
sockaddr_in At(std::uint32_t ip, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(ip);
    a.sin_port = htons(static_cast<std::uint16_t>(port));
    return a;
}

// The sender's reply channel: collects the subjects of the 6000 replies.
class ReplyCollector {
public:
    // The thread starts only after listen has succeeded, so after false there is none to join. A
    // socket that could not be bound stays in fd_ until the destructor closes it.
    bool Listen(int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Lets the port be bound again while old connections on it linger in TIME_WAIT.
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        const sockaddr_in a = At(kSenderIp, port);
        if (::bind(fd_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0 || ::listen(fd_, 128) != 0)
            return false;
        thread_ = std::thread([this] { Run(); });
        return true;
    }
    // An idle Run sees the flag within one poll of 50 ms; one that is reading a connection
    // finishes that first. The socket is closed after the join because Run uses it until then.
    ~ReplyCollector()
    {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (fd_ >= 0) ::close(fd_);
    }
    std::set<std::string> Accepted() const
    {
        std::lock_guard lock(mutex_);
        return accepted_;
    }
    std::size_t Count() const
    {
        std::lock_guard lock(mutex_);
        return accepted_.size();
    }

private:
    // Serves one connection at a time: it reads until the peer closes, an error occurs or 5 s pass
    // without data, and only then parses what came.
    void Run()
    {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            const timeval patience{5, 0};
            ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
            std::string bytes;
            char buffer[4096];
            for (ssize_t n; (n = ::recv(c, buffer, sizeof buffer, 0)) > 0;)
                bytes.append(buffer, static_cast<std::size_t>(n));
            ::close(c);
            CMsg msg;
            // A connection may carry several records. Each good one is cut off the front by its
            // consumed length; any other state ends the loop, and the remaining bytes are dropped.
            for (MsgReadResult r; (r = ReadMsgRecord(bytes, msg)).state == murex::Archive::State::Ok;) {
                bytes.erase(0, r.consumed);
                std::lock_guard lock(mutex_);
                if (msg.m_nResult == MSGRES_ACCEPTED) accepted_.insert(msg.m_strSubject);
            }
        }
    }

    int fd_ = -1;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    // Guards accepted_, which Run fills while the test thread polls Count.
    mutable std::mutex mutex_;
    std::set<std::string> accepted_;
};

// One message per connection, each after the instance has let the one before go, until stopped or the
// instance is gone.
void SendMessages(int port, std::atomic<bool>& stop)
{
    for (int i = 0; !stop; ++i) {
        CMsg m;
        m.m_strFrom = "alice";
        m.m_strTo = "bob";
        m.m_strFromHost = "HOSTA";
        m.m_strToHost = "HOSTB";
        // The subject identifies a message through the whole test, from the reply to the box
        // listing. It must hold no blank and no colon, since the listing is split at both.
        m.m_strSubject = "m" + std::to_string(i);
        m.m_strBody = std::string(300, 'b');
        m.m_nKind = MSGKIND_NONE;
        m.m_nIncoming = 1;
        m.m_time = murex::OleDate(46000.5);
        const std::string bytes = WriteMsgRecord(m);
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in local = At(kSenderIp, 0), remote = At(kInstanceIp, port);
        ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local);
        // The whole record must have been taken by the kernel. MSG_NOSIGNAL turns a write to a
        // connection closed by the kill into an error, where SIGPIPE would end the test process.
        const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&remote), sizeof remote) == 0 &&
                        ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
        const timeval patience{5, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
        ::shutdown(fd, SHUT_WR);
        // Waits until the instance closes its side or 5 s pass without a byte. What arrives is
        // thrown away, as the replies come in at the collector.
        char sink;
        while (ok && ::recv(fd, &sink, 1, 0) > 0) {
        }
        ::close(fd);
        // Once the instance is dead, connect fails quickly; the pause keeps the loop from spinning
        // until stop is set.
        if (!ok) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::vector<std::string> Temporaries(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            found.push_back(entry.path().filename());
    return found;
}

TEST(Crash, EveryAnsweredMessageSurvivesAKill)
{
    constexpr std::size_t kAnswered = 150;
    std::mt19937 random(std::random_device{}());
    // Other tests pick their ports at random too: try a few ranges until one is free for both sides.
    int base = 0;
    std::unique_ptr<ReplyCollector> replies;
    std::unique_ptr<netlab::Instance> first;
    std::vector<std::string> args;
    for (int attempt = 0; attempt < 10 && !first; ++attempt) {
        // Bases run from 30000 to 49990 in steps of 10, so two different ones do not share ports.
        // A draw of 7 gives base 30070, with the collector on 30072.
        base = 30000 + static_cast<int>(random() % 2000) * 10;
        replies = std::make_unique<ReplyCollector>();
        if (!replies->Listen(base + 2)) continue;
        args = {"--user", "bob", "--host", "HOSTB", "--home", murex::test::testHome() + "/bob", "--port",
                std::to_string(base), "--listen", "127.0.0.2", "--peers", "HOSTA=127.0.0.1", "--presence-to",
                "127.0.0.2"};
        first = std::make_unique<netlab::Instance>("", args, murex::test::testHome() + "/env");
        // "ready 0" means the instance runs without its presence socket, and an empty line that it
        // did not answer in time. Either way it is ended and the next range is tried.
        if (first->ReadLine(20000) != "ready 1") first.reset();
    }
    ASSERT_TRUE(first) << "no free port range";
    std::string folder;
    {
        netlab::Instance& bob = *first;
        // Cuts off the leading "dir ", four characters, and leaves the path.
        folder = bob.Ask("dir").substr(4);
        std::atomic<bool> stop{false};
        std::thread sender([&] { SendMessages(base, stop); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // If too few replies come, the deadline ends the wait and the size check below fails, so
        // the test does not hang.
        while (replies->Count() < kAnswered && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bob.Kill();  // while the burst goes on
        stop = true;
        // The thread refers to stop, so it must end before this scope does.
        sender.join();
        first.reset();
    }
    const std::set<std::string> answered = replies->Accepted();
    ASSERT_GE(answered.size(), kAnswered);
    const std::size_t leftByKill = Temporaries(folder).size();
    // A save cut short by the kill may or may not have been caught; one is planted to be sure.
    std::ofstream(folder + "/.mrx_accept.pdt.tmp-Xy12Zq") << "half a box";

    // The same arguments give the same home folder, where the killed instance kept its box.
    netlab::Instance bob("", args, murex::test::testHome() + "/env");
    ASSERT_EQ(bob.ReadLine(20000), "ready 1");
    // The answer reads "box 2 m0:... m1:...": the word, the count, then one entry for each
    // message. Cutting an entry at its first colon leaves the subject.
    std::istringstream box(bob.Ask("box 0"));
    std::string word;
    std::size_t count = 0;
    box >> word >> count;
    std::set<std::string> stored;
    while (box >> word)
        stored.insert(word.substr(0, word.find(':')));
    EXPECT_EQ(stored.size(), count) << "a message stored twice";
    std::size_t missing = 0;
    // Only answered but unstored messages count as lost. The reverse is allowed, as the kill can
    // fall between a save and its reply.
    for (const std::string& subject : answered)
        missing += stored.count(subject) == 0;
    EXPECT_EQ(missing, 0u) << "answered " << answered.size() << ", stored " << stored.size();
    // The restart must have removed what the killed instance left, the planted file included.
    EXPECT_TRUE(Temporaries(folder).empty());
    std::printf("answered %zu, stored after the restart %zu, temporaries left by the kill %zu\n", answered.size(),
                stored.size(), leftByKill);
}

}  // namespace
