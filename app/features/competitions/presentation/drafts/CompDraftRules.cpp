/*
 * Decides from the values passed in, with no state or widgets of its own, what a draft lacks,
 * whether it is held and what a visibility change writes; the visibility bar and the password row
 * act on the results.
 */
#include "features/competitions/presentation/drafts/CompDraftRules.h"

#include <algorithm>

namespace vrex {

int compCompleteBoulders(const std::vector<CompetitionBoulder>& boulders)
{
    return static_cast<int>(std::count_if(boulders.begin(), boulders.end(), [](const CompetitionBoulder& b) { return !b.incomplete; }));
}

std::vector<CompMissing> compDraftMissing(const CompetitionEntity& competition, const std::vector<CompetitionBoulder>& boulders,
                                          const std::optional<QString>& password)
{
    if (!competition.draft) return {};
    return compMissing(competition, compCompleteBoulders(boulders), compPasswordIsSet(password.value_or(QString())));
}

bool compVisibilityBlocked(const CompetitionEntity& competition, const std::optional<std::vector<CompMissing>>& missing)
{
    // An unknown list holds a draft just as a filled one does, so a draft cannot be published
    // before the check has answered.
    return competition.draft && (!missing || !missing->empty());
}

firestore::ValueMap compVisibilityChange(const CompetitionEntity& competition, bool visible)
{
    firestore::ValueMap change{{QStringLiteral("isHiddenFromWalls"), !visible}};
    if (visible && competition.draft) change.insert(QStringLiteral("draft"), firestore::FieldValue::deleteField());
    return change;
}

QString compPasswordDots(const QString& password)
{
    // A password of 3 characters gives 4 dots, one of 8 gives 8 and one of 20 gives 12.
    const int count = std::clamp(static_cast<int>(password.size()), kCompPasswordMinDots, kCompPasswordMaxDots);
    return QString(count, QChar(0x2022));
}

}  // namespace vrex
