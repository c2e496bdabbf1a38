#include "features/walls/domain/WallOpeningHours.h"

namespace vrex {

const QStringList& openingHoursDayKeys()
{
    static const QStringList keys{QStringLiteral("Pondelok"), QStringLiteral("Utorok"),  QStringLiteral("Streda"),
                                  QStringLiteral("Štvrtok"),  QStringLiteral("Piatok"),  QStringLiteral("Sobota"),
                                  QStringLiteral("Nedeľa")};
    return keys;
}

QMap<QString, QString> editedOpeningHours(const QMap<QString, QString>& typed)
{
    QMap<QString, QString> hours;
    for (const QString& day : openingHoursDayKeys()) {
        const QString text = typed.value(day).trimmed();
        if (!text.isEmpty()) hours.insert(day, text);
    }
    return hours;
}

}  // namespace vrex
