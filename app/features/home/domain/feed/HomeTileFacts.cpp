/*
 * Picks the name, grade and visibility of a home tile from a route document and an ascent record.
 * Texts come from an ordered chain of sources in which the first usable one wins; sendTileGrade
 * puts the climber's own grade in front of the chain of projectTileGrade. Visibility always passes
 * through the content shield, and homeRouteShown adds the viewer's own rights.
 */
#include "features/home/domain/feed/HomeTileFacts.h"

#include "core/utils/FsParse.h"
#include "core/utils/VisibilityWindow.h"

#include <QRegularExpression>

namespace vrex {

namespace {

// Blank text counts as absent, so a chain moves on to its next source instead of showing an empty
// label.
std::optional<QString> homeTileText(const std::optional<QString>& text)
{
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    return text->trimmed();
}

// No route document gives none just as an unusable field does, so callers need not test the route
// first.
std::optional<QString> homeTileRouteField(const std::optional<firestore::ValueMap>& route, const char* field)
{
    if (!route) return std::nullopt;
    return FsParse::nonEmpty(route->value(QString::fromLatin1(field)));
}

}  // namespace

QString sendClimberName(const RouteStat& record, const QString& fallback)
{
    const std::optional<QString> name = homeTileText(record.userName);
    if (!name) return fallback;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // "Anna Maria" gives "Anna". The name must be trimmed already, since a leading blank would
    // make the first section empty.
    return name->section(blanks, 0, 0);
}

QString homeTileRouteName(const std::optional<firestore::ValueMap>& route, const RouteStat& record,
                          const QString& fallback)
{
    if (auto name = homeTileRouteField(route, "name")) return name->trimmed();
    if (auto name = homeTileText(record.routeName)) return *name;
    return fallback;
}

std::optional<QString> sendTileGrade(const std::optional<firestore::ValueMap>& route, const RouteStat& record)
{
    if (auto grade = homeTileText(record.userGrade)) return grade;
    return projectTileGrade(route, record);
}

std::optional<QString> projectTileGrade(const std::optional<firestore::ValueMap>& route, const RouteStat& record)
{
    if (auto grade = homeTileRouteField(route, "grade")) return grade->trimmed();
    return homeTileText(record.originalGrade);
}

bool homeRouteShown(const firestore::ValueMap& route, const QString& routeId, const QString& wallId,
                    const ContentShield& shield, const HomeViewer& viewer)
{
    const QString creator = FsParse::string(route.value(QStringLiteral("creatorId")));
    // The shield is asked before the viewer's rights, so neither administrator mode nor being the
    // creator brings a shielded route back.
    if (shield.hidesRoute(creator, routeId, wallId)) return false;
    // The field has to equal true, so a route without it counts as not hidden.
    const bool hidden = route.value(QStringLiteral("hidden")) == firestore::Value(true);
    return isVisibleTo(creator, hidden, viewer.adminMode, viewer.uid);
}

bool homeTileShown(HomeTileKind kind, const std::optional<firestore::ValueMap>& route, const RouteStat& record,
                   const ContentShield& shield, const HomeViewer& viewer)
{
    if (!route) return false;
    if (kind == HomeTileKind::send) return homeRouteShown(*route, record.routeId, record.wallId, shield, viewer);
    const QString creator = FsParse::string(route->value(QStringLiteral("creatorId")));
    // The "hidden" field is not looked at here, so a project stays listed after its route was
    // hidden from others.
    return !shield.hidesRoute(creator, record.routeId, record.wallId);
}

}  // namespace vrex
