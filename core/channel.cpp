#include "core/channel.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <QElapsedTimer>
#include <QNetworkProxy>

namespace {
// Windows refuses a connection when the queue is full, so a sender simply tries again; Linux drops the
// handshake instead and the sender stalls for seconds of retransmission. A longer queue keeps a burst
// of senders from stalling.
constexpr int kListenBacklog = 128;
constexpr qint64 kReadChunk = 64 * 1024;
constexpr int kAcceptBurst = 64;
}  // namespace

ChannelReceiver::ChannelReceiver(QTcpSocket* socket, Handler handler, const ChannelLimits& limits,
                                 ChannelBudget& budget, QObject* parent)
    : QObject(parent), socket_(socket), handler_(std::move(handler)), limits_(limits), budget_(budget),
      peer_(socket->peerAddress())
{
    socket_->setParent(this);
    // Qt keeps no more than one chunk of its own; the rest waits in the system until it is read here.
    socket_->setReadBufferSize(kReadChunk);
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

ChannelReceiver::~ChannelReceiver()
{
    release();
}

void ChannelReceiver::onReadyRead()
{
    if (finished_) return;
    if (!readAvailable()) {
        finish();
        return;
    }
    drain();
}

// Moves what the socket holds into the buffer, up to one byte more than a whole record may take (which
// drain() refuses). False when the buffer would exceed what the budget allows.
bool ChannelReceiver::readAvailable()
{
    while (socket_->bytesAvailable() > 0) {
        const std::size_t room =
            limits_.record.maxRecord + 1 - std::min(buffer_.size(), limits_.record.maxRecord + 1);
        if (room == 0) break;
        const std::size_t old = buffer_.size();
        const qint64 want = std::min<qint64>(kReadChunk, static_cast<qint64>(room));
        buffer_.resize(old + static_cast<std::size_t>(want));
        const qint64 got = socket_->read(buffer_.data() + old, want);
        buffer_.resize(old + static_cast<std::size_t>(std::max<qint64>(got, 0)));
        if (!account()) return false;
        if (got <= 0) break;
        idle_.start(limits_.idleMs);
    }
    return true;
}

// The buffer's memory beyond the connection's own allowance comes from the budget.
bool ChannelReceiver::account()
{
    const std::size_t held = buffer_.capacity();
    const std::size_t needed = held > limits_.ownBytes ? held - limits_.ownBytes : 0;
    if (needed <= drawn_) return true;
    if (!budget_.Take(needed - drawn_)) return false;
    drawn_ = needed;
    return true;
}

// Frees the buffer and gives back what it took from the budget.
void ChannelReceiver::release()
{
    std::string().swap(buffer_);
    budget_.Give(drawn_);
    drawn_ = 0;
}

// Hands over the next whole record in the buffer; the one after it waits for the next turn of the event
// loop, so that a connection full of records never holds the program. A handler may run a nested event
// loop (a question to the user); bytes that arrive meanwhile are picked up once it returns.
void ChannelReceiver::drain()
{
    if (handling_ || finished_) return;
    CMsg msg;
    const MsgReadResult r = ReadMsgRecord(buffer_, msg, limits_.record);
    if (r.state == murex::Archive::State::Bad) {
        finish();
        return;
    }
    if (r.state == murex::Archive::State::NeedMore) {
        if (buffer_.size() > limits_.record.maxRecord) {
            finish();
        } else if (socket_->state() != QAbstractSocket::ConnectedState && socket_->bytesAvailable() == 0) {
            finish();  // the peer has closed and everything it sent is handled
        } else if (buffer_.empty()) {
            release();
        }
        return;
    }
    buffer_.erase(0, r.consumed);
    ++records_;
    handling_ = true;
    QPointer<ChannelReceiver> alive(this);
    handler_(msg, peer_);
    if (!alive) return;
    handling_ = false;
    if (records_ >= limits_.maxRecordsPerConnection) {
        finish();
        return;
    }
    QMetaObject::invokeMethod(this, &ChannelReceiver::onReadyRead, Qt::QueuedConnection);
}

void ChannelReceiver::finish()
{
    if (finished_) return;
    finished_ = true;
    idle_.stop();
    lifetime_.stop();
    socket_->abort();
    release();
    emit finished(this);
}

ChannelListener::ChannelListener(int channel, ChannelReceiver::Handler handler, ChannelLimits limits,
                                 ChannelBudget* budget, QObject* parent)
    : QObject(parent), channel_(channel), handler_(std::move(handler)), limits_(limits)
{
    if (!budget) ownBudget_ = std::make_unique<ChannelBudget>(limits_.sharedBytes);
    budget_ = budget ? budget : ownBudget_.get();
    pause_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, [this] {
        if (notifier_) notifier_->setEnabled(true);
    });
}

ChannelListener::~ChannelListener()
{
    // The connections go first: they give their bytes back to a budget that may be shared.
    for (ChannelReceiver* receiver : findChildren<ChannelReceiver*>(Qt::FindDirectChildrenOnly))
        delete receiver;
    notifier_.reset();
    if (fd_ >= 0) ::close(fd_);
}

bool ChannelListener::listen(const QHostAddress& address, quint16 port)
{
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
    if (::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || ::listen(fd, kListenBacklog) != 0) {
        error_ = QString::fromLocal8Bit(strerror(errno));
        ::close(fd);
        return false;
    }
    fd_ = fd;
    notifier_ = std::make_unique<QSocketNotifier>(fd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &ChannelListener::onAcceptReady);
    return true;
}

void ChannelListener::onAcceptReady()
{
    // A bounded burst per turn of the event loop; the notifier calls again while more are queued.
    for (int n = 0; n < kAcceptBurst; ++n) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        const int fd = ::accept4(fd_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) return;
            // Out of descriptors or memory: retrying at once would only spin. The connection stays queued.
            notifier_->setEnabled(false);
            pause_.start(limits_.acceptPauseMs);
            ++pauses_;
            return;
        }
        ++accepted_;
        adopt(fd, QHostAddress(ntohl(peer.sin_addr.s_addr)));
    }
}

void ChannelListener::adopt(int fd, const QHostAddress& from)
{
    const quint32 key = from.toIPv4Address();
    if (open_ >= limits_.maxConnections || perPeer_[key] >= limits_.maxConnectionsPerPeer) {
        ++refused_;
        if (perPeer_[key] == 0) perPeer_.erase(key);
        ::close(fd);
        return;
    }
    auto socket = std::make_unique<QTcpSocket>();
    if (!socket->setSocketDescriptor(fd)) {
        ::close(fd);
        return;
    }
    ++open_;
    ++perPeer_[key];
    if (acceptHook_) acceptHook_();
    auto* receiver = new ChannelReceiver(socket.release(), handler_, limits_, *budget_, this);
    connect(receiver, &ChannelReceiver::finished, this, &ChannelListener::onReceiverFinished);
}

void ChannelListener::onReceiverFinished(ChannelReceiver* receiver)
{
    --open_;
    const quint32 key = receiver->peerAddress().toIPv4Address();
    if (--perPeer_[key] <= 0) perPeer_.erase(key);
    receiver->deleteLater();
}

ChannelSender::~ChannelSender()
{
    close(0);
}

bool ChannelSender::connectTo(const QHostAddress& address, quint16 port, const QHostAddress& bindAddress,
                              int timeoutMs)
{
    socket_ = std::make_unique<QTcpSocket>();
    // Peers are on the office network: no proxy, and no proxy lookup on every connect.
    socket_->setProxy(QNetworkProxy::NoProxy);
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
