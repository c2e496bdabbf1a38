/*
 * Builds a set of lower-case host names at construction and answers lookups against it. Both
 * checks lower-case what they are given, so letter case does not matter. An origin is judged by
 * cutting off the scheme and looking up the rest as a host. A default-constructed object has an
 * empty set and refuses everything.
 */
#include "server/network/HostCheck.h"

namespace vrex::server {

namespace {

bool hostCheckHasPort(const QByteArray& host)
{
    const qsizetype colon = host.lastIndexOf(':');
    if (colon < 0 || host.endsWith(']')) return false;
    bool ok = false;
    host.mid(colon + 1).toUShort(&ok);
    // Takes exactly one colon with a number from 0 to 65535 after it: name:8443 has a port, while
    // name has none and ::1 fails on its two colons.
    return ok && host.count(':') == 1;
}

}  // namespace

HostCheck::HostCheck(const QStringList& publicHosts, const QHostAddress& listenAddress, quint16 port, bool tls) : tls_(tls)
{
    const QByteArray portText = ':' + QByteArray::number(port);
    // With TLS on 443 both name:443 and name go in; on 8443 only name:8443 does.
    const bool defaultPort = port == (tls ? 443 : 80);
    const auto addName = [&](const QByteArray& name) {
        add(name + portText);
        if (defaultPort) add(name);
    };
    for (const QString& entry : publicHosts) {
        const QByteArray name = entry.trimmed().toLower().toUtf8();
        if (name.isEmpty()) continue;
        if (hostCheckHasPort(name)) {
            add(name);
        } else {
            addName(name);
        }
    }
    // An address that stands for every interface is no name any client uses.
    if (!listenAddress.isNull() && listenAddress != QHostAddress::AnyIPv4 && listenAddress != QHostAddress::AnyIPv6 &&
        listenAddress != QHostAddress::Any) {
        const QByteArray address = listenAddress.toString().toLower().toLatin1();
        addName(listenAddress.protocol() == QAbstractSocket::IPv6Protocol ? '[' + address + ']' : address);
        if (listenAddress.isLoopback()) addName("localhost");
    }
}

void HostCheck::add(const QByteArray& hostWithPort)
{
    hosts_.insert(hostWithPort);
}

bool HostCheck::isOurs(const QByteArray& host) const
{
    return !host.isEmpty() && hosts_.contains(host.toLower());
}

bool HostCheck::isOurOrigin(const QByteArray& origin) const
{
    const QByteArray lower = origin.toLower();
    const QByteArray scheme = tls_ ? "https://" : "http://";
    return lower.startsWith(scheme) && isOurs(lower.mid(scheme.size()));
}

}  // namespace vrex::server
