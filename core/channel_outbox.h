// Records that arrivals cause (replies, answers to undo requests and chat lines, opened notices) go out
// from here without holding the user-interface thread. The records for one address leave in the order
// they were queued, one connection at a time; a few addresses are served at once; every connect and
// send is bounded in time, and the queue in size. A record that cannot be delivered after its
// attempts is dropped, as a reply to a computer that cannot be reached is.
#pragma once

#include <QHostAddress>
#include <QObject>

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

class QTcpSocket;

struct OutboxLimits {
    int connectTimeoutMs = 3000;
    int sendTimeoutMs = 10000;
    int maxActive = 8;               // addresses served at once
    std::size_t maxPerAddress = 64;  // records waiting for one address
    std::size_t maxQueued = 1024;    // records waiting in all
};

class ChannelOutbox : public QObject {
    Q_OBJECT
public:
    struct Record {
        QHostAddress to;
        quint16 port = 0;
        std::string bytes;
        int retries = 0;  // further attempts after a failed one
        int retryWaitMs = 0;
        std::function<void(bool delivered)> done;  // told once, when the record leaves the queue
    };

    // bindAddress, when not null, is the local address the connections come from.
    ChannelOutbox(OutboxLimits limits, QHostAddress bindAddress, QObject* parent = nullptr);
    ~ChannelOutbox() override;

    // False (nothing queued) when the queue for that address, or the whole queue, is full.
    bool Queue(Record record);
    // Records waiting or on their way.
    std::size_t Pending() const { return queued_; }
    // Records delivered and dropped since the outbox was made.
    int Delivered() const { return delivered_; }
    int Dropped() const { return dropped_; }

private:
    struct Lane;
    void StartNext();
    void Attempt(quint32 key);
    void Settle(quint32 key, bool delivered);
    void Advance(quint32 key, bool delivered);

    OutboxLimits limits_;
    QHostAddress bind_;
    std::map<quint32, std::unique_ptr<Lane>> lanes_;
    std::deque<quint32> waiting_;  // lanes with records and no connection yet, in the order they came
    int active_ = 0;
    std::size_t queued_ = 0;
    int delivered_ = 0;
    int dropped_ = 0;
};
