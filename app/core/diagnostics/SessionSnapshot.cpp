/*
 * Writes the session snapshot as JSON text, with both times converted to UTC by isoUtcText().
 */
#include "core/diagnostics/SessionSnapshot.h"

#include "core/diagnostics/ReportText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace vrex {

QString SessionSnapshot::toJsonText() const
{
    // QJsonObject sorts its keys, so the text does not follow the order written here; readers must
    // look fields up by name. An invalid time becomes an empty string.
    const QJsonObject json{{QStringLiteral("id"), id},
                           {QStringLiteral("version"), version},
                           {QStringLiteral("startedAt"), isoUtcText(startedAt)},
                           {QStringLiteral("savedAt"), isoUtcText(savedAt)},
                           {QStringLiteral("route"), route},
                           {QStringLiteral("clean"), clean},
                           {QStringLiteral("crumbs"), QJsonArray::fromStringList(crumbs)}};
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

}  // namespace vrex
