#pragma once

#include "core/widgets/HitArea.h"

#include <QString>

namespace vrex {

class IconView;

namespace homeBellMetrics {
inline constexpr int iconSize = 24;
inline constexpr int badgeHeight = 16;
inline constexpr int badgeMinWidth = 16;
inline constexpr int badgePadding = 4;
inline constexpr double badgeTextSize = 10;
inline constexpr int badgeTop = 6;
inline constexpr int badgeLeftOfCentre = 2;  // the badge starts just right of the bell's middle
}  // namespace homeBellMetrics

// The app bar's bell: the outlined bell without unread notifications, the ringing bell with a red
// count badge ("99+" from 100) otherwise, over the signed-in user's newest notifications; a tap,
// Enter or Space opens the notifications.
class HomeBellButton : public HitArea {
    Q_OBJECT
public:
    explicit HomeBellButton(QWidget* parent = nullptr);

    int unread() const { return unread_; }
    // The badge's text ("" while no badge shows).
    const QString& badgeText() const { return badgeText_; }
    bool showsBadge() const;
    bool ringing() const { return unread_ > 0; }

private:
    void present(int unread);

    int unread_ = -1;
    QString badgeText_;
    IconView* icon_;
    QWidget* badge_;
};

}  // namespace vrex
