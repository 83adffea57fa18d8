/*
 * Sends queued records without blocking, each attempt on its own TCP connection and driven by
 * socket and timer signals. Queue() files a record in the lane of its IPv4 address, StartNext()
 * gives waiting lanes a free slot, and Attempt() connects and writes the lane's first record.
 * Settle() ends the attempt, and Advance() then retries or removes the record. A lane is either
 * listed in waiting_ or counted in active_, never both, so one address has at most one connection.
 */
#include "core/channel_outbox.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

struct ChannelOutbox::Lane {
    std::deque<Record> records;
    QTcpSocket* socket = nullptr;  // the connection of the first record, while it is tried
    QTimer deadline;
    bool written = false;  // every byte of the first record has left
};

ChannelOutbox::ChannelOutbox(OutboxLimits limits, QHostAddress bindAddress, QObject* parent)
    : QObject(parent), limits_(limits), bind_(std::move(bindAddress))
{
}

ChannelOutbox::~ChannelOutbox() = default;

bool ChannelOutbox::Queue(Record record)
{
    // The port is not part of the key: records for different ports of one address share a lane and
    // its order.
    const quint32 key = record.to.toIPv4Address();
    if (record.to.isNull() || queued_ >= limits_.maxQueued) return false;
    auto& lane = lanes_[key];
    if (!lane) {
        lane = std::make_unique<Lane>();
        lane->deadline.setSingleShot(true);
        connect(&lane->deadline, &QTimer::timeout, this, [this, key] { Settle(key, false); });
        waiting_.push_back(key);
    } else if (lane->records.size() >= limits_.maxPerAddress) {
        return false;
    }
    lane->records.push_back(std::move(record));
    ++queued_;
    StartNext();
    return true;
}

void ChannelOutbox::StartNext()
{
    while (active_ < limits_.maxActive && !waiting_.empty()) {
        const quint32 key = waiting_.front();
        waiting_.pop_front();
        // The slot stays taken through retries and their waits, until Advance() removes the
        // record.
        ++active_;
        Attempt(key);
    }
}

void ChannelOutbox::Attempt(quint32 key)
{
    Lane& lane = *lanes_.at(key);
    const Record& record = lane.records.front();
    lane.written = false;
    lane.socket = new QTcpSocket(this);
    QTcpSocket* socket = lane.socket;
    socket->setProxy(QNetworkProxy::NoProxy);  // as every channel connection
    connect(socket, &QTcpSocket::connected, this, [this, key, socket] {
        Lane& l = *lanes_.at(key);
        const std::string& bytes = l.records.front().bytes;
        // Restarting the timer replaces what is left of the connect limit with the send limit.
        l.deadline.start(limits_.sendTimeoutMs);
        if (socket->write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
            Settle(key, false);
    });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, key, socket] {
        if (socket->bytesToWrite() > 0) return;
        lanes_.at(key)->written = true;
        socket->disconnectFromHost();  // closes once the bytes are out
    });
    connect(socket, &QTcpSocket::disconnected, this, [this, key] { Settle(key, lanes_.at(key)->written); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, key] { Settle(key, lanes_.at(key)->written); });
    if (!bind_.isNull()) socket->bind(bind_, 0);
    lane.deadline.start(limits_.connectTimeoutMs);
    socket->connectToHost(record.to, record.port);
}

// Ends the attempt from inside a signal of its socket or timer; what follows runs on the next turn.
void ChannelOutbox::Settle(quint32 key, bool delivered)
{
    Lane& lane = *lanes_.at(key);
    // One attempt can raise an error, a disconnect and a timeout; the first settles it and the
    // others stop here.
    if (!lane.socket) return;
    lane.deadline.stop();
    // Must precede abort(), whose disconnected signal would otherwise enter Settle() again.
    lane.socket->disconnect(this);
    lane.socket->abort();
    lane.socket->deleteLater();
    lane.socket = nullptr;
    // Advance() may erase the lane and its timer, which must not happen while that timer's own
    // signal is running.
    QMetaObject::invokeMethod(this, [this, key, delivered] { Advance(key, delivered); }, Qt::QueuedConnection);
}

void ChannelOutbox::Advance(quint32 key, bool delivered)
{
    Lane& lane = *lanes_.at(key);
    Record& record = lane.records.front();
    if (!delivered && record.retries > 0) {
        --record.retries;
        QTimer::singleShot(std::max(record.retryWaitMs, 0), this, [this, key] { Attempt(key); });
        return;
    }
    // Taken out before the record is destroyed and called last, when the counts and lanes are
    // settled, so it may queue another record.
    const auto done = std::move(record.done);
    lane.records.pop_front();
    --queued_;
    ++(delivered ? delivered_ : dropped_);
    --active_;
    // The lane queues again behind the others, so that one busy address cannot keep the rest waiting.
    if (lane.records.empty())
        lanes_.erase(key);
    else
        waiting_.push_back(key);
    StartNext();
    if (done) done(delivered);
}
