#pragma once

#include <QString>
#include <QStringList>

namespace vrex {

// The application's own web hosts (a setting of the deployment): the product's web site host first,
// then a related host. Links on these hosts lead into the application.
class OwnHosts {
public:
    explicit OwnHosts(QStringList hosts);

    // True exactly when the host, in any letter case, is one of the own hosts or one of them with
    // "www." in front. Other subdomains, ports and trailing dots are not accepted.
    bool isOwnHost(const QString& host) const;

    // The product's web site host (the first own host), where short links live.
    QString siteHost() const;

    const QStringList& hosts() const { return hosts_; }

private:
    QStringList hosts_;
};

}  // namespace vrex
