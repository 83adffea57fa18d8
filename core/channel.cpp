#include "core/channel.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QElapsedTimer>

namespace {
// Windows refuses a connection when the queue is full, so a sender simply tries again; Linux drops the
// handshake instead and the sender stalls for seconds of retransmission. A longer queue keeps a burst
// of senders from stalling.
constexpr int kListenBacklog = 128;
constexpr qint64 kReadChunk = 64 * 1024;
}  // namespace

ChannelReceiver::ChannelReceiver(QTcpSocket* socket, Handler handler, const ChannelLimits& limits,
                                 QObject* parent)
    : QObject(parent), socket_(socket), handler_(std::move(handler)), limits_(limits),
      peer_(socket->peerAddress())
{
    socket_->setParent(this);
    idle_.setSingleShot(true);
    lifetime_.setSingleShot(true);
    connect(&idle_, &QTimer::timeout, this, &ChannelReceiver::finish);
    connect(&lifetime_, &QTimer::timeout, this, &ChannelReceiver::finish);
    connect(socket_, &QTcpSocket::readyRead, this, &ChannelReceiver::onReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &ChannelReceiver::onReadyRead);
    connect(socket_, &QTcpSocket::errorOccurred, this, &ChannelReceiver::onReadyRead);
    idle_.start(limits_.idleMs);
    lifetime_.start(limits_.lifetimeMs);
    // Bytes that came with the connection are read at the next turn of the event loop.
    QMetaObject::invokeMethod(this, &ChannelReceiver::onReadyRead, Qt::QueuedConnection);
}

ChannelReceiver::~ChannelReceiver() = default;

void ChannelReceiver::onReadyRead()
{
    if (finished_) return;
    while (socket_->bytesAvailable() > 0) {
        const std::size_t room =
            limits_.record.maxRecord + 1 - std::min(buffer_.size(), limits_.record.maxRecord + 1);
        if (room == 0) break;  // more than a whole record is waiting: drain() refuses it
        const std::size_t old = buffer_.size();
        const qint64 want = std::min<qint64>(kReadChunk, static_cast<qint64>(room));
        buffer_.resize(old + static_cast<std::size_t>(want));
        const qint64 got = socket_->read(buffer_.data() + old, want);
        buffer_.resize(old + static_cast<std::size_t>(std::max<qint64>(got, 0)));
        if (got <= 0) break;
        idle_.start(limits_.idleMs);
    }
    drain();
}

// Hands over every whole record in the buffer. A handler may run a nested event loop (a question to
// the user); bytes that arrive meanwhile are picked up by the loop here once it returns.
void ChannelReceiver::drain()
{
    if (handling_) return;
    handling_ = true;
    while (!finished_) {
        CMsg msg;
        const MsgReadResult r = ReadMsgRecord(buffer_, msg, limits_.record);
        if (r.state == murex::Archive::State::Bad) {
            finish();
            break;
        }
        if (r.state == murex::Archive::State::NeedMore) {
            if (buffer_.size() > limits_.record.maxRecord) finish();
            break;
        }
        buffer_.erase(0, r.consumed);
        QPointer<ChannelReceiver> alive(this);
        handler_(msg, peer_);
        if (!alive) return;
        if (socket_->bytesAvailable() > 0) onReadyRead();
    }
    handling_ = false;
    // The peer may have closed while a handler ran; once everything it sent is handled, let it go.
    if (!finished_ && socket_->state() != QAbstractSocket::ConnectedState && socket_->bytesAvailable() == 0)
        finish();
}

void ChannelReceiver::finish()
{
    if (finished_) return;
    finished_ = true;
    idle_.stop();
    lifetime_.stop();
    socket_->abort();
    emit finished(this);
}

ChannelListener::ChannelListener(int channel, ChannelReceiver::Handler handler, ChannelLimits limits,
                                 QObject* parent)
    : QObject(parent), channel_(channel), handler_(std::move(handler)), limits_(limits)
{
    connect(&server_, &QTcpServer::newConnection, this, &ChannelListener::onNewConnection);
}

bool ChannelListener::listen(const QHostAddress& address, quint16 port)
{
    // The socket is made here so that the backlog is ours (QTcpServer would use its own).
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error_ = QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr =
        address == QHostAddress(QHostAddress::AnyIPv4) ? htonl(INADDR_ANY) : htonl(address.toIPv4Address());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, kListenBacklog) != 0 ||
        !server_.setSocketDescriptor(fd)) {
        error_ = QString::fromLocal8Bit(strerror(errno));
        ::close(fd);
        return false;
    }
    return true;
}

int ChannelListener::openConnections() const
{
    return static_cast<int>(findChildren<ChannelReceiver*>().size());
}

void ChannelListener::onNewConnection()
{
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++accepted_;
        if (acceptHook_) acceptHook_();
        auto* receiver = new ChannelReceiver(socket, handler_, limits_, this);
        connect(receiver, &ChannelReceiver::finished, receiver, &QObject::deleteLater);
    }
}

ChannelSender::~ChannelSender()
{
    close(0);
}

bool ChannelSender::connectTo(const QHostAddress& address, quint16 port, const QHostAddress& bindAddress,
                              int timeoutMs)
{
    socket_ = std::make_unique<QTcpSocket>();
    if (!bindAddress.isNull() && !socket_->bind(bindAddress, 0)) return false;
    socket_->connectToHost(address, port);
    if (socket_->waitForConnected(timeoutMs)) return true;
    socket_->abort();
    socket_.reset();
    return false;
}

bool ChannelSender::send(const std::string& bytes, int timeoutMs)
{
    if (!isConnected()) return false;
    if (socket_->write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        return false;
    QElapsedTimer clock;
    clock.start();
    while (socket_->bytesToWrite() > 0) {
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0 || !socket_->waitForBytesWritten(left)) return false;
    }
    return socket_->state() == QAbstractSocket::ConnectedState;
}

void ChannelSender::close(int timeoutMs)
{
    if (!socket_) return;
    if (socket_->state() == QAbstractSocket::ConnectedState) {
        if (timeoutMs > 0 && socket_->bytesToWrite() > 0) socket_->waitForBytesWritten(timeoutMs);
        ::shutdown(static_cast<int>(socket_->socketDescriptor()), SHUT_WR);
    }
    socket_->close();
    socket_.reset();
}

bool ChannelSender::isConnected() const
{
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}
