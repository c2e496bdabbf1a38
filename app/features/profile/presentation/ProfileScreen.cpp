/*
 * Holds the profile page: an app bar with two actions and a tab bar over a stack of tab views that
 * are made when first opened. The tab bar leads: showTab() moves the bar, whose callback reaches
 * openTab(), which switches the stack and makes the view if it is missing. The user watch decides
 * when views may be made at all and which must go when another uid signs in. Apart from that, the
 * first show starts one clean-up in the background, and the log-out action runs a confirmation
 * followed by the sign-out.
 */
#include "features/profile/presentation/ProfileScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountActions.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/profile/widgets/ProfileTabBar.h"
#include "core/router/AppRoutes.h"
#include "core/services/OrphanCleanupService.h"
#include "core/social/friends/FriendQrSheet.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "core/widgets/layout/Adaptive.h"
#include "core/widgets/layout/SigningOutScreen.h"
#include "features/profile/presentation/made/MyRoutesTab.h"
#include "features/profile/presentation/overview/OverviewTab.h"
#include "features/profile/presentation/sent/SentRoutesTab.h"
#include "features/profile/presentation/vrex/VrexTab.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"

#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// The default clean-up. The uid is taken by value because a coroutine outlives the statement that
// starts it.
QCoro::Task<> profileOrphanCleanup(QString uid)
{
    const OrphanCleanupService service = OrphanCleanupService::forProcess();
    co_await service.cleanForUser(std::move(uid));
}

// Runs the clean-up and forgets how it went: the user is never told.
QCoro::Task<> profileSilently(ProfileScreen::Cleanup cleanup, QString uid)
{
    // Everything is caught inside the task, so a failed clean-up does not reach runUnawaited() as
    // an error.
    try {
        co_await cleanup(std::move(uid));
    } catch (...) {
    }
}

// The support tab: only the line that support lives in the mobile app.
QWidget* profileSupportTab(QWidget* parent)
{
    auto* tab = new QWidget(parent);
    tab->setObjectName(QStringLiteral("profileSupportTab"));
    auto* text = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium; }, tab);
    text->setObjectName(QStringLiteral("profileSupportText"));
    text->setAlignment(Qt::AlignHCenter);
    watchL10n(text, [text](const l10n::AppLocalizations& l) { text->setText(l.profileSupportMobileOnly()); });
    auto* layout = new QVBoxLayout(tab);
    const int pad = profileScreenMetrics::supportPadding;
    layout->setContentsMargins(pad, pad, pad, pad);
    // Equal stretches above and below keep the line in the vertical middle.
    layout->addStretch(1);
    layout->addWidget(text);
    layout->addStretch(1);
    return tab;
}

// Made without a parent and without a label: the bar takes the button in, and the language watch
// sets label and tool tip.
HitArea* profileAction(Glyph glyph, std::function<void()> onTap)
{
    auto* icon = new IconView(glyphIcon(glyph), profileScreenMetrics::actionIconSize,
                              [](const AppTheme& t) { return t.appBar.foreground; });
    return new HitArea(icon, std::move(onTap), QString(), FrostedAppBar::leadingSize);
}

}  // namespace

// An empty cleanup is replaced by the default, so cleanup_ can be called without a check. The
// order below matters: the language watch reads stack_, and the user watch opens the tab that is
// current by then.
ProfileScreen::ProfileScreen(int initialTab, Cleanup cleanup, QWidget* parent)
    : QWidget(parent), cleanup_(cleanup ? std::move(cleanup) : Cleanup(profileOrphanCleanup))
{
    namespace m = profileScreenMetrics;
    setObjectName(QStringLiteral("profileScreen"));
    qr_ = profileAction(Glyph::qrCode, TapGuard::wrap([this] { runUnawaited(showFriendQrSheet(this)); }));
    qr_->setObjectName(QStringLiteral("profileQrButton"));
    logOut_ = profileAction(Glyph::logout, logOutOnce_.wrap([this]() -> QCoro::Task<> { co_await confirmLogOut(); }));
    logOut_->setObjectName(QStringLiteral("profileLogOutButton"));
    tabBar_ = new ProfileTabBar([this](int index) { openTab(index); });
    tabBar_->setBarHeight(m::tabBarHeight);
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(QStringLiteral("profileTitle"));
    title_->setMaxLines(1);
    bar_ = new FrostedAppBar(FrostedAppBar::Options{.titleWidget = title_, .actions = {qr_, logOut_}, .bottom = tabBar_, .bottomHeight = m::tabBarHeight},
                             this);
    // Gives back the stack and fills holders_, the widgets with a layout that openTab() puts each
    // view into.
    stack_ = layOutTabbedPage(this, bar_, holders_);

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        title_->setText(l.profileTitle());
        // The order is the tab index and has to match the switch in openTab(): 0 overview, 1 made
        // routes, 2 sent, 3 support, 4 VrexTab.
        tabBar_->setLabels({l.profileOverview(), l.profileMyRoutes(), l.tabSent(), l.safety_section(), l.profileVrex()});
        // The bar has its tabs from the first labels on: it marks the tab the screen opened on.
        if (tabBar_->currentIndex() != stack_->currentIndex()) tabBar_->setCurrentIndex(stack_->currentIndex());
        qr_->setLabel(l.friendQrTitle());
        qr_->setToolTip(l.friendQrTitle());
        logOut_->setLabel(l.logOut());
        logOut_->setToolTip(l.logOut());
    });
    Adaptive::watchViewWidth(this, [this](double width) {
        const bool wide = Adaptive::isWideWidth(width);
        // A wide view lines the tabs up with the content's side padding, rounded to whole pixels;
        // a narrow one uses the full width.
        tabBar_->setSideMargin(wide ? static_cast<int>(std::lround(contentSidePaddingFor(width))) : 0);
    });
    // An index out of range opens the nearest tab: -1 gives the first, a too large one the last.
    const int first = std::clamp(initialTab, 0, m::tabCount - 1);
    stack_->setCurrentIndex(first);
    // The views are made once the signed-in user is known (none while signed out).
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        // Only the first report makes the opening tab's view. Later ones go through setUser(),
        // which compares uids and keeps what still fits.
        if (userKnown_) {
            setUser(user);
            return;
        }
        userKnown_ = true;
        user_ = user;
        // Signed out is stored as an empty uid, so signing in or out counts as a change of uid.
        uid_ = user ? user->uid : QString();
        openTab(stack_->currentIndex());
    });
}

int ProfileScreen::currentTab() const { return stack_->currentIndex(); }

// Goes through the bar and not straight to openTab(), so that the marked tab and the shown view
// stay the same.
void ProfileScreen::showTab(int index) { tabBar_->setCurrentIndex(index); }

// Null for an index out of range and for a tab that has not been opened yet.
QWidget* ProfileScreen::tabView(int index) const
{
    return index >= 0 && index < profileScreenMetrics::tabCount ? views_[static_cast<std::size_t>(index)] : nullptr;
}

// Null until the first tab has been opened. The cast relies on openTab() putting nothing but an
// OverviewTab at index 0.
OverviewTab* ProfileScreen::overview() const { return static_cast<OverviewTab*>(views_[0]); }

// The uid is read before the user is moved away. The same uid with changed data keeps the views
// and hands the new user to the overview; another uid drops the views bound to the old one.
void ProfileScreen::setUser(std::optional<AppUser> user)
{
    const QString uid = user ? user->uid : QString();
    user_ = std::move(user);
    if (uid != uid_) {
        uid_ = uid;
        dropTabsOfUid();
    } else if (auto* overviewTab = overview()) {
        overviewTab->setGivenUser(user_);
    }
}

// Expects user_ and uid_ to be the new ones already, since the view made at the end is built from
// them. The other three tabs are constructed without a uid and stay.
void ProfileScreen::dropTabsOfUid()
{
    // The overview and the made routes belong to one uid: made again for another.
    for (const int index : {0, 1}) {
        QWidget*& view = views_[static_cast<std::size_t>(index)];
        if (!view) continue;
        // deleteLater() acts only back in the event loop. Until then the old view must be neither
        // visible nor in the layout, or it would share the holder with its successor.
        view->hide();
        holders_[static_cast<std::size_t>(index)]->layout()->removeWidget(view);
        view->deleteLater();
        // The reference points into views_, so this empties the slot, and openTab() takes that as
        // the sign to make a new view.
        view = nullptr;
    }
    const int shown = stack_->currentIndex();
    // Only a dropped tab that is on screen is remade at once; the other waits until it is opened.
    if (shown == 0 || shown == 1) openTab(shown);
}

// Makes each view at most once until it is dropped, so going back to a tab finds it as it was
// left. Before the user is known only the stack moves, and the user watch calls again for the
// current tab.
void ProfileScreen::openTab(int index)
{
    if (index < 0 || index >= profileScreenMetrics::tabCount) return;
    stack_->setCurrentIndex(index);
    if (!userKnown_) return;
    QWidget*& view = views_[static_cast<std::size_t>(index)];
    QWidget* holder = holders_[static_cast<std::size_t>(index)];
    if (!view) {
        switch (index) {
        // The overview gets a callback that leads to the sent routes, index 2, by way of the bar.
        case 0: view = new OverviewTab(user_, [this] { showTab(2); }, holder); break;
        case 1: view = new MyRoutesTab(uid_, holder); break;
        case 2: view = new SentRoutesTab(holder); break;
        case 3: view = profileSupportTab(holder); break;
        default: view = new VrexTab(holder); break;
        }
        holder->layout()->addWidget(view);
    }
}

// Qt sends a show event each time the page is shown again, so the flag limits the clean-up to one
// start per screen.
void ProfileScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (cleanupStarted_) return;
    cleanupStarted_ = true;
    // After the first frame, with whoever is signed in then.
    QTimer::singleShot(0, this, [this] {
        std::optional<AppUser> user;
        try {
            user = providers::read(this, currentUserProvider);
        } catch (...) {
            return;  // no session to clean up for
        }
        if (!user || user->uid.isEmpty()) return;
        runUnawaited(profileSilently(cleanup_, user->uid));
    });
}

// Asks first and fetches the account actions only after a yes; a no ends here with nothing
// changed.
QCoro::Task<> ProfileScreen::confirmLogOut()
{
    const auto l = l10nOf(this);
    VrexConfirmOptions options;
    // The question is the action's own label with a question mark, so it needs no text of its own.
    options.body = l->logOut() + QLatin1Char('?');
    options.icon = glyphIcon(Glyph::logout);
    const bool confirmed = co_await whileAlive(this, showVrexConfirm(this, l->logOut(), l->logOut(), options));
    if (!confirmed) co_return;
    std::shared_ptr<AccountActions> actions = providers::read(this, accountActionsProvider);
    // Holds a share of the actions, so they live at least as long as the sign-out function does.
    std::function<QCoro::Task<>()> signOut = [actions]() { return actions->signOut(); };
    co_await whileAlive(this, signOutWithScreen(this, std::move(signOut)));
}

QWidget* makeProfileScreen(const router::RouteState& state)
{
    // The tab comes from the query of the route, and the constructor clamps whatever index
    // results.
    const int tab = profileTabIndex(state.query(QStringLiteral("tab")));
    auto* screen = new ProfileScreen(tab);
    // Replaces the general object name set in the constructor by one that depends on the tab.
    screen->setObjectName(profilePageName(tab));
    return screen;
}

}  // namespace vrex
