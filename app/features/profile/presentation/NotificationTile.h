#pragma once

// One notification in the list: the type's icon in a tinted box, its sentence (the localised one,
// else the backend's message; both through the profanity filter), its time below when it has one,
// and a chevron when it leads somewhere. A tap, Enter or Space pushes its link; an item without one
// does nothing.
#include "core/profile/AppNotificationItem.h"
#include "core/theme/AppColors.h"
#include "core/widgets/badges/AccessibleTapTarget.h"

class QWidget;

namespace vrex {

class IconView;
class StyledText;

namespace notificationTileMetrics {
inline constexpr int boxSize = 36;
inline constexpr double boxRadius = 12;
inline constexpr double boxTint = 0.12;
inline constexpr int iconSize = 20;
inline constexpr int horizontalPadding = 16;
inline constexpr int verticalPadding = 12;
inline constexpr int boxGap = 16;
inline constexpr double titleSize = 14;
inline constexpr int titleWeight = 600;
inline constexpr double titleLineHeight = 1.3;
inline constexpr double subtitleSize = 12;
inline constexpr int subtitleGap = 4;
inline constexpr int chevronSize = 20;
inline constexpr int chevronGap = 8;
inline constexpr int dividerIndent = 16;
inline constexpr int dividerWidth = 1;
inline constexpr double hoverInk = 0.04;
inline constexpr double pressedInk = 0.08;
}  // namespace notificationTileMetrics

class NotificationTile : public AccessibleTapTarget {
    Q_OBJECT
public:
    explicit NotificationTile(AppNotificationItem item, QWidget* parent = nullptr);

    void setItem(AppNotificationItem item);
    const AppNotificationItem& item() const { return item_; }
    void setDividerAbove(bool divider);

    StyledText* titleText() const { return title_; }
    StyledText* subtitleText() const { return subtitle_; }
    IconView* icon() const { return icon_; }
    IconView* chevron() const { return chevron_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    AppNotificationItem item_;
    bool dividerAbove_ = false;
    QWidget* box_;
    IconView* icon_;
    StyledText* title_;
    StyledText* subtitle_;
    IconView* chevron_;
};

}  // namespace vrex
