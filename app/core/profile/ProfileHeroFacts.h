#pragma once

// What a profile header shows of a user, apart from the widgets: the badges, the chips, the line
// under the name, the initial and the counts' texts.
#include "core/account/UserRole.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vrex {

struct AppUser;
struct SupportTier;

namespace l10n {
class Locale;
}

// The chips under the name, in the order shown.
enum class ProfileHeroChip { admin, organizer, vrexBadge, heartBadge, supporter };

// The badges on the ring: the user's badge ids; when there are none and the tier id is not blank,
// that one id.
QStringList profileHeroBadgeIds(const AppUser& user);

// The chips for the role, the badges and the support tier (none for a climber without either).
std::vector<ProfileHeroChip> profileHeroChips(UserRole role, const QStringList& badgeIds, const SupportTier* tier);

// The subtitle when one is given (not blank), else "<joined> <month year>" of the creation time in
// the locale; empty without a valid creation time.
QString profileHeroSubtitle(const std::optional<QString>& subtitle, const QString& joinedLabel, const QDateTime& createdAt,
                            const l10n::Locale& locale);

// The month and year in the locale's words ("December 2026").
QString profileMonthYear(const QDateTime& time, const l10n::Locale& locale);

// The first character of the trimmed name upper-cased; "L" for a blank name.
QString profileHeroInitial(const QString& displayName);

// A count's text: the number, "–" when unknown.
QString profileCountText(std::optional<int> count);

}  // namespace vrex
