#include "core/utils/AuthorNames.h"

#include <QStringList>

namespace vrex {

QString capitalizeName(const QString& name)
{
    // One pass into one buffer: names are read for every record a list shows.
    QString words;
    words.reserve(name.size());
    bool wordStart = true;
    for (const QChar c : name) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        if (wordStart) {
            if (!words.isEmpty()) words += QLatin1Char(' ');
            // Upper-case the first code unit only; toUpper of a one-unit text may grow ("ß" → "SS").
            if (c.unicode() < 0x80) {
                words += c.toUpper();
            } else {
                words += QString(c).toUpper();
            }
            wordStart = false;
        } else {
            words += c;
        }
    }
    return words;
}

}  // namespace vrex
