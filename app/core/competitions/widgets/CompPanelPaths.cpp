/*
 * Pure rules without widgets or state: one turns a competition into a route, the other picks and
 * orders the rows of the home card.
 */
#include "core/competitions/widgets/CompPanelPaths.h"

#include "platform/router/Location.h"

#include <QUrl>

#include <algorithm>

namespace vrex {

QString compPanelPathOf(const CompetitionEntity& competition)
{
    // Here the id is a query value, below it is a path segment, hence the two encoders.
    if (competition.draft)
        return QStringLiteral("/comp-panel/create?id=") + QString::fromLatin1(QUrl::toPercentEncoding(competition.id));
    return QStringLiteral("/comp-panel/") + router::encodePathSegment(competition.id);
}

std::vector<CompetitionEntity> coOrganizedCardCompetitions(std::vector<CompetitionEntity> competitions)
{
    // Filtering comes before the cut, so ended competitions use up no places: of five with the two
    // newest finished, the other three are all shown.
    std::erase_if(competitions, [](const CompetitionEntity& c) {
        return c.status == CompetitionStatus::finished || c.status == CompetitionStatus::migrated;
    });
    // Stable, so competitions created at the same moment keep their incoming order and do not swap
    // between rebuilds.
    std::stable_sort(competitions.begin(), competitions.end(),
                     [](const CompetitionEntity& a, const CompetitionEntity& b) { return a.createdAt > b.createdAt; });
    if (competitions.size() > kCoOrganizedCardRows) competitions.resize(kCoOrganizedCardRows);
    return competitions;
}

}  // namespace vrex
