/*
 * Puts together the organiser's links from one site prefix, encoding each id and password before
 * it enters a path.
 */
#include "features/competitions/presentation/host/CompHostLinks.h"

#include "core/config/AppConfig.h"
#include "core/utils/UriComponent.h"

namespace vrex {

namespace {
constexpr int compJoinPasswordMinLength = 3;

// The path has to bring its own leading slash.
QString compSiteLink(const QString& path)
{
    return QStringLiteral("https://") + AppConfig::siteHost() + path;
}
}  // namespace

QString compJoinUrl(const QString& competitionId, const QString& password)
{
    return compSiteLink(QStringLiteral("/comp/") + uriComponent(competitionId) + QLatin1Char('.') + uriComponent(password));
}

QString compBoardUrl(const QString& competitionId)
{
    // What follows "#" is a fragment, which a browser keeps to itself and does not send to the
    // server.
    return compSiteLink(QStringLiteral("/host/#/board/") + uriComponent(competitionId));
}

QString compHostUrl(const QString& competitionId)
{
    return compSiteLink(QStringLiteral("/host/#/c/") + uriComponent(competitionId));
}

QString compJoinLinkFor(const QString& competitionId, const QString& storedPassword)
{
    const QString password = storedPassword.trimmed();
    // Counted after trimming: " ab " has 2 characters left and gives an empty link.
    if (password.size() < compJoinPasswordMinLength) return {};
    return compJoinUrl(competitionId, password);
}

}  // namespace vrex
