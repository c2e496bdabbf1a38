#pragma once

#include "core/support/SupportTiers.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace vrex {

class SupportTierBadge;

// One badge of the ring: its tier, how often the user's list names it and where on the ring it
// sits (radians from the right-hand direction, positive downwards).
struct BadgeRingEntry {
    const SupportTier* tier = nullptr;
    int count = 0;
    double angle = 0;
};

// The badges of a list of ids (repeats allowed), as the ring shows them: ids outside the catalogue
// dropped, each tier once with its count, highest cents first, spread over the 120° arc from upper
// left to upper right (a single badge straight up).
std::vector<BadgeRingEntry> badgeRingEntries(const QStringList& badgeIds);

// The profile header's avatar with the user's supporter badges on a ring above it. With no badge
// of the catalogue it is the avatar alone. Otherwise a square (112 px for the 84 px avatar; every
// length scales with the avatar size) holds the avatar 14 px from its top and left and the badges,
// centred on a circle of radius 52 around its centre; a badge named more than once carries its
// count in a small circle of its colour at its upper right corner.
//
// Badges may reach above and beside the square; the widget keeps room for them there (its square
// starts at squareOrigin()), so nothing is clipped.
class BadgeRingWidget : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultAvatarSize = 84;
    static constexpr double defaultBadgeSize = 20;

    BadgeRingWidget(const QStringList& badgeIds, QWidget* avatar, int avatarSize = defaultAvatarSize,
                    double badgeSize = defaultBadgeSize, QWidget* parent = nullptr);

    const std::vector<BadgeRingEntry>& entries() const { return entries_; }
    QWidget* avatar() const { return avatar_; }
    // The badges, in the order of entries().
    const std::vector<SupportTierBadge*>& badges() const { return badges_; }
    // The count circles, one per entry (nullptr for a badge named once).
    const std::vector<QWidget*>& countBubbles() const { return bubbles_; }
    // Where the square starts in the widget, and its side (0 when the avatar stands alone).
    QPoint squareOrigin() const { return origin_; }
    double squareSide() const { return square_; }

private:
    std::vector<BadgeRingEntry> entries_;
    QPointer<QWidget> avatar_;
    std::vector<SupportTierBadge*> badges_;
    std::vector<QWidget*> bubbles_;
    QPoint origin_;
    double square_ = 0;
};

}  // namespace vrex
