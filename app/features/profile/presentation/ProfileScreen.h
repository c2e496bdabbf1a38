#pragma once

#include "core/account/AppUser.h"
#include "core/widgets/Once.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <array>
#include <functional>
#include <optional>

class QStackedWidget;

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class FrostedAppBar;
class HitArea;
class MyRoutesTab;
class OverviewTab;
class ProfileTabBar;
class StyledText;

namespace profileScreenMetrics {
inline constexpr int tabCount = 5;
inline constexpr int tabBarHeight = 48;
inline constexpr int actionIconSize = 22;
inline constexpr int supportPadding = 24;
}  // namespace profileScreenMetrics

// The signed-in user's own profile, the fifth tab of the main shell: a frosted app bar with the
// title, the friend QR code and log-out, the five tabs (overview, my routes, sends, support, the
// application tab; the bar within the content side margins on a wide window) over the tab shown,
// each made when first shown. Once shown, it removes the user's records and favourites of walls
// and routes that no longer exist, silently.
class ProfileScreen : public QWidget {
    Q_OBJECT
public:
    // The silent clean-up for a uid (by default the orphan clean-up on the process's database).
    using Cleanup = std::function<QCoro::Task<>(QString uid)>;

    // The tab index is kept within 0..4.
    explicit ProfileScreen(int initialTab, Cleanup cleanup = {}, QWidget* parent = nullptr);

    int currentTab() const;
    void showTab(int index);

    FrostedAppBar* appBar() const { return bar_; }
    ProfileTabBar* tabBar() const { return tabBar_; }
    HitArea* qrButton() const { return qr_; }
    HitArea* logOutButton() const { return logOut_; }
    StyledText* title() const { return title_; }
    // The view of a tab; nullptr until it was first shown.
    QWidget* tabView(int index) const;
    OverviewTab* overview() const;
    // The uid the tabs were made for ("" while signed out).
    const QString& uid() const { return uid_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void openTab(int index);
    void setUser(std::optional<AppUser> user);
    void dropTabsOfUid();
    QCoro::Task<> confirmLogOut();

    Cleanup cleanup_;
    std::optional<AppUser> user_;
    QString uid_;
    bool cleanupStarted_ = false;
    bool userKnown_ = false;
    StyledText* title_;
    FrostedAppBar* bar_;
    ProfileTabBar* tabBar_;
    HitArea* qr_;
    HitArea* logOut_;
    QStackedWidget* stack_;
    std::array<QWidget*, profileScreenMetrics::tabCount> holders_{};
    std::array<QWidget*, profileScreenMetrics::tabCount> views_{};
    Once logOutOnce_;
};

// The page of "/profile": the tab of the query's "tab" word, named "profile-tab-<index>".
QWidget* makeProfileScreen(const router::RouteState& state);

}  // namespace vrex
