// Network namespaces and instance processes for the tests between machines. Everything the lab
// makes (namespaces with their links, processes) is removed when it ends, also after a failure.
#pragma once

#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "test_env.h"

namespace netlab {

// Why the lab cannot run here, or empty.
inline std::string Unavailable()
{
    if (::geteuid() != 0) return "needs root to make network namespaces";
    if (std::system("ip -V >/dev/null 2>&1") != 0) return "needs iproute2 (ip)";
    return {};
}

inline bool Run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// One instance process in a namespace (none: on this machine's loopback), spoken to by lines.
class Instance {
public:
    Instance(const std::string& ns, const std::vector<std::string>& args, const std::string& home)
    {
        QStringList list;
        if (!ns.empty()) list << "netns" << "exec" << QString::fromStdString(ns);
        list << MUREX_INSTANCE;
        for (const std::string& a : args)
            list << QString::fromStdString(a);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* var :
             {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "MUREX21_HOME"})
            env.insert(var, QString::fromStdString(home + "/" + var));
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString program = ns.empty() ? list.takeFirst() : QString("ip");
        process_.start(program, list);
    }
    ~Instance()
    {
        if (process_.state() == QProcess::NotRunning) return;
        process_.write("quit\n");
        if (!process_.waitForFinished(2000)) {
            process_.kill();
            process_.waitForFinished(2000);
        }
    }

    // The next line of output; empty when none came within ms.
    std::string ReadLine(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (!process_.canReadLine()) {
            const int left = ms - static_cast<int>(clock.elapsed());
            if (left <= 0 || !process_.waitForReadyRead(left)) break;
        }
        if (!process_.canReadLine()) return {};
        return process_.readLine().trimmed().toStdString();
    }
    std::string Ask(const std::string& command, int ms = 10000)
    {
        process_.write((command + "\n").c_str());
        process_.waitForBytesWritten(1000);
        return ReadLine(ms);
    }
    // Asks until the answer satisfies done or ms have passed; whether it did (the last answer in
    // Last()).
    template <typename Done> bool AskUntilTrue(const std::string& command, Done done, int ms)
    {
        QElapsedTimer clock;
        clock.start();
        do {
            last_ = Ask(command);
            if (done(last_)) return true;
            ::usleep(50 * 1000);
        } while (clock.elapsed() < ms);
        return false;
    }
    // Asks until the answer is wanted or ms have passed; the last answer.
    std::string AskUntil(const std::string& command, const std::string& wanted, int ms)
    {
        AskUntilTrue(
            command, [&](const std::string& a) { return a == wanted; }, ms);
        return last_;
    }
    const std::string& Last() const { return last_; }
    qint64 Pid() const { return process_.processId(); }
    // Ends the process at once, as a crash or a power cut would.
    void Kill()
    {
        process_.kill();
        process_.waitForFinished(5000);
    }

private:
    QProcess process_;
    std::string last_;
};

// Hosts in namespaces named mvlab<pid><tag>h<n>, all on one bridge in a namespace of its own, each
// with the address 10.199.<n / 250>.<n % 250 + 1>/16 on its eth0.
class Lab {
public:
    explicit Lab(std::string tag) : prefix_(kPrefix + std::to_string(::getpid()) + tag) { RemoveStale(); }
    ~Lab()
    {
        instances_.clear();
        for (auto it = namespaces_.rbegin(); it != namespaces_.rend(); ++it)
            Run("ip netns del " + *it);
    }

    std::string Ns(int n) const { return prefix_ + "h" + std::to_string(n); }
    static std::string Address(int n)
    {
        return "10.199." + std::to_string(n / 250) + "." + std::to_string(n % 250 + 1);
    }

    // Makes hosts namespaces on one bridge; false when the system refuses.
    bool Build(int hosts)
    {
        const std::string bridgeNs = prefix_ + "br";
        std::string batch;
        batch += "netns add " + bridgeNs + "\n";
        for (int n = 0; n < hosts; ++n)
            batch += "netns add " + Ns(n) + "\n";
        // Listed first, so that a half-made lab is removed too.
        namespaces_.push_back(bridgeNs);
        for (int n = 0; n < hosts; ++n)
            namespaces_.push_back(Ns(n));
        if (!Batch(batch)) return false;
        // Links: the host end is moved into its namespace, the other joins the bridge.
        std::string links = "link add br0 type bridge\nlink set br0 up\nlink set lo up\n";
        for (int n = 0; n < hosts; ++n) {
            const std::string port = "p" + std::to_string(n);
            links +=
                "link add " + port + " type veth peer name e" + std::to_string(n) + " netns " + Ns(n) + "\n";
            links += "link set " + port + " master br0\nlink set " + port + " up\n";
        }
        if (!Batch(links, bridgeNs)) return false;
        // An office switch runs no firewall on the frames it forwards; where bridged frames would go
        // through this machine's iptables, that would be charged to the sender of every broadcast.
        Run("ip netns exec " + bridgeNs +
            " sysctl -qw net.bridge.bridge-nf-call-iptables=0 net.bridge.bridge-nf-call-ip6tables=0"
            " net.bridge.bridge-nf-call-arptables=0");
        for (int n = 0; n < hosts; ++n) {
            const std::string dev = "e" + std::to_string(n);
            const std::string cmds = "link set lo up\nlink set " + dev + " name eth0\naddr add " +
                                     Address(n) + "/16 brd + dev eth0\nlink set eth0 up\n";
            if (!Batch(cmds, Ns(n))) return false;
        }
        return true;
    }

    Instance& Start(int n, const std::vector<std::string>& args)
    {
        const std::string home = murex::test::testHome() + "/" + Ns(n);
        instances_.push_back(std::make_unique<Instance>(Ns(n), args, home));
        return *instances_.back();
    }

private:
    static constexpr char kPrefix[] = "mvlab";

    // Namespaces left by a lab whose test process was killed (its pid is gone).
    static void RemoveStale()
    {
        FILE* list = ::popen("ip netns list 2>/dev/null", "r");
        if (!list) return;
        char line[256];
        std::vector<std::string> stale;
        while (std::fgets(line, sizeof line, list)) {
            const std::string name = std::string(line).substr(0, std::string(line).find_first_of(" \n"));
            if (name.rfind(kPrefix, 0) != 0) continue;
            const long pid = std::strtol(name.c_str() + sizeof kPrefix - 1, nullptr, 10);
            if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0) stale.push_back(name);
        }
        ::pclose(list);
        for (const std::string& name : stale)
            Run("ip netns del " + name);
    }

    bool Batch(const std::string& commands, const std::string& ns = {})
    {
        const std::string file = murex::test::testHome() + "/" + prefix_ + ".batch";
        FILE* f = std::fopen(file.c_str(), "w");
        if (!f) return false;
        std::fputs(commands.c_str(), f);
        std::fclose(f);
        return Run((ns.empty() ? "ip -batch " : "ip -n " + ns + " -batch ") + file);
    }

    std::string prefix_;
    std::vector<std::string> namespaces_;
    std::vector<std::unique_ptr<Instance>> instances_;
};

}  // namespace netlab
