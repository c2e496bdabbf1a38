#pragma once

#include "core/utils/OwnHosts.h"

#include <QString>
#include <QStringList>

namespace vrex {

// The application's own web addresses, fixed by the deployment: the product's web site host and a
// related host (links on either lead into the application), the macOS download page, the web
// application's page and the contact address for problem reports.
class AppConfig {
public:
    // The product's web site host first, then the related host; lower case.
    static const QStringList& ownHostNames();
    static const OwnHosts& ownHosts();
    // True exactly when the host, in any letter case, is an own host or one with "www." in front.
    static bool isOwnHost(const QString& host);

    // The product's web site host.
    static QString siteHost();
    // The macOS download page: "/mac/" on the product's web site.
    static QString storeUrl();
    // The web application: "/web/" on the product's web site.
    static QString webUrl();
    // Where problem reports go.
    static QString contactEmail();
};

}  // namespace vrex
