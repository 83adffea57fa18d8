// The four TCP channels that carry message records: a listener per channel that accepts
// connections and reads their records incrementally, and the outgoing connection of a channel,
// used synchronously with bounded waits for the exchanges the user starts.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/msg.h"

enum ChannelId : int {
    CHANNEL_MSG = 0,     // new messages
    CHANNEL_UNDO = 1,    // network-undo requests
    CHANNEL_REPLY = 2,   // replies, chat lines and their refusals
    CHANNEL_NOTICE = 3,  // opened notices
};
inline constexpr int kChannelCount = 4;

// Limits of accepted connections: what one record may hold, how long a connection may stay silent
// and live at all, how many records it may carry, how many connections a listener keeps open (in
// all and from one address), and how many bytes they may buffer: each its own allowance, beyond
// that from a pool shared by every listener of the document.
struct ChannelLimits {
    murex::ArchiveLimits record;
    int idleMs = 10000;
    int lifetimeMs = 60000;
    int maxRecordsPerConnection = 32;
    int maxConnections = 64;
    int maxConnectionsPerPeer = 8;
    std::size_t ownBytes = 64u << 10;
    std::size_t sharedBytes = 16u << 20;
    // How long accepting rests after it failed for want of descriptors or memory.
    int acceptPauseMs = 250;
};

// The pool of bytes that accepted connections draw from once their own allowance is used up.
class ChannelBudget {
public:
    explicit ChannelBudget(std::size_t bytes) : left_(bytes) {}
    bool Take(std::size_t bytes)
    {
        if (bytes > left_) return false;
        left_ -= bytes;
        return true;
    }
    void Give(std::size_t bytes) { left_ += bytes; }
    std::size_t Left() const { return left_; }

private:
    std::size_t left_;
};

// One accepted connection. It collects bytes and hands the whole records to the handler in order,
// one per turn of the event loop, and closes when the peer has closed, when the bytes can never be
// a record, or when a limit is reached.
class ChannelReceiver : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(CMsg&, const QHostAddress& from)>;

    ChannelReceiver(QTcpSocket* socket, Handler handler, const ChannelLimits& limits, ChannelBudget& budget,
                    QObject* parent);
    ~ChannelReceiver() override;

    QHostAddress peerAddress() const { return peer_; }

signals:
    void finished(ChannelReceiver* self);

private:
    void onReadyRead();
    bool readAvailable();
    bool account();
    void release();
    void drain();
    void finish();

    QTcpSocket* socket_;
    Handler handler_;
    ChannelLimits limits_;
    ChannelBudget& budget_;
    QHostAddress peer_;
    std::string buffer_;
    std::size_t drawn_ = 0;  // bytes taken from the budget
    int records_ = 0;
    QTimer idle_;
    QTimer lifetime_;
    bool handling_ = false;
    bool finished_ = false;
};

// The listening socket of one channel (a queue long enough for a burst of senders) and the connections it
// accepted, which it owns. A connection past a limit is closed as soon as it is accepted; when accepting
// fails for want of descriptors or memory, the listener rests a moment and then goes on, the waiting
// connections still queued.
class ChannelListener : public QObject {
    Q_OBJECT
public:
    using AcceptHook = std::function<void()>;

    // budget: the pool shared with the document's other listeners; null gives this listener its own.
    ChannelListener(int channel, ChannelReceiver::Handler handler, ChannelLimits limits,
                    ChannelBudget* budget = nullptr, QObject* parent = nullptr);
    ~ChannelListener() override;

    // Binds to address:port (AnyIPv4 for every local address) and listens. False with the reason
    // in error() on failure.
    bool listen(const QHostAddress& address, quint16 port);
    void setAcceptHook(AcceptHook hook) { acceptHook_ = std::move(hook); }
    int channel() const { return channel_; }
    int openConnections() const { return open_; }
    // Connections accepted since the listener started, and of them those closed at once for a limit.
    int acceptedConnections() const { return accepted_; }
    int refusedConnections() const { return refused_; }
    // Times accepting failed and rested.
    int acceptPauses() const { return pauses_; }
    const QString& error() const { return error_; }

private:
    void onAcceptReady();
    void adopt(int fd, const QHostAddress& from);
    void onReceiverFinished(ChannelReceiver* receiver);

    int channel_;
    ChannelReceiver::Handler handler_;
    ChannelLimits limits_;
    std::unique_ptr<ChannelBudget> ownBudget_;
    ChannelBudget* budget_;
    AcceptHook acceptHook_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    QTimer pause_;
    QString error_;
    std::map<quint32, int> perPeer_;
    int open_ = 0;
    int accepted_ = 0;
    int refused_ = 0;
    int pauses_ = 0;
};

// The outgoing connection of a channel: connect, write records, close, each with a bounded wait.
class ChannelSender {
public:
    ChannelSender() = default;
    ~ChannelSender();
    ChannelSender(const ChannelSender&) = delete;
    ChannelSender& operator=(const ChannelSender&) = delete;

    // One connect attempt of at most timeoutMs. bindAddress, when not null, is the local address
    // the connection comes from.
    bool connectTo(const QHostAddress& address, quint16 port, const QHostAddress& bindAddress, int timeoutMs);
    // Writes all the bytes; false when the connection fails or does not take them within timeoutMs.
    bool send(const std::string& bytes, int timeoutMs);
    // Shuts the sending direction down and closes.
    void close(int timeoutMs);
    bool isConnected() const;

private:
    std::unique_ptr<QTcpSocket> socket_;
};
