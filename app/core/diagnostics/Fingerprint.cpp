/*
 * Reduces an error to a short key, so that repeats of one fault can be recognised.
 */
#include "core/diagnostics/Fingerprint.h"

#include <QRegularExpression>
#include <QStringList>

namespace vrex {

std::uint32_t fnv1a32(QStringView text)
{
    std::uint32_t hash = 2166136261u;
    for (const QChar unit : text) {
        // Unsigned arithmetic wraps at 32 bits, which the hash relies on.
        hash ^= unit.unicode();
        hash *= 16777619u;
    }
    return hash;
}

QString errorFingerprint(const QString& kind, const QString& type, const QString& stack)
{
    static const QRegularExpression digits(QStringLiteral("[0-9]+"));
    QStringList lines;
    for (const QString& line : stack.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty()) continue;
        // "#12 run (app.so+4660)" becomes "## run (app.so+#)".
        lines << QString(line).replace(digits, QStringLiteral("#"));
        // Blank lines were skipped above and do not use up the limit of four.
        if (lines.size() == 4) break;
    }
    const QString signature = kind + QLatin1Char('|') + type + QLatin1Char('|') + lines.join(QLatin1Char('|'));
    return QString::number(fnv1a32(signature), 36);
}

}  // namespace vrex
