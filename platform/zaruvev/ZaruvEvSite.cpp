/*
 * Supplies the logbook site's host, data address and import tag from environment variables with
 * built-in fallbacks, and extracts a profile id from pasted text.
 */
#include "platform/zaruvev/ZaruvEvSite.h"

#include <QRegularExpression>

namespace vrex::zaruvev {

namespace {

QString zaruvEvSetting(const char* name, const char* fallback)
{
    // A variable set to nothing but blanks counts as unset.
    const QString value = qEnvironmentVariable(name).trimmed();
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

}  // namespace

QString siteHost()
{
    return zaruvEvSetting("VREX_ZARUVEV_HOST", "zaruvev.sk").toLower();
}

QUrl dataBaseUrl()
{
    return QUrl(zaruvEvSetting("VREX_ZARUVEV_URL", "https://www.zaruvev.sk"));
}

QString importTag()
{
    // Follows VREX_ZARUVEV_HOST, so setting another host also changes the tag.
    return siteHost();
}

std::optional<qint64> zaruvEvProfileId(const QString& text, const QString& host)
{
    const QString trimmed = text.trimmed();
    // Nine digits fit a qint64 with room to spare, so the conversion cannot overflow.
    static const QRegularExpression number(QStringLiteral("^[0-9]{1,9}\\z"));
    if (number.match(trimmed).hasMatch()) return trimmed.toLongLong();
    if (host.isEmpty()) return std::nullopt;
    // The host is a setting, never a pattern: it is matched literally.
    const QRegularExpression link(QRegularExpression::escape(host) +
                                      QStringLiteral("/(?:[a-z]{2}/)?user/[a-z-]+/([0-9]{1,9})(?=[/?#]|\\z)"),
                                  QRegularExpression::CaseInsensitiveOption);
    // After the host, /sk/user/some-name/123?x=1 gives 123. The lookahead makes a ten-digit id
    // fail instead of yielding its first nine digits.
    const QRegularExpressionMatch match = link.match(trimmed);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1).toLongLong();
}

std::optional<qint64> zaruvEvProfileId(const QString& text)
{
    return zaruvEvProfileId(text, siteHost());
}

}  // namespace vrex::zaruvev
