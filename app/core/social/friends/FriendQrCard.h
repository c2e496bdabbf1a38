#pragma once

#include <QWidget>

namespace vrex {

class StyledText;
class VrexCard;

namespace friendQrCardMetrics {
inline constexpr int padding = 18;
inline constexpr double radius = 20;
inline constexpr int tileSize = 46;
inline constexpr double tileRadius = 12;
inline constexpr int tileIconSize = 26;
inline constexpr int tileGap = 14;
inline constexpr double titleSize = 15;
inline constexpr int titleWeight = 700;
inline constexpr int subtitleGap = 2;
inline constexpr double subtitleSize = 12;
inline constexpr int chevronSize = 22;
}  // namespace friendQrCardMetrics

// The card on the profile that opens the friend QR sheet: a brand-blue tile with a white QR code,
// "My QR code" with "A friend scans it and you are friends right away." below, and a chevron.
class FriendQrCard : public QWidget {
    Q_OBJECT
public:
    explicit FriendQrCard(QWidget* parent = nullptr);

    VrexCard* card() const { return card_; }

private:
    VrexCard* card_ = nullptr;
    StyledText* title_ = nullptr;
    StyledText* subtitle_ = nullptr;
};

}  // namespace vrex
