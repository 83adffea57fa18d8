// One running instance per user and program name. The first start holds a lock file (flock, which
// the kernel drops when the process dies, so a crash never blocks the next start) and, while its
// main window exists, listens on a local socket beside it. A later start finds the lock taken and
// asks the first, over that socket, to raise its window and to show it when hidden.
#pragma once

#include <QObject>

#include <memory>
#include <string>
#include <string_view>

class QLocalServer;
class QLocalSocket;

namespace murex {

// Where the lock file and the socket of one program name live: $XDG_RUNTIME_DIR when it is an
// absolute folder, else a private folder (mode 0700) under the program's data folder.
struct InstancePaths {
    std::string lockFile;
    std::string socket;
};
InstancePaths instancePaths(std::string_view programName);

// The running program file's name without its folder and extension ("murex21").
std::string programName();

// An exclusive flock on one file, held from tryAcquire until destruction.
class InstanceLock {
public:
    explicit InstanceLock(std::string path) : path_(std::move(path)) {}
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result { Acquired, HeldElsewhere, Failed };
    // Failed: the file cannot be opened (error() says why).
    Result tryAcquire();
    bool held() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

private:
    std::string path_;
    int fd_ = -1;
    std::string error_;
};

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(std::string_view programName);
    explicit SingleInstance(InstancePaths paths);
    ~SingleInstance() override;

    enum class Start {
        First,     // this process holds the lock
        Running,   // another instance holds it and its window answered
        Starting,  // another instance holds it but has no window yet (wizard or login)
        Unguarded  // the lock file cannot be used: run without the guard
    };
    // Takes the lock, or connects to the instance that holds it (waiting at most waitMs).
    Start start(int waitMs = 2000);

    // Second start: the requests to the running instance; false when they could not be sent.
    bool askRaise();
    bool askShowIfHidden();

    // First start: accept requests while the main window exists. The stale socket of an instance
    // that died is removed first, which is safe only because this process holds the lock.
    bool listen();
    void stopListening();
    bool isListening() const;

    const InstancePaths& paths() const { return paths_; }
    // Why start() answered Unguarded.
    const std::string& error() const { return lock_.error(); }

signals:
    void raiseRequested();
    void showIfHiddenRequested();

private:
    bool send(const char* request);
    void onConnection();

    InstancePaths paths_;
    InstanceLock lock_;
    std::unique_ptr<QLocalServer> server_;
    std::unique_ptr<QLocalSocket> peer_;
};

}  // namespace murex
