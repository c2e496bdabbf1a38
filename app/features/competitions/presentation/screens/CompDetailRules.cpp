/*
 * Decides from plain values who may open and manage a competition and how its people are listed;
 * the functions keep no state.
 */
#include "features/competitions/presentation/screens/CompDetailRules.h"

namespace vrex {

CompDetailAccess compDetailAccess(const CompetitionEntity& competition, const std::optional<QString>& uid,
                                  std::optional<UserRole> role)
{
    if (!uid || uid->isEmpty()) return CompDetailAccess::denied;
    if (competition.isOrganizer(uid)) return CompDetailAccess::allowed;
    // Asked only after the organiser check, so organisers need not wait for their role to arrive.
    if (!role) return CompDetailAccess::unknown;
    return *role == UserRole::organizer || *role == UserRole::admin ? CompDetailAccess::allowed : CompDetailAccess::denied;
}

bool compNeedsScorecardUpgrade(const CompetitionEntity& competition)
{
    return competition.scoringVersion < 2 && competition.status == CompetitionStatus::scheduled;
}

CompCoAuthorRights compCoAuthorRights(const CompetitionEntity& competition, const std::optional<QString>& uid, bool admin)
{
    CompCoAuthorRights rights;
    const bool signedIn = uid && !uid->isEmpty();
    rights.manage = (signedIn && *uid == competition.creatorId) || admin;
    const bool coAuthor = signedIn && competition.coAuthorIds.contains(*uid);
    rights.add = rights.manage || coAuthor;
    // A creator who is also listed as a co-organiser manages and therefore cannot leave.
    rights.leave = !rights.manage && coAuthor;
    return rights;
}

CompPeopleLists compListsWithout(const QStringList& ids, const QStringList& names, const QString& uid)
{
    CompPeopleLists out{ids, names};
    const qsizetype index = ids.indexOf(uid);
    if (index < 0) return out;
    // The index is taken before the id is removed. With ids a, b, c and names A, B, removing c
    // finds index 2, beyond the names, so only the id goes.
    if (index < out.names.size()) out.names.removeAt(index);
    out.ids.removeAll(uid);
    return out;
}

QString compCreatorShownName(const std::optional<QString>& recordDisplayName, const QString& storedName)
{
    const QString trimmed = recordDisplayName ? recordDisplayName->trimmed() : QString();
    // A display name of spaces only trims to nothing and falls back to the stored name.
    return trimmed.isEmpty() ? storedName : trimmed;
}

}  // namespace vrex
