#pragma once

#include <QColor>
#include <QString>

#include <optional>
#include <vector>

namespace vrex {

// Which picture a tier shows; the widgets turn it into an icon (rounded style).
enum class SupportTierIcon {
    grain,
    cleaningServices,
    link,
    backpack,
    allInclusive,
    landscape,
    favorite,
};

// One supporter badge. The application only displays them: nothing here reads the store product
// id, the price text or the purchasable flag (the two badges that cannot be bought leave the
// product id and the price empty).
struct SupportTier {
    QString id;
    QString productId;
    qint64 cents = 0;
    QString price;
    // The product's own name of the tier (not translated).
    QString name;
    SupportTierIcon icon = SupportTierIcon::grain;
    QColor colour;
    bool purchasable = true;
    // An image shown instead of the icon (a Qt resource path), empty for none.
    QString asset;

    bool operator==(const SupportTier&) const = default;
};

namespace supportBadgeCents {
// Above every amount that can be paid, so sorting by cents ranks the product badge first and the
// heart badge second.
inline constexpr qint64 product = qint64(1) << 30;
inline constexpr qint64 heart = (qint64(1) << 30) - 1;
}  // namespace supportBadgeCents

// The tiers that can be bought, cheapest first.
const std::vector<SupportTier>& supportTiers();
// The product's own badge ("vrex") and the heart badge ("heart"); neither can be bought.
const SupportTier& productSupportBadge();
const SupportTier& heartSupportBadge();

// Look-ups answer a tier of the catalogue above (stable addresses), or nullptr for none.

// "vrex" and "heart" give those badges, any other id the purchasable tier with exactly that id.
const SupportTier* supportTierById(const QString& id);
// The purchasable tier with the largest amount not above the given one; none below 1 cent.
const SupportTier* supportTierByCents(qint64 cents);
// The tier a user's record carries: the one found by its id (trimmed; blank finds none) against
// the one its cents reach (absent counts as 0); of two, the one with more cents, the id's on a tie.
const SupportTier* supportTierForUser(std::optional<qint64> cents, const std::optional<QString>& tierId);

}  // namespace vrex
