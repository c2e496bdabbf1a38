/*
 * Supplies the application's own addresses and the settings for outside services. The own
 * addresses are built from constants, and the host check uses the same list that is given out.
 * Most outside services go through one helper that lets an environment variable replace a default;
 * it reads the environment at each call, so nothing is cached.
 */
#include "core/config/AppConfig.h"

#include <QtGlobal>

namespace vrex {

namespace {
// These are built during static initialisation, so the functions that use them must not be called
// from another file's static initialiser, where the order is not fixed.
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
    // Built once, on the first call, from the list above, so a host added there is recognised here
    // too.
    static const OwnHosts hosts(ownHostNames());
    return hosts;
}

bool AppConfig::isOwnHost(const QString& host) { return ownHosts().isOwnHost(host); }

QString AppConfig::siteHost() { return kSiteHost; }

QString AppConfig::storeUrl() { return QStringLiteral("https://") + kSiteHost + QStringLiteral("/mac/"); }

QString AppConfig::webUrl() { return QStringLiteral("https://") + kSiteHost + QStringLiteral("/web/"); }

QString AppConfig::contactEmail() { return kContactEmail; }

namespace {
// A setting from the environment, trimmed; the default when it is unset or blank.
QString appConfigSetting(const char* name, const QString& fallback)
{
    // An unset variable reads as an empty string, so unset, empty and blank all take the fallback;
    // setting a variable to nothing cannot switch a default off.
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? fallback : value;
}
}  // namespace

QString AppConfig::tileUrlTemplate()
{
    return appConfigSetting("VREX_TILE_URL", QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png"));
}

QString AppConfig::mapCopyrightUrl() { return QStringLiteral("https://www.openstreetmap.org/copyright"); }

QString AppConfig::geocoderUrl()
{
    return appConfigSetting("VREX_GEOCODER_URL", QStringLiteral("https://nominatim.openstreetmap.org"));
}

QString AppConfig::mapUserAgent() { return QStringLiteral("com.vrex.sk"); }

QString AppConfig::placesApiKey() { return appConfigSetting("VREX_PLACES_API_KEY", QString()); }

QString AppConfig::placesApiUrl()
{
    return appConfigSetting("VREX_PLACES_API_URL", QStringLiteral("https://places.googleapis.com"));
}

QString AppConfig::mapSearchHost()
{
    return appConfigSetting("VREX_MAP_SEARCH_HOST", QStringLiteral("www.google.com")).toLower();
}

ContactHosts AppConfig::contactHosts()
{
    // Lower-casing comes after the choice, so an override such as " T.ME " ends as "t.me", in the
    // form ContactHosts promises.
    const auto host = [](const char* name, const char* fallback) {
        return appConfigSetting(name, QString::fromLatin1(fallback)).toLower();
    };
    return ContactHosts{.instagram = host("VREX_INSTAGRAM_HOST", "instagram.com"),
                        .telegram = host("VREX_TELEGRAM_HOST", "t.me"),
                        .facebook = host("VREX_FACEBOOK_HOST", "facebook.com"),
                        .facebookShort = host("VREX_FACEBOOK_SHORT_HOST", "fb.com"),
                        .whatsapp = host("VREX_WHATSAPP_HOST", "wa.me")};
}

}  // namespace vrex
