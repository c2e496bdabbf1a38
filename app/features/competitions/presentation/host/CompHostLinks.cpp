#include "features/competitions/presentation/host/CompHostLinks.h"

#include "core/config/AppConfig.h"

#include <QUrl>

namespace vrex {

namespace {
constexpr int compJoinPasswordMinLength = 3;

QString compSiteLink(const QString& path)
{
    return QStringLiteral("https://") + AppConfig::siteHost() + path;
}
}  // namespace

QString compUriComponent(const QString& text)
{
    // toPercentEncoding keeps the unreserved set (letters, digits, - . _ ~); the rest of the
    // component set is named here.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("!*'()")));
}

QString compJoinUrl(const QString& competitionId, const QString& password)
{
    return compSiteLink(QStringLiteral("/comp/") + compUriComponent(competitionId) + QLatin1Char('.') + compUriComponent(password));
}

QString compBoardUrl(const QString& competitionId)
{
    return compSiteLink(QStringLiteral("/host/#/board/") + compUriComponent(competitionId));
}

QString compHostUrl(const QString& competitionId)
{
    return compSiteLink(QStringLiteral("/host/#/c/") + compUriComponent(competitionId));
}

QString compJoinLinkFor(const QString& competitionId, const QString& storedPassword)
{
    const QString password = storedPassword.trimmed();
    if (password.size() < compJoinPasswordMinLength) return {};
    return compJoinUrl(competitionId, password);
}

}  // namespace vrex
