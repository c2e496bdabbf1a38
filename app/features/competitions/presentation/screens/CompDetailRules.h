#pragma once

// The organiser page's rules apart from its widgets: who may open it, when it upgrades an older
// competition, the status it names, and what each person may do with the people lists.
#include "core/account/UserRole.h"
#include "core/competitions/CompetitionEntity.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vrex {

namespace compDetailLimits {
inline constexpr int maxCoOrganizers = 5;
inline constexpr int maxSpectators = 60;
}  // namespace compDetailLimits

enum class CompDetailAccess { allowed, denied, unknown };

// The creator and the co-organisers open the page whatever their role; otherwise an organizer or
// administrator role does. Unknown while the role has not arrived for anybody else. Nobody signed in
// is denied.
CompDetailAccess compDetailAccess(const CompetitionEntity& competition, const std::optional<QString>& uid,
                                  std::optional<UserRole> role);

// A scheduled competition still on the first scoring version is moved to scorecards; one that
// started or ended stays as it is.
bool compNeedsScorecardUpgrade(const CompetitionEntity& competition);

// The rights over the co-organisers: managers (the creator, an administrator) add and remove;
// co-organisers only add, and may leave.
struct CompCoAuthorRights {
    bool manage = false;
    bool add = false;
    bool leave = false;
};
CompCoAuthorRights compCoAuthorRights(const CompetitionEntity& competition, const std::optional<QString>& uid, bool admin);

struct CompPeopleLists {
    QStringList ids;
    QStringList names;
    bool operator==(const CompPeopleLists&) const = default;
};

// The co-organisers once `uid` left: its id gone, and the name at its place when the names list
// reaches that far (the lists are parallel, the names list may be shorter).
CompPeopleLists compListsWithout(const QStringList& ids, const QStringList& names, const QString& uid);

// The creator's name to show: the record's display name trimmed when it has one, else the stored name.
QString compCreatorShownName(const std::optional<QString>& recordDisplayName, const QString& storedName);

}  // namespace vrex
