#include "features/walls/domain/SpraywallReport.h"

#include <QUrl>

namespace vrex {

QString spraywallReportAddress(const QString& contactEmail, const std::optional<QString>& reporterName,
                               const QString& wallName)
{
    const QString reporter = reporterName && !reporterName->trimmed().isEmpty() ? *reporterName
                                                                                : QStringLiteral("Neznámy používateľ");
    const QString subject = QStringLiteral("Zmena spraywallu");
    const QString body = QStringLiteral("Používateľ ") + reporter + QStringLiteral(" nahlásil, že na stene ") +
                         wallName + QStringLiteral(", je už zmenený spraywall a žiada o archiváciu.");
    // As a URI component: only letters, digits and - _ . ! ~ * ' ( ) stay as they are.
    const QByteArray keep("!*'()");
    return QStringLiteral("mailto:") + contactEmail + QStringLiteral("?subject=") +
           QString::fromLatin1(QUrl::toPercentEncoding(subject, keep)) + QStringLiteral("&body=") +
           QString::fromLatin1(QUrl::toPercentEncoding(body, keep));
}

}  // namespace vrex
