#include "core/utils/AuthorNames.h"

#include <QStringList>

namespace vrex {

QString capitalizeName(const QString& name)
{
    QStringList words;
    QString word;
    const auto flush = [&] {
        if (word.isEmpty()) return;
        // Upper-case the first code unit only; toUpper of a one-unit text may grow ("ß" → "SS").
        words << QString(word[0]).toUpper() + word.mid(1);
        word.clear();
    };
    for (const QChar c : name) {
        if (c.isSpace()) {
            flush();
        } else {
            word += c;
        }
    }
    flush();
    return words.join(QLatin1Char(' '));
}

}  // namespace vrex
