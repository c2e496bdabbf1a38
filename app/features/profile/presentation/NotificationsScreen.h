#pragma once

// The page of /notifications: the signed-in user's newest notifications, live. A bar "Notifications"
// with the back arrow (back, else home), the explanation dot and the settings button; the climber
// while the first list is on its way; "Something went wrong" when it cannot be read; the empty
// bell with a way to the settings; else one row per notification, divided. The first list that
// arrives while somebody is signed in has its unread items marked read, once per page, after the
// frame that shows it.
#include "core/profile/AppNotificationItem.h"

#include <QWidget>

#include <vector>


namespace vrex::router {
struct RouteState;
}

namespace vrex {

class FrostedAppBar;
class HitArea;
class ListPage;
class NotificationTile;
class StyledText;

namespace notificationsScreenMetrics {
inline constexpr int actionIconSize = 22;
inline constexpr int loaderSize = 56;
inline constexpr double errorTextSize = 15;
// The list: side margins of the content padding less the rows' own 16, 10 above and below.
inline constexpr int sideInset = 16;
inline constexpr int listPadding = 10;
}  // namespace notificationsScreenMetrics

class NotificationsScreen : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, error, empty, list };

    explicit NotificationsScreen(QWidget* parent = nullptr);
    ~NotificationsScreen() override;

    State state() const { return state_; }
    const std::vector<NotificationTile*>& tiles() const { return tiles_; }
    // Whether this page has started marking its first list read.
    bool markedRead() const { return marked_; }
    FrostedAppBar* appBar() const;
    HitArea* settingsButton() const { return settings_; }
    QWidget* emptyPage() const { return emptyPage_; }
    StyledText* errorText() const;

private:
    void showItems(const std::vector<AppNotificationItem>& items);
    void markFirstListRead(const std::vector<AppNotificationItem>& items);
    void openSettings();
    void rebuildEmptyState();

    State state_ = State::loading;
    bool marked_ = false;
    HitArea* settings_;
    QWidget* infoSlot_;
    QWidget* emptyPage_;
    ListPage* page_;
    std::vector<NotificationTile*> tiles_;
};

// The page of the route table's "NotificationsScreen".
QWidget* makeNotificationsScreen(const router::RouteState& state);

}  // namespace vrex
