// The presence socket: one UDP socket bound to the presence port on every IPv4 address, shared
// with other sockets on the same port, that broadcasts presence datagrams and hands every one it
// hears to its owner. It runs on the user-interface thread on Qt's events and never blocks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <QElapsedTimer>
#include <QHostAddress>

class CUtility;
class QUdpSocket;
struct PresenceFields;

class CBroadcastSocket {
public:
    // Called for every datagram heard: its kind, its payload text and the address it came from.
    // It may send; it must not destroy the socket.
    using Receiver =
        std::function<void(std::int32_t kind, const std::string& text, const QHostAddress& sender)>;

    explicit CBroadcastSocket(Receiver receiver);
    ~CBroadcastSocket();
    CBroadcastSocket(const CBroadcastSocket&) = delete;
    CBroadcastSocket& operator=(const CBroadcastSocket&) = delete;

    // Binds to port on every IPv4 address with address and port reuse, switches broadcasting on,
    // sets SO_DONTROUTE to dontRoute and asks for a receive buffer of kReceiveBufferBytes.
    // False when any step fails; the socket is then closed.
    bool Create(int port, bool dontRoute);

    // Sends one datagram of kind and payload to every target on m_nPort. The number of bytes of
    // the datagram when at least one target took it; -1 when the datagram would exceed
    // m_nMaxDatagram, the socket is not created or no target took it.
    int SendBroadcast(std::int32_t kind, std::string_view payload);

    // Sends a presence datagram of kind with the own names (hello, answer or bye).
    int SendPresence(CUtility& util, std::int32_t kind, const PresenceFields& self);

    // Replaces the targets (for example loopback addresses in tests); an empty list restores the
    // default: the directed broadcast of every interface and the limited broadcast. The interfaces
    // are read again once the list read last is kInterfaceListMaxAgeMs old, so a burst of answers
    // reads them once while a changed network is still picked up within that time.
    void SetTargets(std::vector<QHostAddress> targets) { targets_ = std::move(targets); }
    const std::vector<QHostAddress>& Targets() const;
    // The broadcast address of every up, non-loopback IPv4 interface that can broadcast.
    static std::vector<QHostAddress> InterfaceBroadcasts();
    // The broadcast address of an IPv4 address entry: the one the system reports, else the one
    // its prefix gives (an address added without "brd" reports none); null when it has none.
    static QHostAddress DirectedBroadcast(const QHostAddress& ip, int prefixLength,
                                          const QHostAddress& reported);

    // The receive buffer the system granted, in bytes; 0 without a socket.
    int ReceiveBufferSize() const;

    static constexpr int kReceiveBufferBytes = 1 << 20;
    static constexpr int kInterfaceListMaxAgeMs = 1000;
    // The most datagrams read in one notification; the rest wait for the next one.
    static constexpr int kMaxDatagramsPerNotification = 4096;

    std::uint16_t m_nMaxDatagram = 1024;
    int m_nPort = 0;
    std::uint32_t m_dwStamp = 0;

private:
    void OnReceive();

    Receiver receiver_;
    std::unique_ptr<QUdpSocket> socket_;
    std::vector<QHostAddress> targets_;
    // The default targets as last read, and when (invalid: not read yet).
    mutable std::vector<QHostAddress> defaultTargets_;
    mutable QElapsedTimer defaultTargetsAge_;
};
