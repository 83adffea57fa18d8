/*
 * Guards one program name with a locked file and lets a later start send short text requests to
 * the process that holds it. start() tries the lock first and turns to the socket only when the
 * lock is held elsewhere; the holder calls listen() to take requests and turns each known one into
 * a Qt signal. Lock and socket paths share one folder and base name, so both sides must derive
 * them from the same program name and environment.
 */
#include "platform/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/app_dir.h"

namespace murex {
namespace {

constexpr char kRaise[] = "raise";
constexpr char kShow[] = "show";
// A request is one short line; a peer that sends more is not one of ours.
constexpr qint64 kMaxRequestBytes = 16;

// Any permission bit for group or others disqualifies the folder: mode 0750 leaves 050 after the
// mask.
bool isPrivateFolder(const std::string& dir)
{
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

std::string runtimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && isPrivateFolder(runtime)) return runtime;
    // Never a shared /tmp name: a folder of this user's own, closed to everyone else.
    const std::string dir = joinPath(appDataDir(), ".murex21-run");
    createFolders(dir, 0700);
    ::chmod(dir.c_str(), 0700);
    return dir;
}

}  // namespace

InstancePaths instancePaths(std::string_view programName)
{
    const std::string dir = runtimeFolder();
    const std::string base(programName.empty() ? std::string_view("murex21") : programName);
    return {joinPath(dir, base + ".lock"), joinPath(dir, base + ".socket")};
}

std::string programName()
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink adds no terminator and cuts a long path silently, so a result that fills the buffer
    // counts as a failure.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer) return "murex21";
    std::string name(buffer, static_cast<std::size_t>(n));
    name.erase(0, name.rfind('/') + 1);
    // A dot in first place is kept: /opt/murex21.bin gives murex21, while .murex21 stays whole.
    if (const auto dot = name.rfind('.'); dot != std::string::npos && dot > 0) name.erase(dot);
    return name.empty() ? "murex21" : name;
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

InstanceLock::Result InstanceLock::tryAcquire()
{
    // A second open would get its own file description, and its flock would clash with the one
    // already held here.
    if (fd_ >= 0) return Result::Acquired;
    // O_CLOEXEC keeps the descriptor, and the lock with it, out of programs started from here;
    // O_NOFOLLOW refuses a symbolic link as the last part of the path.
    const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error_ = "cannot open " + path_ + ": " + std::strerror(errno);
        return Result::Failed;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may overwrite errno, so it is saved first.
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Result::HeldElsewhere;
        error_ = "cannot lock " + path_ + ": " + std::strerror(err);
        return Result::Failed;
    }
    fd_ = fd;
    return Result::Acquired;
}

SingleInstance::SingleInstance(std::string_view programName) : SingleInstance(instancePaths(programName)) {}

// lock_ reads the member, since the parameter has been moved from; paths_ must stay declared
// before lock_.
SingleInstance::SingleInstance(InstancePaths paths) : paths_(std::move(paths)), lock_(paths_.lockFile) {}

SingleInstance::~SingleInstance()
{
    stopListening();
}

SingleInstance::Start SingleInstance::start(int waitMs)
{
    switch (lock_.tryAcquire()) {
    case InstanceLock::Result::Acquired:
        return Start::First;
    case InstanceLock::Result::Failed:
        return Start::Unguarded;
    case InstanceLock::Result::HeldElsewhere:
        break;
    }
    // The socket is kept in peer_ after a connection, because send() uses it for the requests.
    peer_ = std::make_unique<QLocalSocket>();
    peer_->connectToServer(QString::fromStdString(paths_.socket));
    if (peer_->waitForConnected(waitMs)) return Start::Running;
    peer_.reset();
    return Start::Starting;
}

bool SingleInstance::send(const char* request)
{
    if (!peer_ || peer_->state() != QLocalSocket::ConnectedState) return false;
    peer_->write(request);
    peer_->write("\n");
    return peer_->waitForBytesWritten(2000) || peer_->bytesToWrite() == 0;
}

bool SingleInstance::askRaise()
{
    return send(kRaise);
}

bool SingleInstance::askShowIfHidden()
{
    return send(kShow);
}

bool SingleInstance::listen()
{
    if (!lock_.held()) return false;
    if (server_) return server_->isListening();
    // Holding the lock means no live instance owns the socket file: what is there is left over.
    QLocalServer::removeServer(QString::fromStdString(paths_.socket));
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_.get(), &QLocalServer::newConnection, this, &SingleInstance::onConnection);
    if (server_->listen(QString::fromStdString(paths_.socket))) return true;
    // Dropping the server lets a later call try again instead of meeting the early return above.
    server_.reset();
    return false;
}

void SingleInstance::stopListening()
{
    if (!server_) return;
    server_->close();
    server_.reset();
    ::unlink(paths_.socket.c_str());
}

bool SingleInstance::isListening() const
{
    return server_ && server_->isListening();
}

void SingleInstance::onConnection()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // A request that arrives in parts waits here until its line end is in.
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(kMaxRequestBytes + 1).trimmed();
                if (line == kRaise)
                    emit raiseRequested();
                else if (line == kShow)
                    emit showIfHiddenRequested();
            }
            if (socket->bytesAvailable() > kMaxRequestBytes) socket->abort();
        });
    }
}

}  // namespace murex
