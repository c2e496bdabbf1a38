#pragma once

#include "core/utils/OwnHosts.h"

#include <QString>

#include <optional>

namespace vrex {

// A competition join token split into its parts.
struct CompetitionToken {
    QString competitionId;
    QString password;
    friend bool operator==(const CompetitionToken&, const CompetitionToken&) = default;
};

// The application's own links: a pasted or scanned text turned into an in-application path
// ("/r/<slug>", "/friend/<token>", "/comp/<token>", "/walls/<id>", "/walls/<id>/route/<id>").
class VrexLink {
public:
    // The in-application path of an own link, or none when the text is not one: a bare friend token,
    // or an http(s) link on an own host whose path (or "#/…" fragment) has one of the own shapes.
    static std::optional<QString> parse(const QString& text, const OwnHosts& ownHosts);

    // The route's page in the web application on the site host,
    // "https://<site host>/web/#/walls/<wallId>/route/<routeId>": a link that always leads to this
    // route and that parse() opens as "/walls/<wallId>/route/<routeId>". The ids are percent-encoded
    // (safe ids stay as they are).
    static QString webRouteLink(const QString& siteHost, const QString& wallId, const QString& routeId);

    // "<competition id>.<password>" split at its first dot; none when the token is not of that shape.
    static std::optional<CompetitionToken> parseCompetitionToken(const QString& token);

    // The shapes, each for the whole text.
    static bool isSafeId(const QString& id);
    static bool isFriendToken(const QString& token);
    static bool isCompetitionToken(const QString& token);
    static bool isShortSlug(const QString& slug);
};

}  // namespace vrex
