#include "features/home/presentation/shell/MainShell.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/competitions/ScorecardRescue.h"
#include "core/localization/Localization.h"
#include "core/platform/mac/frame/NavDestinations.h"
#include "core/invites/InvitesProviders.h"
#include "core/push/PushService.h"
#include "core/router/AppRouter.h"
#include "core/navigation/ShellNav.h"
#include "core/social/friends/NewFriendAnnouncer.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/Icons.h"
#include "core/widgets/VrexBackground.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "core/widgets/layout/DesktopLayout.h"
#include "features/home/presentation/shell/ShellBottomBar.h"
#include "features/home/presentation/shell/ShellStartJobs.h"
#include "platform/motion/Curves.h"
#include "platform/motion/MotionSettings.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderScope.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/NavigationShell.h"
#include "platform/router/Navigator.h"
#include "platform/router/PopScope.h"
#include "platform/router/Router.h"
#include "platform/scopes/Haptics.h"

#include <QGraphicsOpacityEffect>
#include <QTimer>
#include <QVBoxLayout>

namespace vrex {

namespace {

constexpr int mainShellHomeTab = 0;
constexpr int mainShellMeetupsTab = 3;

// The session's preferences store, when the session was given one.
std::shared_ptr<preferences::PreferencesStore> shellPreferencesOf(providers::ProviderContainer& container)
{
    try {
        return container.read(preferences::preferencesProvider);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace

MainShell::MainShell(router::NavigationShell* tabs, QWidget* parent)
    : QWidget(parent), tabs_(tabs), history_(tabs ? tabs->currentIndex() : 0)
{
    setObjectName(QStringLiteral("MainShell"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    background_ = new VrexBackground(tabs_, this);
    layout->addWidget(background_);

    // Translucent over the pages, which run on beneath it.
    const QPointer<MainShell> self(this);
    bar_ = new ShellBottomBar([self](int index) {
        if (self) self->tapTab(index);
    }, this);
    bar_->hide();

    fade_.setValue(1.0);
    fadeListener_ = fade_.addListener([this] { applyFade(); });

    // The back request on the shell's own page: it may be popped when something lies below it;
    // otherwise the request, unanswered by the pages, is the shell's.
    new router::PopScope(
        this,
        [self] {
            if (!self) return true;
            const std::shared_ptr<router::Router> router = self->router_.lock();
            return router && router->rootNavigator().canPop();
        },
        [self](bool didPop) {
            if (self && !didPop) self->goBack();
        });

    providers::watch(this, routerProvider, [this](const std::shared_ptr<router::Router>& router) {
        attach();
        if (router_.lock() == router) return;
        router_ = router;
        routerListener_.remove();
        if (router) routerListener_ = router->addListener([this] { scheduleBuild(); });
        scheduleBuild();
    });
    providers::watch(this, pipModeProvider, [this](bool pip) {
        pip_ = pip;
        scheduleBuild();
    });
    providers::watch(this, unseenInvitesCountProvider, [this](int count) {
        unseenMeetups_ = count;
        scheduleBuild();
    });
    // Kept alive for as long as the shell is shown; their values are not used.
    providers::watch(this, scorecardRescueProvider, [](const providers::NoValue&) {});
    providers::watch(this, pushRegistrationProvider, [](const providers::NoValue&) {});
    DesktopLayout::watch(this, [this](bool desktop) {
        desktop_ = desktop;
        scheduleBuild();
    });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refreshBar(); });
    // Somebody redeemed the user's friend code: the banner over the shell (never the notice found
    // first after start).
    announceNewFriends(this);
}

MainShell::~MainShell()
{
    routerListener_.remove();
    fadeListener_.remove();
}

void MainShell::attach()
{
    if (attached_) return;
    providers::ProviderContainer* container = providers::findContainer(this);
    if (!container) return;
    attached_ = true;
    publisher_.attach(*container);

    const ShellStartJobs jobs = container->read(shellStartJobsProvider);
    if (const std::optional<AppUser> user = container->read(currentUserProvider); user && jobs.uploadDeviceFlags) {
        jobs.uploadDeviceFlags(user->uid, shellPreferencesOf(*container));
    }
    // After the first frame, and only while the shell is still there.
    QTimer::singleShot(0, this, [this, check = jobs.checkVersion] {
        if (check) check(this);
    });
}

void MainShell::scheduleBuild()
{
    if (buildScheduled_) return;
    buildScheduled_ = true;
    QTimer::singleShot(0, this, [this] {
        buildScheduled_ = false;
        build();
    });
}

void MainShell::build()
{
    const int index = tabs_->currentIndex();
    trackTab(index);
    publishAfterFrame(index);
    const bool showBar = !pip_ && !desktop_;
    bar_->setVisible(showBar);
    if (showBar) {
        bar_->setIndex(index);
        refreshBar();
        layOutBar();
        bar_->raise();
    }
}

void MainShell::trackTab(int index)
{
    if (!history_.track(index)) return;
    // Every tab change fades the tabs in, a change by back included.
    if (motion::reducedMotion()) return;
    fade_.setValue(0.0);
    fade_.forward();
}

void MainShell::applyFade()
{
    const double opacity = tabOpacity();
    if (opacity >= 1.0) {
        if (fadeEffect_) {
            tabs_->setGraphicsEffect(nullptr);
            fadeEffect_ = nullptr;
        }
        return;
    }
    if (!fadeEffect_) {
        fadeEffect_ = new QGraphicsOpacityEffect(tabs_);
        tabs_->setGraphicsEffect(fadeEffect_);
    }
    fadeEffect_->setOpacity(opacity);
}

double MainShell::tabOpacity() const
{
    return mainShellMetrics::fadeFrom + (1.0 - mainShellMetrics::fadeFrom) * motion::curves::easeOut(fade_.value());
}

bool MainShell::showsBottomBar() const
{
    return bar_->isVisibleTo(this);
}

void MainShell::publishAfterFrame(int index)
{
    QTimer::singleShot(0, this, [this, index] {
        // The router let the shell's page go: the frame hides the side bar at once, not when the
        // page is finally deleted.
        const std::shared_ptr<router::Router> router = router_.lock();
        if (!router || router->currentBranch() < 0) {
            publisher_.withdraw();
            return;
        }
        const QPointer<MainShell> self(this);
        publisher_.publish(index, [self](int tab) {
            if (self) self->tapTab(tab);
        });
        providers::ProviderContainer* container = providers::findContainer(this);
        if (index == mainShellMeetupsTab && container && container->read(unseenInvitesCountProvider) > 0) {
            container->read(invitesSeenAtProvider.notifier())->markSeen();
        }
    });
}

void MainShell::tapTab(int index)
{
    if (index < 0 || index >= tabs_->branchCount()) return;
    scopes::Haptics::lightImpact();
    providers::ProviderContainer* container = providers::findContainer(this);
    if (container) {
        // The home lists are keyed by the tick: they load again, from any tab.
        if (index == mainShellHomeTab) container->read(homeRefreshTickProvider.notifier())->update([](int tick) { return tick + 1; });
        container->read(currentTabIndexProvider.notifier())->setState(index);
    }
    // A second tap on the current tab takes it back to its first page.
    tabs_->goBranch(index, index == tabs_->currentIndex());
}

void MainShell::goBack()
{
    if (leaving_) return;
    // A tab change of this same turn counts before the step back (the build that sees it comes
    // after the frame).
    trackTab(tabs_->currentIndex());
    const TabHistory::BackStep step = history_.back();
    if (!step.tab) {
        runUnawaited(askToLeave());
        return;
    }
    if (providers::ProviderContainer* container = providers::findContainer(this)) {
        container->read(currentTabIndexProvider.notifier())->setState(*step.tab);
    }
    tabs_->goBranch(*step.tab);
}

QCoro::Task<> MainShell::askToLeave()
{
    leaving_ = true;
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(this);
    VrexConfirmOptions options{.body = l->shellLeaveBody(), .cancelLabel = l->shellStay(), .icon = glyphIcon(Glyph::logout)};
    // Dismissing the question counts as Stay.
    const bool close = co_await whileAlive(this, showVrexConfirm(this, l->commonClose(), l->shellLeaveTitle(), std::move(options)));
    leaving_ = false;
    if (!close) co_return;
    if (providers::ProviderContainer* container = providers::findContainer(this)) {
        if (const ShellStartJobs jobs = container->read(shellStartJobsProvider); jobs.closeApplication) jobs.closeApplication();
    }
}

void MainShell::refreshBar()
{
    if (!bar_ || !bar_->isVisibleTo(this)) return;
    bar_->setDestinations(appNavDestinations(*l10nOf(this), unseenMeetups_));
}

void MainShell::layOutBar()
{
    bar_->setGeometry(0, height() - bar_->height(), width(), bar_->height());
}

void MainShell::showEvent(QShowEvent* event)
{
    // Published as the shell first shows, not after its frame: the desktop frame places its side bar
    // and the desktop layout before the first frame, so the pages are laid out once, in the layout
    // they keep.
    if (!shownOnce_ && publisher_.attached() && tabs_) {
        shownOnce_ = true;
        const QPointer<MainShell> self(this);
        publisher_.publish(tabs_->currentIndex(), [self](int tab) {
            if (self) self->tapTab(tab);
        });
    }
    QWidget::showEvent(event);
}

void MainShell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutBar();
}

}  // namespace vrex
