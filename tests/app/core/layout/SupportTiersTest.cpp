// The supporter tiers: the catalogue as the product defines it and the three look-ups.
#include "core/support/SupportTiers.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>

using namespace vrex;

namespace {

// Gives each look-up result a printable form: the tier's id, or "(none)" for a null pointer. The
// tables below can then list misses as ordinary rows, and a miss never dereferences null.
QString idOf(const SupportTier* tier)
{
    return tier ? tier->id : QStringLiteral("(none)");
}

}  // namespace

// Tiers are compared by position, so swapping two entries fails just like changing one.
TEST(SupportTiers, theCatalogueHoldsTheFiveTiersInOrderAndTheTwoBadgesThatCannotBeBought)
{
    struct Row {
        const char* id;
        qint64 cents;
        const char* name;
        SupportTierIcon icon;
        QRgb colour;
    };
    const std::vector<Row> expected{
        {"magnesium_day", 99, "Magnézium", SupportTierIcon::grain, 0xFFFFB74D},
        {"toothbrush", 299, "Kefka", SupportTierIcon::cleaningServices, 0xFFFF9800},
        {"quickdraw", 999, "Expresska", SupportTierIcon::link, 0xFFFF7043},
        {"chalk_bag", 1999, "Vrecko na madžo", SupportTierIcon::backpack, 0xFFFF6B35},
        {"rope", 9999, "Lano", SupportTierIcon::allInclusive, 0xFF9B2A00},
    };
    // An assertion, not an expectation: with a different size the loop below could index past the
    // end of the catalogue.
    ASSERT_EQ(supportTiers().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const SupportTier& tier = supportTiers()[i];
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(tier.id, QString::fromUtf8(expected[i].id));
        EXPECT_EQ(tier.cents, expected[i].cents);
        EXPECT_EQ(tier.name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(tier.icon, expected[i].icon);
        // rgba() includes the alpha byte, so the leading FF in the table also demands a fully
        // opaque colour.
        EXPECT_EQ(tier.colour.rgba(), expected[i].colour);
        EXPECT_TRUE(tier.purchasable);
        EXPECT_TRUE(tier.asset.isEmpty());
    }

    const SupportTier& product = productSupportBadge();
    EXPECT_EQ(product.id, "vrex");
    // 2^30 is 1073741824, far above the dearest tier on sale at 9999. The heart sits one below it
    // at 1073741823, which fixes the order of the two badges.
    EXPECT_EQ(product.cents, qint64(1) << 30);
    EXPECT_EQ(product.name, "Vrex");
    EXPECT_EQ(product.icon, SupportTierIcon::landscape);
    EXPECT_EQ(product.colour.rgba(), 0xFF2F6FCFu);
    EXPECT_FALSE(product.purchasable);
    EXPECT_TRUE(product.productId.isEmpty());
    EXPECT_TRUE(product.price.isEmpty());
    EXPECT_FALSE(product.asset.isEmpty());

    const SupportTier& heart = heartSupportBadge();
    EXPECT_EQ(heart.id, "heart");
    EXPECT_EQ(heart.cents, (qint64(1) << 30) - 1);
    EXPECT_EQ(heart.icon, SupportTierIcon::favorite);
    EXPECT_EQ(heart.colour.rgba(), 0xFFE5484Du);
    EXPECT_FALSE(heart.purchasable);
    EXPECT_TRUE(heart.productId.isEmpty());
    EXPECT_TRUE(heart.asset.isEmpty());

    // Ranked by cents: the product badge, the heart, then every tier that can be bought.
    EXPECT_GT(product.cents, heart.cents);
    // Comparing with back() alone is enough because the table above lists the tiers in rising
    // order of cents.
    EXPECT_GT(heart.cents, supportTiers().back().cents);
}

// The id must match character for character: neither case nor surrounding spaces are forgiven, so
// "Rope" and " rope" both miss. The look-up for a user is the one that trims.
TEST(SupportTiers, byIdFindsOnlyExactIdsOfTheCatalogue)
{
    const std::vector<std::pair<QString, QString>> cases{
        {"vrex", "vrex"},          {"heart", "heart"},   {"rope", "rope"},
        {"magnesium_day", "magnesium_day"},
        {"Rope", "(none)"},        {" rope", "(none)"},  {"VREX", "(none)"},
        {"", "(none)"},            {"gold", "(none)"},
    };
    for (const auto& [id, expected] : cases) EXPECT_EQ(idOf(supportTierById(id)), expected) << id.toStdString();
}

// Amounts on both sides of a threshold pin the comparison as "at least": 298 still gives
// magnesium_day, 299 already gives toothbrush. Anything under 99, negative amounts included, gives
// no tier.
TEST(SupportTiers, byCentsGivesTheLargestTierTheAmountReaches)
{
    const std::vector<std::pair<qint64, QString>> cases{
        {-500, "(none)"},      {0, "(none)"},      {98, "(none)"},          {99, "magnesium_day"},
        {298, "magnesium_day"}, {299, "toothbrush"}, {1000, "quickdraw"},    {1999, "chalk_bag"},
        {9998, "chalk_bag"},   {9999, "rope"},     {1000000, "rope"},
        // The badges that cannot be bought are never reached by paying.
        {qint64(1) << 31, "rope"},
    };
    for (const auto& [cents, expected] : cases) EXPECT_EQ(idOf(supportTierByCents(cents)), expected) << cents;
}

// Whichever tier ranks higher by cents wins. Paying 999 reaches quickdraw, which beats the named
// toothbrush at 299, while the named vrex at 2^30 beats the rope that 9999 reaches. An unknown
// name such as "platinum" counts as no name, so the amount decides alone.
TEST(SupportTiers, forUserTakesTheHigherOfTheTierNamedAndTheTierPaid)
{
    // Both inputs are optional, so an absent value can be tested apart from a zero amount or a
    // blank id; all of these end in "(none)" when nothing else applies.
    struct Case {
        std::optional<qint64> cents;
        std::optional<QString> id;
        QString expected;
    };
    const std::vector<Case> cases{
        {9999, QStringLiteral("vrex"), "vrex"},
        {999, QStringLiteral("toothbrush"), "quickdraw"},
        {std::nullopt, QStringLiteral("  rope \t"), "rope"},
        {299, QStringLiteral("platinum"), "toothbrush"},
        {std::nullopt, std::nullopt, "(none)"},
        {0, QStringLiteral("   "), "(none)"},
        {1999, std::nullopt, "chalk_bag"},
        {50, QStringLiteral("heart"), "heart"},
        {9999, QStringLiteral("magnesium_day"), "rope"},
    };
    for (const Case& c : cases) {
        // The value_or fallbacks only shape the failure message, where -1 stands for an absent
        // amount.
        EXPECT_EQ(idOf(supportTierForUser(c.cents, c.id)), c.expected)
            << c.cents.value_or(-1) << " " << c.id.value_or(QStringLiteral("(absent)")).toStdString();
    }
}
