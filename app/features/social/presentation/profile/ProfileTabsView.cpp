/*
 * Builds the tabbed profile page and keeps the tab bar and the page stack in step. A tab change
 * starts at the tab bar, whether by a tap or through showTab; its callback openTab creates the
 * page if needed and then switches the stack. The user record can be replaced later through
 * setUser, while the user id stays fixed for the life of the view. Labels, side margins and
 * background follow the language, the view width and the theme through watchers.
 */
#include "features/social/presentation/profile/ProfileTabsView.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/profile/widgets/ProfileTabBar.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/social/presentation/profile/CreatedTab.h"
#include "features/social/presentation/profile/OverviewTab.h"
#include "features/social/presentation/profile/ProfileModerationMenu.h"
#include "features/social/presentation/profile/SentTab.h"

#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace vrex::userProfile {

namespace profileTabsMetrics {
constexpr int actionsEndGap = 4;
}  // namespace profileTabsMetrics

ProfileTabsView::ProfileTabsView(QString userId, AppUser user, QWidget* parent)
    : QWidget(parent), userId_(std::move(userId)), user_(std::move(user))
{
    setObjectName(QStringLiteral("profileTabsView"));
    title_ = new StyledText(user_.displayName, [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(QStringLiteral("profileTitle"));
    title_->setMaxLines(1);
    menu_ = new ProfileModerationMenu(userId_);
    auto* endGap = new QWidget;
    endGap->setFixedWidth(profileTabsMetrics::actionsEndGap);
    // The callback uses stack_ and holders_, which are filled only by layOutTabbedPage below, so
    // it must not run before that call.
    tabBar_ = new ProfileTabBar([this](int index) { openTab(index); });
    auto* bar = new FrostedAppBar(FrostedAppBar::Options{.titleWidget = title_,
                                                         .actions = {menu_, endGap},
                                                         .bottom = tabBar_,
                                                         .bottomHeight = profileTabBarMetrics::height},
                                  this);
    stack_ = layOutTabbedPage(this, bar, holders_);
    // The overview gets a way to jump to the sends tab (index 1). It goes through showTab, not
    // openTab, so the tab bar's selection moves too.
    overview_ = new OverviewTab(userId_, user_, [this] { showTab(1); }, holders_[0]);
    holders_[0]->layout()->addWidget(overview_);
    stack_->setCurrentIndex(0);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        tabBar_->setLabels({l.profileOverview(), l.tabSent(), l.tabCreated()});
    });
    Adaptive::watchViewWidth(this, [this](double width) {
        const bool wide = Adaptive::isWideWidth(width);
        // The margin applies to wide windows only; on a narrow one it is 0 and the tabs use the
        // full width.
        tabBar_->setSideMargin(wide ? static_cast<int>(std::lround(contentSidePaddingFor(width))) : 0);
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void ProfileTabsView::setUser(const AppUser& user)
{
    // An equal record changes nothing, so repeated deliveries of the same data don't touch the
    // title or the overview.
    if (user == user_) return;
    user_ = user;
    title_->setText(user_.displayName);
    overview_->setUser(user_);
}

QString ProfileTabsView::title() const { return title_->text(); }

int ProfileTabsView::currentTab() const { return stack_->currentIndex(); }

void ProfileTabsView::showTab(int index) { tabBar_->setCurrentIndex(index); }

void ProfileTabsView::openTab(int index)
{
    // Pages 1 and 2 are built on first opening and then kept, so coming back to a tab finds the
    // same widget with its state. Each is added to its holder before the stack switches to it.
    if (index == 1 && !sent_) {
        sent_ = new SentTab(userId_, holders_[1]);
        holders_[1]->layout()->addWidget(sent_);
    }
    if (index == 2 && !created_) {
        created_ = new CreatedTab(userId_, holders_[2]);
        holders_[2]->layout()->addWidget(created_);
    }
    stack_->setCurrentIndex(index);
}

void ProfileTabsView::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), colorsOf(this).background);
}

}  // namespace vrex::userProfile
