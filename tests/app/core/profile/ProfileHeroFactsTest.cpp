// What a profile header shows, without a screen: the badges on the ring, the chips, the line under
// the name, the initial and the counts.
#include "app/l10n/Locale.h"
#include "core/account/AppUser.h"
#include "core/profile/ProfileHeroFacts.h"
#include "core/support/SupportTiers.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using Chip = ProfileHeroChip;

// The steps build on one user. A blank tier id counts as none, a real one serves as the only
// badge, and once the user has badges of their own the tier is no longer used, although it is
// still set.
TEST(ProfileHeroFactsTest, theBadgesAreTheUsersOrElseTheTier)
{
    AppUser user;
    EXPECT_TRUE(profileHeroBadgeIds(user).isEmpty());
    user.supportTierId = QStringLiteral("  ");
    EXPECT_TRUE(profileHeroBadgeIds(user).isEmpty());
    user.supportTierId = QStringLiteral("rope");
    EXPECT_EQ(profileHeroBadgeIds(user), QStringList{"rope"});
    user.supportBadgeIds = {QStringLiteral("vrex"), QStringLiteral("heart")};
    EXPECT_EQ(profileHeroBadgeIds(user), (QStringList{"vrex", "heart"}));
}

TEST(ProfileHeroFactsTest, chipsFollowTheRoleTheBadgesAndTheTierInOrder)
{
    const SupportTier* rope = supportTierById(QStringLiteral("rope"));
    // A null tier would quietly turn the supporter rows below into rows without a tier.
    ASSERT_NE(rope, nullptr);
    struct Case {
        UserRole role;
        QStringList badges;
        const SupportTier* tier;
        std::vector<Chip> chips;
    };
    // The supporter chip comes from the tier alone: the badge "rope" without a tier gives no chip.
    // In the organizer row the badges are listed heart first and still come out with the product
    // badge first.
    const std::vector<Case> cases{
        {UserRole::climber, {}, nullptr, {}},
        {UserRole::climber, {"vrex"}, nullptr, {Chip::vrexBadge}},
        {UserRole::climber, {"rope"}, nullptr, {}},
        {UserRole::admin, {}, nullptr, {Chip::admin}},
        {UserRole::organizer, {"heart", "vrex"}, rope, {Chip::organizer, Chip::vrexBadge, Chip::heartBadge, Chip::supporter}},
        {UserRole::climber, {}, rope, {Chip::supporter}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badges.join(',').toStdString());
        EXPECT_EQ(profileHeroChips(c.role, c.badges, c.tier), c.chips);
    }
}

// A given subtitle wins unless it is blank, in which case the joining month is used as if none had
// been given. An invalid date gives an empty line, not the prefix on its own.
TEST(ProfileHeroFactsTest, theSubtitleIsGivenOrTheMonthTheUserJoined)
{
    const QDateTime joined(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);
    const l10n::Locale english(u"en");
    EXPECT_EQ(profileHeroSubtitle(std::nullopt, QStringLiteral("Member since"), joined, english),
              QStringLiteral("Member since March 2026"));
    EXPECT_EQ(profileHeroSubtitle(QStringLiteral("bara@example.com"), QStringLiteral("Member since"), joined, english),
              QStringLiteral("bara@example.com"));
    EXPECT_EQ(profileHeroSubtitle(QStringLiteral(" "), QStringLiteral("Member since"), joined, english),
              QStringLiteral("Member since March 2026"));
    EXPECT_EQ(profileHeroSubtitle(std::nullopt, QStringLiteral("Member since"), QDateTime(), english), QString());
    // The month as a name on its own in the locale's words.
    EXPECT_EQ(profileMonthYear(joined, l10n::Locale(u"sk")), QStringLiteral("marec 2026"));
}

// The initial is the first letter after trimming, in upper case even with an accent, or "L" for a
// blank name. An unknown count is a dash and so differs from a real 0, and thousands are not
// grouped.
TEST(ProfileHeroFactsTest, theInitialAndTheCounts)
{
    EXPECT_EQ(profileHeroInitial(QStringLiteral("  bara")), QStringLiteral("B"));
    EXPECT_EQ(profileHeroInitial(QStringLiteral("   ")), QStringLiteral("L"));
    EXPECT_EQ(profileHeroInitial(QStringLiteral("élan")), QStringLiteral("É"));
    EXPECT_EQ(profileCountText(std::nullopt), QStringLiteral("–"));
    EXPECT_EQ(profileCountText(0), QStringLiteral("0"));
    EXPECT_EQ(profileCountText(1234), QStringLiteral("1234"));
}

}  // namespace
}  // namespace vrex::testing
