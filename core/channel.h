// The four TCP channels that carry message records: a listener per channel that accepts
// connections and reads their records incrementally, and the outgoing connection of a channel,
// used synchronously with bounded waits as the exchanges need.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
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

// Limits of an accepted connection: what one record may hold, how long the connection may stay
// silent, and how long it may live at all.
struct ChannelLimits {
    murex::ArchiveLimits record;
    int idleMs = 10000;
    int lifetimeMs = 60000;
};

// One accepted connection. It collects bytes, hands every whole record to the handler in order and
// closes when the peer has closed, when the bytes can never be a record, or when a limit is reached.
class ChannelReceiver : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void(CMsg&, const QHostAddress& from)>;

    ChannelReceiver(QTcpSocket* socket, Handler handler, const ChannelLimits& limits, QObject* parent);
    ~ChannelReceiver() override;

    QHostAddress peerAddress() const { return peer_; }

signals:
    void finished(ChannelReceiver* self);

private:
    void onReadyRead();
    void drain();
    void finish();

    QTcpSocket* socket_;
    Handler handler_;
    ChannelLimits limits_;
    QHostAddress peer_;
    std::string buffer_;
    QTimer idle_;
    QTimer lifetime_;
    bool handling_ = false;
    bool finished_ = false;
};

// The listening socket of one channel (a queue long enough for a burst of senders) and the connections it
// accepted, which it owns.
class ChannelListener : public QObject {
    Q_OBJECT
public:
    using AcceptHook = std::function<void()>;

    ChannelListener(int channel, ChannelReceiver::Handler handler, ChannelLimits limits,
                    QObject* parent = nullptr);

    // Binds to address:port (AnyIPv4 for every local address) and listens. False with the reason
    // in error() on failure.
    bool listen(const QHostAddress& address, quint16 port);
    void setAcceptHook(AcceptHook hook) { acceptHook_ = std::move(hook); }
    int channel() const { return channel_; }
    int openConnections() const;
    // Connections accepted since the listener started.
    int acceptedConnections() const { return accepted_; }
    const QString& error() const { return error_; }

private:
    void onNewConnection();

    int channel_;
    ChannelReceiver::Handler handler_;
    ChannelLimits limits_;
    AcceptHook acceptHook_;
    QTcpServer server_;
    QString error_;
    int accepted_ = 0;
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
