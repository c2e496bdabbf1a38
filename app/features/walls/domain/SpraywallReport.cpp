/*
 * Builds the mail link with which a climber reports a changed spray wall, filling the names into a
 * fixed Slovak message.
 */
#include "features/walls/domain/SpraywallReport.h"

#include "core/utils/UriComponent.h"

namespace vrex {

QString spraywallReportAddress(const QString& contactEmail, const std::optional<QString>& reporterName,
                               const QString& wallName)
{
    // Trimming only decides whether the name is blank; a name that passes is used as it stands,
    // outer spaces included.
    const QString reporter = reporterName && !reporterName->trimmed().isEmpty() ? *reporterName
                                                                                : QStringLiteral("Neznámy používateľ");
    const QString subject = QStringLiteral("Zmena spraywallu");
    const QString body = QStringLiteral("Používateľ ") + reporter + QStringLiteral(" nahlásil, že na stene ") +
                         wallName + QStringLiteral(", je už zmenený spraywall a žiada o archiváciu.");
    return mailLink(contactEmail, subject, body);
}

}  // namespace vrex
