#include "core/config/AppConfig.h"

namespace vrex {

namespace {
const QString kSiteHost = QStringLiteral("vrex.sk");
const QString kRelatedHost = QStringLiteral("vrex.app");
const QString kContactEmail = QStringLiteral("podpora@vrex.sk");
}  // namespace

const QStringList& AppConfig::ownHostNames()
{
    static const QStringList hosts{kSiteHost, kRelatedHost};
    return hosts;
}

const OwnHosts& AppConfig::ownHosts()
{
    static const OwnHosts hosts(ownHostNames());
    return hosts;
}

bool AppConfig::isOwnHost(const QString& host) { return ownHosts().isOwnHost(host); }

QString AppConfig::siteHost() { return kSiteHost; }

QString AppConfig::storeUrl() { return QStringLiteral("https://") + kSiteHost + QStringLiteral("/mac/"); }

QString AppConfig::webUrl() { return QStringLiteral("https://") + kSiteHost + QStringLiteral("/web/"); }

QString AppConfig::contactEmail() { return kContactEmail; }

}  // namespace vrex
