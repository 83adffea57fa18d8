/*
 * Sends presence datagrams to a list of broadcast targets and passes those it hears to the
 * receiver callback. Create must succeed before anything can be sent or heard; it ties the Qt
 * socket's readyRead signal to the reading loop. Sending wraps the payload with the object's stamp
 * and kind, then tries each target, taken either from the list set by the owner or from a briefly
 * cached list of interface broadcasts. Incoming datagrams are checked for size and split before
 * the callback sees them.
 */
#include "core/broadcast_socket.h"

#include <algorithm>
#include <chrono>
#include <sys/socket.h>

#include <QNetworkInterface>
#include <QTimer>
#include <QNetworkProxy>
#include <QUdpSocket>
#include <QVariant>

#include "core/presence.h"

namespace {

std::uint32_t MillisecondTick()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits, so the tick wraps after 2^32 ms, about 49.7 days. The
    // constructor takes it once as the stamp; it is not read anew per datagram.
    return static_cast<std::uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool SetIntOption(int fd, int level, int name, int value)
{
    return ::setsockopt(fd, level, name, &value, sizeof value) == 0;
}

}  // namespace

CBroadcastSocket::CBroadcastSocket(Receiver receiver)
    : m_dwStamp(MillisecondTick()), receiver_(std::move(receiver))
{
}

CBroadcastSocket::~CBroadcastSocket() = default;

bool CBroadcastSocket::Create(int port, bool dontRoute)
{
    // The old socket is closed first, which frees the port and means a failed call leaves none.
    // The new one stays in a local until every required step has passed, so an early return
    // destroys it.
    socket_.reset();
    if (port <= 0 || port > 65535) return false;
    m_nPort = port;
    auto socket = std::make_unique<QUdpSocket>();
    socket->setProxy(QNetworkProxy::NoProxy);
    if (!socket->bind(QHostAddress::AnyIPv4, static_cast<quint16>(port),
                      QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        return false;
    const int fd = static_cast<int>(socket->socketDescriptor());
    if (fd < 0 || !SetIntOption(fd, SOL_SOCKET, SO_BROADCAST, 1) ||
        !SetIntOption(fd, SOL_SOCKET, SO_DONTROUTE, dontRoute ? 1 : 0))
        return false;
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, kReceiveBufferBytes);
    // The system caps the request at its limit; a privileged process may go beyond it.
    if (socket->socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toInt() < kReceiveBufferBytes)
        SetIntOption(fd, SOL_SOCKET, SO_RCVBUFFORCE, kReceiveBufferBytes);
    // The lambda holds this without a context object; that works because the connection ends with
    // the socket, which this object owns.
    QObject::connect(socket.get(), &QUdpSocket::readyRead, [this] { OnReceive(); });
    socket_ = std::move(socket);
    return true;
}

QHostAddress CBroadcastSocket::DirectedBroadcast(const QHostAddress& ip, int prefixLength,
                                                 const QHostAddress& reported)
{
    if (ip.protocol() != QAbstractSocket::IPv4Protocol) return {};
    if (reported.protocol() == QAbstractSocket::IPv4Protocol &&
        reported != QHostAddress(QHostAddress::AnyIPv4))
        return reported;
    // Prefixes 31 and 32 leave no room for a broadcast address, and 0 would shift a 32-bit value
    // by 32, which is undefined.
    if (prefixLength < 1 || prefixLength > 30) return {};
    const quint32 mask = ~quint32(0) << (32 - prefixLength);
    // Keeps the network bits and sets all host bits. With prefix 20 the mask is 0xFFFFF000, so
    // 0x0A012345 becomes 0x0A012FFF.
    return QHostAddress((ip.toIPv4Address() & mask) | ~mask);
}

std::vector<QHostAddress> CBroadcastSocket::InterfaceBroadcasts()
{
    std::vector<QHostAddress> out;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces()) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack) ||
            !flags.testFlag(QNetworkInterface::CanBroadcast))
            continue;
        for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
            const QHostAddress broadcast =
                DirectedBroadcast(entry.ip(), entry.prefixLength(), entry.broadcast());
            if (broadcast.isNull()) continue;
            // Two addresses in one subnet share a broadcast address; listing it once avoids
            // sending the same datagram there twice.
            if (std::find(out.begin(), out.end(), broadcast) == out.end()) out.push_back(broadcast);
        }
    }
    return out;
}

const std::vector<QHostAddress>& CBroadcastSocket::Targets() const
{
    if (!targets_.empty()) return targets_;
    // An invalid timer means the first read. The refresh rewrites the list in place, so a
    // reference returned earlier shows the new content, and iterators into it do not survive.
    if (!defaultTargetsAge_.isValid() || defaultTargetsAge_.hasExpired(kInterfaceListMaxAgeMs)) {
        // With SO_DONTROUTE the system refuses the limited broadcast; the directed ones still go out.
        defaultTargets_ = InterfaceBroadcasts();
        defaultTargets_.emplace_back(QHostAddress::Broadcast);
        defaultTargetsAge_.start();
    }
    return defaultTargets_;
}

int CBroadcastSocket::SendBroadcast(std::int32_t kind, std::string_view payload)
{
    // The limit applies to the whole datagram: with a maximum of 1024, the payload may take 1024
    // less the header and trailer bytes.
    if (!socket_ || kPresenceHeaderBytes + payload.size() + kPresenceTrailerBytes > m_nMaxDatagram) return -1;
    const std::string datagram = BuildPresenceDatagram(m_dwStamp, kind, payload);
    bool sent = false;
    for (const QHostAddress& target : Targets()) {
        const qint64 n = socket_->writeDatagram(datagram.data(), static_cast<qint64>(datagram.size()), target,
                                                static_cast<quint16>(m_nPort));
        // One target that took the full datagram is enough; failures at the others are not
        // reported.
        sent = sent || n == static_cast<qint64>(datagram.size());
    }
    return sent ? static_cast<int>(datagram.size()) : -1;
}

int CBroadcastSocket::ReceiveBufferSize() const
{
    return socket_ ? socket_->socketOption(QAbstractSocket::ReceiveBufferSizeSocketOption).toInt() : 0;
}

void CBroadcastSocket::OnReceive()
{
    std::string buffer(m_nMaxDatagram, '\0');
    // Dropped datagrams count towards the limit too. When it is reached, reading resumes from a
    // zero timer bound to the socket, so a socket replaced meanwhile takes the pending call with
    // it.
    for (int i = 0; i < kMaxDatagramsPerNotification; ++i) {
        if (!socket_->hasPendingDatagrams()) return;
        const qint64 size = socket_->pendingDatagramSize();
        QHostAddress sender;
        if (size < 0 || size > m_nMaxDatagram) {  // oversized: read and dropped
            // The zero-length read removes the datagram from the queue; otherwise the next round
            // would meet it again. If both the size query and this read fail, the loop stops
            // instead of spinning.
            if (socket_->readDatagram(nullptr, 0) < 0 && size < 0) return;
            continue;
        }
        const qint64 n = socket_->readDatagram(buffer.data(), static_cast<qint64>(buffer.size()), &sender);
        if (n < 0) return;
        if (n != size) continue;  // truncated
        const auto split =
            SplitPresenceDatagram(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        if (split && receiver_) receiver_(split->kind, split->text, sender);
    }
    // A flood: let other events run, then go on reading.
    QTimer::singleShot(0, socket_.get(), [this] { OnReceive(); });
}

int CBroadcastSocket::SendPresence(CUtility& util, std::int32_t kind, const PresenceFields& self)
{
    return SendBroadcast(kind, BuildPresencePayload(util, self));
}
