/*
 * Joins the https scheme, the configured host and a path that brings its own leading slash.
 */
#include "features/profile/domain/vrex/SitePages.h"

#include "core/config/AppConfig.h"

namespace vrex::sitePages {

QString address(const char* path)
{
    return QStringLiteral("https://") + AppConfig::siteHost() + QString::fromLatin1(path);
}

}  // namespace vrex::sitePages
