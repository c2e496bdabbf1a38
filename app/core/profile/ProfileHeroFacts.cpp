/*
 * Works out the texts, badges and chips of a profile header from plain values, without keeping any
 * state. The functions stand alone except that profileHeroSubtitle falls back to profileMonthYear
 * for its date.
 */
#include "core/profile/ProfileHeroFacts.h"

#include "app/l10n/Locale.h"
#include "core/account/AppUser.h"

#include <QLocale>

namespace vrex {

QStringList profileHeroBadgeIds(const AppUser& user)
{
    // The user's own badge ids win outright; the tier id is not added to them.
    if (!user.supportBadgeIds.isEmpty()) return user.supportBadgeIds;
    const QString tierId = user.supportTierId.value_or(QString()).trimmed();
    return tierId.isEmpty() ? QStringList() : QStringList{tierId};
}

std::vector<ProfileHeroChip> profileHeroChips(UserRole role, const QStringList& badgeIds, const SupportTier* tier)
{
    std::vector<ProfileHeroChip> chips;
    // The order of these checks is the order on screen. A role gives at most one chip, while the
    // badge and tier chips add up.
    if (role == UserRole::admin) chips.push_back(ProfileHeroChip::admin);
    if (role == UserRole::organizer) chips.push_back(ProfileHeroChip::organizer);
    if (badgeIds.contains(QStringLiteral("vrex"))) chips.push_back(ProfileHeroChip::vrexBadge);
    if (badgeIds.contains(QStringLiteral("heart"))) chips.push_back(ProfileHeroChip::heartBadge);
    if (tier) chips.push_back(ProfileHeroChip::supporter);
    return chips;
}

QString profileMonthYear(const QDateTime& time, const l10n::Locale& locale)
{
    // Language and country are joined as in "cs_CZ"; without a country the language stands alone,
    // with no trailing underscore.
    const QString code = locale.countryCode().isEmpty() ? locale.languageCode()
                                                        : locale.languageCode() + u'_' + locale.countryCode();
    const QLocale format(code);
    // The standalone month name ("prosinec 2026", not the genitive of a full date).
    const QDate date = time.toLocalTime().date();
    // The date is in local time, so 23:30 UTC on 30 November already reads as December one zone
    // further east.
    return format.standaloneMonthName(date.month(), QLocale::LongFormat) + u' ' + QString::number(date.year());
}

QString profileHeroSubtitle(const std::optional<QString>& subtitle, const QString& joinedLabel, const QDateTime& createdAt,
                            const l10n::Locale& locale)
{
    // Trimming only decides whether the subtitle is blank; the text is returned as given.
    if (subtitle && !subtitle->trimmed().isEmpty()) return *subtitle;
    if (!createdAt.isValid()) return QString();
    return joinedLabel + u' ' + profileMonthYear(createdAt, locale);
}

QString profileHeroInitial(const QString& displayName)
{
    const QString trimmed = displayName.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("L");
    // A letter outside the basic plane is two code units and stays whole.
    const qsizetype length = trimmed.at(0).isHighSurrogate() && trimmed.size() > 1 ? 2 : 1;
    // Upper-casing comes last and can lengthen the text: "ß" becomes "SS".
    return trimmed.left(length).toUpper();
}

QString profileCountText(std::optional<int> count)
{
    // A known 0 shows as "0"; the dash is only for a missing count.
    return count ? QString::number(*count) : QStringLiteral("–");
}

}  // namespace vrex
