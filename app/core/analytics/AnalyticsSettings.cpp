/*
 * Decides which accounts are left out by comparing digests of e-mail addresses, and brings
 * language codes to their current form. Configured and computed digests are both lower-case
 * hexadecimal, so an exact set lookup is enough.
 */
#include "core/analytics/AnalyticsSettings.h"

#include <QCryptographicHash>
#include <QHash>
#include <QRegularExpression>

namespace vrex {

QSet<QString> excludedAccountDigests()
{
    // Matched after lower-casing, so digests configured in capitals count as well.
    static const QRegularExpression digestShape(QStringLiteral("^[0-9a-f]{64}\\z"));
    QSet<QString> digests;
    const QString configured = qEnvironmentVariable("VREX_ANALYTICS_EXCLUDED_DIGESTS");
    for (const QString& entry : configured.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString digest = entry.trimmed().toLower();
        if (digestShape.match(digest).hasMatch()) digests.insert(digest);
    }
    return digests;
}

QString emailDigest(const QString& email)
{
    const QString normalized = email.trimmed().toLower();
    // Without this check an empty address would hash to a well-formed digest that the configured
    // set could contain.
    if (normalized.isEmpty()) return {};
    return QString::fromLatin1(QCryptographicHash::hash(normalized.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool isExcludedAccount(const std::optional<QString>& email, const QSet<QString>& digests)
{
    if (!email) return false;
    const QString digest = emailDigest(*email);
    return !digest.isEmpty() && digests.contains(digest);
}

QString canonicalLanguageCode(const QString& code)
{
    // The retired ISO 639 codes that locales still report.
    static const QHash<QString, QString> replaced{{QStringLiteral("in"), QStringLiteral("id")},
                                                  {QStringLiteral("iw"), QStringLiteral("he")},
                                                  {QStringLiteral("ji"), QStringLiteral("yi")},
                                                  {QStringLiteral("jw"), QStringLiteral("jv")},
                                                  {QStringLiteral("mo"), QStringLiteral("ro")}};
    const QString lower = code.trimmed().toLower();
    // A code outside the table falls back to itself: "IW" gives "he", "sk" stays "sk", and
    // "iw-IL", looked up whole, gives "iw-il".
    return replaced.value(lower, lower);
}

}  // namespace vrex
