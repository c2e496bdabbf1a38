#include "core/competitions/widgets/CompPanelPaths.h"

#include <QUrl>

#include <algorithm>

namespace vrex {

QString compPanelPathOf(const CompetitionEntity& competition)
{
    const QString id = QString::fromLatin1(QUrl::toPercentEncoding(competition.id));
    return competition.draft ? QStringLiteral("/comp-panel/create?id=") + id : QStringLiteral("/comp-panel/") + id;
}

std::vector<CompetitionEntity> coOrganizedCardCompetitions(std::vector<CompetitionEntity> competitions)
{
    std::erase_if(competitions, [](const CompetitionEntity& c) {
        return c.status == CompetitionStatus::finished || c.status == CompetitionStatus::migrated;
    });
    std::stable_sort(competitions.begin(), competitions.end(),
                     [](const CompetitionEntity& a, const CompetitionEntity& b) { return a.createdAt > b.createdAt; });
    if (competitions.size() > kCoOrganizedCardRows) competitions.resize(kCoOrganizedCardRows);
    return competitions;
}

}  // namespace vrex
