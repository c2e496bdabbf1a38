#pragma once

// The page of /notification-settings: which kinds of notification the backend gives the user. A
// bar "Notifications settings" with the explanation dot; a scrolling column (at most 760 wide) with
// the intro, the phone card, then per section its header and a card of one switch row per kind,
// and "Restore recommended" at the end. The rows show the stored switches, else the defaults (also
// while they load or fail, and signed out, when every switch and the button are disabled). A
// change is written at once and not awaited; the live switches bring it back.
#include "core/widgets/FittedScrollArea.h"
#include "features/profile/domain/NotificationPrefs.h"
#include "platform/notify/NotifyKinds.h"

#include <QHash>
#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class NotifySwitchRow;
class PushCard;
class StyledText;
class VrexSoftButton;

namespace notificationSettingsMetrics {
inline constexpr double maxWidth = 760;
inline constexpr int top = 8;
inline constexpr int bottom = 32;
inline constexpr double introSize = 14;
inline constexpr double introLineHeight = 1.35;
inline constexpr double headerSize = 13;
inline constexpr int headerWeight = 800;
inline constexpr double headerSpacing = 0.4;
inline constexpr int headerTop = 20;
inline constexpr int headerBottom = 8;
inline constexpr int headerInset = 4;
inline constexpr int cardGap = 16;
inline constexpr int dividerIndent = 56;
inline constexpr int resetTop = 24;
}  // namespace notificationSettingsMetrics

class NotificationSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit NotificationSettingsScreen(QWidget* parent = nullptr);
    ~NotificationSettingsScreen() override;

    NotifySwitchRow* rowOf(notify::NotifyKey key) const { return rows_.value(static_cast<int>(key)); }
    PushCard* pushCard() const { return pushCard_; }
    VrexSoftButton* resetButton() const { return reset_; }
    QScrollArea* scrollArea() const { return scroll_; }

private:
    void refresh();

    std::optional<QString> uid_;
    NotificationPrefs prefs_;
    StyledText* title_;
    QWidget* infoSlot_;
    PlainScrollArea* scroll_;
    QWidget* column_;
    StyledText* intro_;
    PushCard* pushCard_;
    std::vector<std::pair<int, StyledText*>> headers_;
    QHash<int, NotifySwitchRow*> rows_;
    VrexSoftButton* reset_;
};

QWidget* makeNotificationSettingsScreen(const router::RouteState& state);

}  // namespace vrex
