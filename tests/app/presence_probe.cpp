// Listens for the presence datagrams on one network and prints one line for each, so that a test
// can see from outside who announced, answered or left:
//   presence_probe <port> <seconds>
//   prints "<sender address> <kind> <group>,<host>,<user>" (names in UTF-8) and ends after the time.
#include <QCoreApplication>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/presence.h"
#include "core/utility.h"
#include "platform/cp932.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: presence_probe <port> <seconds>\n");
        return 2;
    }
    const int port = std::atoi(argv[1]);
    const int seconds = std::atoi(argv[2]);
    if (port <= 0 || port > 65535 || seconds <= 0) return 2;
    QCoreApplication app(argc, argv);
    QUdpSocket socket;
    if (!socket.bind(QHostAddress::AnyIPv4, static_cast<quint16>(port),
                     QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint)) {
        std::fprintf(stderr, "presence_probe: cannot listen on %d\n", port);
        return 1;
    }
    CUtility util;
    QObject::connect(&socket, &QUdpSocket::readyRead, [&] {
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram();
            const QByteArray bytes = datagram.data();
            const auto presence =
                ParsePresenceDatagram(util, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            if (!presence) continue;
            const auto& f = presence->fields;
            const std::string names = murex::cp932ToDisplay(f.group + "," + f.host + "," + f.user).toStdString();
            std::printf("%s %d %s\n", datagram.senderAddress().toString().toStdString().c_str(), presence->kind,
                        names.c_str());
            std::fflush(stdout);
        }
    });
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    return app.exec();
}
