#pragma once

// The route page's card that offers the share picture of a send. Nobody signed in: no card at all.
// Until the signed-in climber's record of the route is sent it is locked: a lock in a pale box,
// "Image of your send" muted, "Unlocks when you send the route.", and it takes no tap, no focus
// and no hover. Sent (also when the send was logged elsewhere; the card follows the record live):
// the share icon, "Download a post for social media.", a download icon at the end, and a tap
// (mouse, Enter or Space; through the tap guard) opens the share sheet with the record's attempts,
// the wall's name censored (empty while the wall loads or is missing) and the route.
#include "core/routes/ClimbingRoute.h"
#include "core/theme/AppColors.h"

#include <QMargins>
#include <QString>
#include <QWidget>

#include <optional>

namespace vrex {

class IconView;
class StyledText;
class VrexCard;

namespace providers {
class Consumer;
}

namespace routePostCardMetrics {
inline constexpr QMargins padding{14, 14, 16, 14};
inline constexpr int iconBoxSize = 44;
inline constexpr double iconBoxRadius = 12;
inline constexpr double unlockedTint = 0.12;
inline constexpr double lockedTint = 0.06;
inline constexpr QColor tint = brand::blue;
inline constexpr int iconSize = 22;
inline constexpr int gap = 14;
inline constexpr int textGap = 2;
inline constexpr double titleSize = 15;
inline constexpr int titleWeight = 700;
inline constexpr double hintSize = 13;
inline constexpr int trailingSize = 22;
}  // namespace routePostCardMetrics

class RoutePostCard : public QWidget {
    Q_OBJECT
public:
    explicit RoutePostCard(ClimbingRoute route, QWidget* parent = nullptr);

    // The route as stored now (the page shows it live).
    void setRoute(ClimbingRoute route);
    const ClimbingRoute& route() const { return route_; }

    bool signedIn() const { return signedIn_; }
    bool unlocked() const { return unlocked_; }
    // What the sheet is opened with.
    int attempts() const { return attempts_; }
    const QString& wallName() const { return wallName_; }

    VrexCard* card() const { return card_; }
    QWidget* iconBox() const { return iconBox_; }
    IconView* icon() const { return icon_; }
    StyledText* titleText() const { return title_; }
    StyledText* hintText() const { return hint_; }
    IconView* downloadIcon() const { return download_; }

private:
    void display(bool signedIn, bool unlocked, int attempts, QString wallName);
    void refresh();
    void open();

    ClimbingRoute route_;
    bool built_ = false;
    bool signedIn_ = false;
    bool unlocked_ = false;
    int attempts_ = 0;
    QString wallName_;
    providers::Consumer* consumer_ = nullptr;
    VrexCard* card_ = nullptr;
    QWidget* iconBox_ = nullptr;
    IconView* icon_ = nullptr;
    StyledText* title_ = nullptr;
    StyledText* hint_ = nullptr;
    IconView* download_ = nullptr;
};

}  // namespace vrex
