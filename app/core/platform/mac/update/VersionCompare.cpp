#include "core/platform/mac/update/VersionCompare.h"

#include <QStringList>

namespace vrex {

namespace {

// The digits of a part without leading zeros ("" stands for 0), so parts of any length compare
// exactly: first by length, then digit by digit.
QString versionPartDigits(const QStringList& parts, int index)
{
    if (index >= parts.size()) return {};
    QString digits;
    for (const QChar c : parts[index]) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    }
    qsizetype leading = 0;
    while (leading < digits.size() && digits[leading] == QLatin1Char('0')) ++leading;
    return digits.mid(leading);
}

}  // namespace

int compareVersions(const QString& a, const QString& b)
{
    const QStringList left = a.split(QLatin1Char('.'));
    const QStringList right = b.split(QLatin1Char('.'));
    for (int i = 0; i < 3; ++i) {
        const QString x = versionPartDigits(left, i);
        const QString y = versionPartDigits(right, i);
        if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
        const int order = QString::compare(x, y);
        if (order != 0) return order < 0 ? -1 : 1;
    }
    return 0;
}

}  // namespace vrex
