/*
 * Writes the running version as text and reads a version text into numbers that can be ordered.
 */
#include "core/constants/AppVersion.h"

#include <QStringList>

namespace vrex {

QString appVersionFull()
{
    return QString::fromLatin1(kAppVersion) + QLatin1Char('+') + QString::number(kAppBuildNumber);
}

VersionNumber parseVersion(const QString& text)
{
    const QStringList pieces = text.trimmed().split(QLatin1Char('.'));
    VersionNumber result;
    for (int i = 0; i < 3 && i < pieces.size(); ++i) {
        bool ok = false;
        const qlonglong value = pieces[i].toLongLong(&ok, 10);
        // A piece that fails keeps its initial 0, so "1.x.3" becomes 1.0.3.
        if (ok) result.pieces[static_cast<std::size_t>(i)] = value;
    }
    return result;
}

}  // namespace vrex
