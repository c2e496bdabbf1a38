#pragma once

#include "core/account/AppUser.h"

#include <QWidget>

#include <array>

class QStackedWidget;

namespace vrex {
class ProfileTabBar;
class StyledText;
}

namespace vrex::userProfile {

class CreatedTab;
class OverviewTab;
class ProfileModerationMenu;
class SentTab;

// The profile of one user once their record is there: a frosted app bar with the name, the
// report-and-block menu and the tab bar (overview, sends, created; the bar within the content side
// margins on a wide window), over the tab shown. Made for one uid; it opens on the overview, and
// the sends and created tabs are made when first shown.
class ProfileTabsView : public QWidget {
    Q_OBJECT
public:
    ProfileTabsView(QString userId, AppUser user, QWidget* parent = nullptr);

    const QString& userId() const { return userId_; }
    void setUser(const AppUser& user);

    int currentTab() const;
    void showTab(int index);

    ProfileTabBar* tabBar() const { return tabBar_; }
    ProfileModerationMenu* moderationMenu() const { return menu_; }
    OverviewTab* overview() const { return overview_; }
    // nullptr until first shown.
    SentTab* sentTab() const { return sent_; }
    CreatedTab* createdTab() const { return created_; }
    QString title() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void openTab(int index);

    QString userId_;
    AppUser user_;
    StyledText* title_;
    ProfileModerationMenu* menu_;
    ProfileTabBar* tabBar_;
    QStackedWidget* stack_;
    OverviewTab* overview_;
    SentTab* sent_ = nullptr;
    CreatedTab* created_ = nullptr;
    std::array<QWidget*, 3> holders_{};
};

}  // namespace vrex::userProfile
