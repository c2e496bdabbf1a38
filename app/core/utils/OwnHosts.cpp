/*
 * Lowers the hosts once and keeps their order, so a lookup compares whole names with a lowered
 * input and the first entry remains the site host.
 */
#include "core/utils/OwnHosts.h"

namespace vrex {

OwnHosts::OwnHosts(QStringList hosts)
{
    for (const QString& host : hosts) hosts_ << host.toLower();
}

bool OwnHosts::isOwnHost(const QString& host) const
{
    const QString lower = host.toLower();
    for (const QString& own : hosts_) {
        if (lower == own || lower == QStringLiteral("www.") + own) return true;
    }
    return false;
}

QString OwnHosts::siteHost() const { return hosts_.isEmpty() ? QString() : hosts_.first(); }

}  // namespace vrex
