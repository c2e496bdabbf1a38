/*
 * Maps a scanned text to the action the scanner takes, and tests whether a location is in the
 * walls branch.
 */
#include "core/qr/scanner/QrScanTarget.h"

#include "core/config/AppConfig.h"

#include <QUrl>

namespace vrex {

QrScanAction qrScanActionFor(const QString& scannedText)
{
    if (scannedText.isEmpty()) return {};
    const QUrl uri(scannedText, QUrl::TolerantMode);
    if (!uri.isValid()) return {};
    if (!uri.host().isEmpty() && AppConfig::isOwnHost(uri.host())) {
        const QString path = uri.path(QUrl::FullyEncoded);
        // An own-host link ending in /walls/3?x=1 gives "/walls/3"; percent escapes stay encoded.
        return {QrScanAction::Kind::openPage, path.isEmpty() ? QStringLiteral("/") : path};
    }
    return {QrScanAction::Kind::showText, scannedText};
}

bool isInWallsBranch(const QString& location)
{
    const QString path = QUrl(location).path();
    // The trailing slash keeps "/wallset" out.
    return path == QLatin1String("/walls") || path.startsWith(QLatin1String("/walls/"));
}

}  // namespace vrex
