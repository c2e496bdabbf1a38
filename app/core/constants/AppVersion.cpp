#include "core/constants/AppVersion.h"

#include <QStringList>

namespace vrex {

QString appVersionFull()
{
    return QString::fromLatin1(kAppVersion) + QLatin1Char('+') + QString::number(kAppBuildNumber);
}

std::int64_t parseVersion(const QString& text)
{
    const QStringList pieces = text.trimmed().split(QLatin1Char('.'));
    const std::int64_t weights[] = {10000, 100, 1};
    std::int64_t result = 0;
    for (int i = 0; i < 3 && i < pieces.size(); ++i) {
        bool ok = false;
        const qlonglong value = pieces[i].toLongLong(&ok, 10);
        if (!ok) continue;
        std::int64_t term = 0;
        // A piece too large for the sum counts as not an integer rather than overflowing.
        if (__builtin_mul_overflow(static_cast<std::int64_t>(value), weights[i], &term)) continue;
        if (__builtin_add_overflow(result, term, &result)) return 0;
    }
    return result;
}

}  // namespace vrex
