#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QSet>
#include <QStringList>

namespace vrex::server {

// The names a request may give in its Host header, and the origins a browser page of this server
// has: each public host name and the listen address, with the port (a name alone too when the
// port is the scheme's default, as clients leave it out then). A page that rebinds its own name
// to the server's address gets nothing.
class HostCheck {
public:
    HostCheck() = default;
    // `publicHosts`: names without a port, or "name:port" when clients reach the server through a
    // port of its own (a forwarded one).
    HostCheck(const QStringList& publicHosts, const QHostAddress& listenAddress, quint16 port, bool tls);

    bool isOurs(const QByteArray& host) const;
    bool isOurOrigin(const QByteArray& origin) const;

private:
    void add(const QByteArray& hostWithPort);

    bool tls_ = false;
    QSet<QByteArray> hosts_;  // lower-case, with the port where clients send one
};

}  // namespace vrex::server
