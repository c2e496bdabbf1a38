/*
 * Holds the supporter badges as fixed tables and finds one by id, by amount or by both. The tables
 * are function-local statics, built on first use and handed out as const, so the pointers returned
 * by the look-ups stay usable while the program runs. supportTierForUser combines the two simpler
 * look-ups and settles the case where they disagree.
 */
#include "core/support/SupportTiers.h"

namespace vrex {

namespace {

// The product badge shows the application's logo (the app logo resource bundled with the theme).
constexpr char productBadgeAsset[] = ":/assets/images/logo.png";

// The product id is a fixed prefix plus the tier's id, so renaming an id changes the product id
// with it. The name is decoded as UTF-8 because some names hold accented letters; colour is read
// as 0xAARRGGBB.
SupportTier purchasableTier(const char* id, qint64 cents, const char* name, SupportTierIcon icon, quint32 colour)
{
    return SupportTier{.id = QString::fromLatin1(id),
                       .productId = QStringLiteral("sk.vrex.support.") + QString::fromLatin1(id),
                       .cents = cents,
                       .price = QString(),
                       .name = QString::fromUtf8(name),
                       .icon = icon,
                       .colour = QColor::fromRgba(colour),
                       .purchasable = true,
                       .asset = QString()};
}

}  // namespace

const std::vector<SupportTier>& supportTiers()
{
    static const std::vector<SupportTier> tiers{
        purchasableTier("magnesium_day", 99, "Magnézium", SupportTierIcon::grain, 0xFFFFB74D),
        purchasableTier("toothbrush", 299, "Kefka", SupportTierIcon::cleaningServices, 0xFFFF9800),
        purchasableTier("quickdraw", 999, "Expresska", SupportTierIcon::link, 0xFFFF7043),
        purchasableTier("chalk_bag", 1999, "Vrecko na madžo", SupportTierIcon::backpack, 0xFFFF6B35),
        purchasableTier("rope", 9999, "Lano", SupportTierIcon::allInclusive, 0xFF9B2A00),
    };
    return tiers;
}

const SupportTier& productSupportBadge()
{
    static const SupportTier badge{.id = QStringLiteral("vrex"),
                                   .productId = QString(),
                                   .cents = supportBadgeCents::product,
                                   .price = QString(),
                                   .name = QStringLiteral("Vrex"),
                                   .icon = SupportTierIcon::landscape,
                                   .colour = QColor::fromRgba(0xFF2F6FCF),
                                   .purchasable = false,
                                   .asset = QString::fromLatin1(productBadgeAsset)};
    return badge;
}

const SupportTier& heartSupportBadge()
{
    static const SupportTier badge{.id = QStringLiteral("heart"),
                                   .productId = QString(),
                                   .cents = supportBadgeCents::heart,
                                   .price = QString(),
                                   .name = QStringLiteral("Srdce"),
                                   .icon = SupportTierIcon::favorite,
                                   .colour = QColor::fromRgba(0xFFE5484D),
                                   .purchasable = false,
                                   .asset = QString()};
    return badge;
}

const SupportTier* supportTierById(const QString& id)
{
    // The two special badges are compared first, so a purchasable tier given one of their ids
    // could not be found. The match is exact, including case.
    if (id == productSupportBadge().id) return &productSupportBadge();
    if (id == heartSupportBadge().id) return &heartSupportBadge();
    for (const SupportTier& tier : supportTiers()) {
        if (tier.id == id) return &tier;
    }
    return nullptr;
}

const SupportTier* supportTierByCents(qint64 cents)
{
    // Amounts from 1 to 98 get past this check and still find nothing, as the cheapest tier costs
    // 99.
    if (cents < 1) return nullptr;
    const SupportTier* best = nullptr;
    for (const SupportTier& tier : supportTiers()) {
        // Keeps the dearest tier within reach without relying on the list's order: 1500 accepts
        // 99, 299 and 999 and ends at "quickdraw", because 1999 is too much.
        if (tier.cents <= cents && (!best || tier.cents > best->cents)) best = &tier;
    }
    return best;
}

const SupportTier* supportTierForUser(std::optional<qint64> cents, const std::optional<QString>& tierId)
{
    const QString id = tierId.value_or(QString()).trimmed();
    const SupportTier* byId = id.isEmpty() ? nullptr : supportTierById(id);
    // An amount leads only to purchasable tiers, so the two special badges are reached through the
    // id alone.
    const SupportTier* byCents = supportTierByCents(cents.value_or(0));
    // With id "toothbrush" (299) and 2500 cents the amount wins and gives "chalk_bag" (1999). With
    // id "vrex" the badge's 2^30 cents exceed every purchasable tier, so it wins whatever the
    // amount.
    if (byId && byCents) return byCents->cents > byId->cents ? byCents : byId;
    return byId ? byId : byCents;
}

}  // namespace vrex
