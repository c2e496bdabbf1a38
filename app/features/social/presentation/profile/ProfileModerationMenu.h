#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <vector>

namespace vrex {
class HitArea;
}

namespace vrex::userProfile {

namespace moderationMenuMetrics {
inline constexpr int buttonSize = 48;
inline constexpr int iconSize = 22;
inline constexpr int itemHeight = 48;
inline constexpr int itemWidth = 220;
inline constexpr int itemIcon = 20;
inline constexpr int itemPadding = 16;
inline constexpr int itemGap = 12;
inline constexpr double radius = 12;
inline constexpr int verticalPadding = 6;
}  // namespace moderationMenuMetrics

// The profile's report-and-block menu in the app bar: vertical dots that open a small menu of two
// items, "report" (opens the report sheet for the user) and "block" (block or unblock, by whether
// the signed-in user blocks them now). Keyboard: Enter or Space open it, Up and Down move, Enter
// chooses, Escape closes.
class ProfileModerationMenu : public QWidget {
    Q_OBJECT
public:
    explicit ProfileModerationMenu(QString userId, QWidget* parent = nullptr);
    ~ProfileModerationMenu() override;

    HitArea* button() const { return button_; }
    // Opens the menu below the button; the open menu (nullptr once closed).
    QWidget* openMenu();
    QWidget* menu() const;
    // Whether the signed-in user blocks the viewed user now.
    bool blocked() const { return blocked_; }

    // What the two items do.
    QCoro::Task<> report();
    QCoro::Task<> toggleBlock();

private:
    QString userId_;
    HitArea* button_;
    bool blocked_ = false;
    class Popup;
    Popup* popup_ = nullptr;
};

}  // namespace vrex::userProfile
