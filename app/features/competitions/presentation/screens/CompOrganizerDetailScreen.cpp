/*
 * Decides what an organiser's competition page may show and switches between loader, error,
 * missing mark, no access and the managed page. Three watches, on the user, the role and the
 * competition, each store their part and call present, which picks one state from all of them.
 * showState removes whatever doesn't belong to the new state, while showCompetition builds the
 * body and bar on the first permitted value and afterwards passes on only changed ones. The screen
 * has no layout of its own, so layOut places the pieces after every state change and resize.
 */
#include "features/competitions/presentation/screens/CompOrganizerDetailScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/profile/widgets/ProfileTabBar.h"
#include "core/router/RouteErrorScreen.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/grade/GradeScaleToggle.h"
#include "features/competitions/presentation/boulders/CompBouldersEditor.h"
#include "features/competitions/presentation/drafts/CompVisibilityBar.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/ranking/CompRankingTab.h"
#include "features/competitions/presentation/results/HostWriteBackups.h"
#include "features/competitions/presentation/results/HostWriteProviders.h"
#include "features/competitions/presentation/screens/CompDetailRankingActions.h"
#include "features/competitions/presentation/screens/CompDetailRules.h"
#include "features/competitions/presentation/screens/CompInfoTab.h"
#include "features/competitions/presentation/settings/CompSettingsTab.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"

#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The word the page shows for a competition that does not exist.
const QString kCompDetailMissingMark = QStringLiteral("—");

// The pointer is taken by value so that the coroutine holds its own share and the backups outlive
// the wait, even if the provider lets go of them meanwhile.
QCoro::Task<> resendKeptHostWritesOnOpen(std::shared_ptr<HostWriteBackups> writes)
{
    co_await writes->resendAll();
}

// Both arguments are copies owned by the coroutine, because nobody waits for it and the caller's
// objects may be gone before it ends. The catch covers a throw from the call itself as well as a
// failure that comes during the wait.
QCoro::Task<> upgradeIgnoringFailure(std::shared_ptr<CompetitionRepository> repository, CompetitionEntity competition)
{
    try {
        co_await repository->upgradeToScorecards(std::move(competition));
    } catch (...) {
        // The next value that still shows the old version asks again.
    }
}

}  // namespace

// The managed page's body below the bar: the visibility bar over the four tab pages.
class CompOrganizerDetailScreen::Managed : public QWidget {
public:
    Managed(const CompetitionEntity& competition, CompOrganizerDetailScreen* screen) : QWidget(screen)
    {
        setObjectName(QStringLiteral("compDetailBody"));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        // An empty spacer whose height follows the bar. It lets the body start at the screen's
        // upper edge while the visibility bar still begins below the app bar.
        top_ = new QWidget(this);
        column->addWidget(top_);
        auto* barRow = new QVBoxLayout;
        barRow->setContentsMargins(compDetailMetrics::visibilitySide, compDetailMetrics::visibilityTop, compDetailMetrics::visibilitySide, compDetailMetrics::visibilityBottom);
        visibility = new CompVisibilityBar(competition, this);
        barRow->addWidget(visibility);
        column->addLayout(barRow);
        pages = new QStackedWidget(this);
        pages->setObjectName(QStringLiteral("compDetailPages"));
        column->addWidget(pages, 1);

        // The order in which the pages are added is their index: boulders 0, ranking 1, info 2,
        // settings 3. The tab labels are set in the same order in two places, and the tab callback
        // passes its index straight to this stack, so all must change together.
        boulders = new CompBouldersEditor(competition, false, pages);
        boulders->setObjectName(QStringLiteral("compDetailBoulders"));
        pages->addWidget(boulders);
        ranking = new CompRankingTab(competition.id, compDetailRankingActions(screen, competition.id), pages);
        ranking->setObjectName(QStringLiteral("compDetailRanking"));
        pages->addWidget(ranking);
        info = new CompInfoTab(competition, pages);
        pages->addWidget(info);
        // Keeps its own name, "compSettingsTab".
        settings = new CompSettingsTab(competition, pages);
        pages->addWidget(settings);
    }

    // Room for the app bar the body extends behind.
    void setTopInset(int inset) { top_->setFixedHeight(inset); }

    // Reached only for a value that differs from the last one; the first value goes in through the
    // constructor.
    void setCompetition(const CompetitionEntity& competition)
    {
        visibility->setCompetition(competition);
        info->setCompetition(competition);
        settings->setCompetition(competition);
    }

    CompVisibilityBar* visibility = nullptr;
    QStackedWidget* pages = nullptr;
    CompBouldersEditor* boulders = nullptr;
    CompRankingTab* ranking = nullptr;
    CompInfoTab* info = nullptr;
    CompSettingsTab* settings = nullptr;

private:
    QWidget* top_ = nullptr;
};

CompOrganizerDetailScreen::CompOrganizerDetailScreen(QString compId, QWidget* parent)
    : QWidget(parent), compId_(std::move(compId))
{
    setObjectName(QStringLiteral("compOrganizerDetailScreen"));
    setAutoFillBackground(true);
    usePageBackground(this);

    // The lasting pages are made before any watch is set up, because each watch's callback ends in
    // present, which shows, hides and sizes them without null checks.
    loaderPage_ = new QWidget(this);
    auto* loaderLayout = new QVBoxLayout(loaderPage_);
    loader_ = new ClimberLoader(compDetailMetrics::loaderSize, std::nullopt, loaderPage_);
    loaderLayout->addWidget(loader_, 0, Qt::AlignCenter);

    // Errors and the missing mark share this page and its plain bar. Their two areas both take the
    // stretch, and showState makes one of them visible at a time.
    plainPage_ = new QWidget(this);
    auto* plainColumn = new QVBoxLayout(plainPage_);
    plainColumn->setContentsMargins(0, 0, 0, 0);
    plainColumn->setSpacing(0);
    plainBar_ = new FrostedAppBar({.barHeight = compDetailMetrics::barHeight}, plainPage_);
    plainBar_->setObjectName(QStringLiteral("compDetailPlainBar"));
    plainColumn->addWidget(plainBar_);
    errorPage_ = new QWidget(plainPage_);
    // The layout installs itself on the page and belongs to it; showError finds it again through
    // layout() and puts the error view there.
    new QVBoxLayout(errorPage_);
    plainColumn->addWidget(errorPage_, 1);
    missingPage_ = new QWidget(plainPage_);
    auto* missingLayout = new QVBoxLayout(missingPage_);
    missing_ = new StyledText(kCompDetailMissingMark, [](const AppTheme& t) { return t.text.bodyLarge.withColor(t.colors.textSecondary); },
                              missingPage_);
    missing_->setObjectName(QStringLiteral("compDetailMissing"));
    missing_->setAlignment(Qt::AlignHCenter);
    missingLayout->addStretch(1);
    missingLayout->addWidget(missing_);
    missingLayout->addStretch(1);
    plainColumn->addWidget(missingPage_, 1);
    plainPage_->hide();

    // The tabs and the title exist only while the managed page is up, hence the null checks.
    // Language changes in other states are not lost, since showCompetition reads the labels afresh
    // when it builds the bar.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        if (tabs_) tabs_->setLabels({l.compStep2Title(), l.compRanking(), l.compTabInfo(), l.compTabSettings()});
        if (titleText_) titleText_->setText(title());
    });
    profanityScope.watch(this, [this](const bool&) {
        if (titleText_) titleText_->setText(title());
    });

    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        // The first value comes once the page is under its session's scope (the router makes it
        // without a parent).
        if (!keptWritesAsked_) {
            keptWritesAsked_ = true;
            resendKeptHostWrites();
        }
        uid_ = user ? std::optional<QString>(user->uid) : std::nullopt;
        present();
    });
    providers::watch(this, currentRoleProvider, [this](const providers::AsyncValue<UserRole>& role) {
        // None while the role is on its way; a role that cannot be read counts as a climber's.
        if (const UserRole* value = role.valueOrNull()) role_ = *value;
        else role_ = role.hasError() ? std::optional<UserRole>(UserRole::climber) : std::nullopt;
        present();
    });
    providers::watch(
        this, competitionByIdProvider(compId_),
        [this](const providers::AsyncValue<std::optional<CompetitionEntity>>& competition) {
            // All three results are cleared before the new one is read, so at most one of error,
            // missing and loaded is set. None of them set means the competition is still loading.
            loadError_ = nullptr;
            loaded_.reset();
            loadedMissing_ = false;
            if (competition.hasError()) {
                loadError_ = competition.error();
            } else if (const auto* value = competition.valueOrNull()) {
                // The outer pointer says that an answer has come, the inner optional whether the
                // competition exists. Only an answer without a competition counts as missing.
                if (*value) loaded_ = **value;
                else loadedMissing_ = true;
            }
            present();
        },
        [this](std::exception_ptr error) {
            loaded_.reset();
            loadedMissing_ = false;
            loadError_ = error;
            present();
        });
}

CompOrganizerDetailScreen::~CompOrganizerDetailScreen() = default;

void CompOrganizerDetailScreen::resendKeptHostWrites()
{
    // Kept paper-card writes of this organiser go out again when the page opens: the first read of
    // the session makes the keeper, which sends them; later opens ask it again.
    providers::ProviderContainer& container = providers::containerOf(this);
    // The check has to come before the read, which would itself create the keeper. Asking a fresh
    // keeper to resend as well would start the same round twice.
    if (container.exists(hostWriteBackupsProvider)) {
        runUnawaited(resendKeptHostWritesOnOpen(container.read(hostWriteBackupsProvider)));
    } else {
        container.read(hostWriteBackupsProvider);
    }
}

void CompOrganizerDetailScreen::present()
{
    // The order matters: an error wins over everything, then a missing competition, then loading.
    // Access is judged only with a competition in hand, and it is judged again whenever the user
    // or role changes, so a page already open can close.
    if (loadError_) {
        showError(loadError_);
        return;
    }
    if (loadedMissing_) {
        showState(State::missing);
        return;
    }
    if (!loaded_) {
        showState(State::loading);
        return;
    }
    switch (compDetailAccess(*loaded_, uid_, role_)) {
        // While access can't be told yet the loader stays, so the no-access page doesn't flash up
        // before the answer is known.
        case CompDetailAccess::unknown: showState(State::loading); return;
        case CompDetailAccess::denied: showState(State::notAvailable); return;
        case CompDetailAccess::allowed: showCompetition(*loaded_); return;
    }
}

QString CompOrganizerDetailScreen::title() const
{
    // The name is censored anew on each call and not stored, which lets the profanity watch
    // correct the title by just asking again.
    return competition_ ? censorFor(this, competition_->name) : QString();
}

int CompOrganizerDetailScreen::currentTab() const { return tabs_ ? tabs_->currentIndex() : 0; }

void CompOrganizerDetailScreen::selectTab(int index)
{
    // Without the managed page the request is dropped, not remembered for later.
    if (tabs_) tabs_->setCurrentIndex(index);
}

QWidget* CompOrganizerDetailScreen::tabPage(int index) const
{
    // With four pages, indexes 0 to 3 give a page; -1, 4 or a page that is not built give null.
    return managed_ && index >= 0 && index < managed_->pages->count() ? managed_->pages->widget(index) : nullptr;
}

// These pointers are good only while the managed page stands. Leaving that state deletes the
// widgets, so callers should ask again instead of keeping them.
CompBouldersEditor* CompOrganizerDetailScreen::bouldersEditor() const { return managed_ ? managed_->boulders : nullptr; }
CompRankingTab* CompOrganizerDetailScreen::rankingPage() const { return managed_ ? managed_->ranking : nullptr; }
CompInfoTab* CompOrganizerDetailScreen::infoPage() const { return managed_ ? managed_->info : nullptr; }
CompSettingsTab* CompOrganizerDetailScreen::settingsPage() const { return managed_ ? managed_->settings : nullptr; }

void CompOrganizerDetailScreen::showState(State state)
{
    state_ = state;
    if (state != State::managed) {
        // Forgetting the competition empties the title and makes the next permitted value count as
        // new, with a fresh body built for it.
        competition_.reset();
        // Nothing of a competition that went (or may not be seen) keeps running.
        delete bar_;
        bar_ = nullptr;
        // The title, toggle and tabs went with the bar they were given to, and the visibility bar
        // goes with the body. Their pointers are therefore cleared and not deleted a second time.
        titleText_ = nullptr;
        scaleToggle_ = nullptr;
        tabs_ = nullptr;
        visibility_ = nullptr;
        delete managed_;
        managed_ = nullptr;
    }
    // The no-access page and the error view live only in their own states. Each is kept when its
    // state is shown again and removed on the way to another.
    if (state != State::notAvailable && notAvailable_) {
        delete notAvailable_;
        notAvailable_ = nullptr;
    }
    if (state != State::error && errorView_) {
        delete errorView_;
        errorView_ = nullptr;
    }
    if (state == State::notAvailable && !notAvailable_) {
        notAvailable_ = new NotAvailableScaffold(this);
        notAvailable_->setObjectName(QStringLiteral("compDetailNotAvailable"));
        notAvailable_->show();
    }
    loaderPage_->setVisible(state == State::loading);
    plainPage_->setVisible(state == State::error || state == State::missing);
    errorPage_->setVisible(state == State::error);
    missingPage_->setVisible(state == State::missing);
    // Comes last because a widget made during this call has no useful geometry until it is placed.
    layOut();
}

void CompOrganizerDetailScreen::showCompetition(const CompetitionEntity& competition)
{
    // The comparison must be made before the stored value is overwritten on the next line. A
    // repeat of the same value, as after a change of role alone, then leaves the tabs and whatever
    // is being edited in them untouched.
    const bool changed = !competition_ || *competition_ != competition;
    competition_ = competition;
    if (!managed_) {
        managed_ = new Managed(competition, this);
        titleText_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
        titleText_->setObjectName(QStringLiteral("compDetailTitle"));
        titleText_->setMaxLines(1);
        scaleToggle_ = new GradeScaleToggle(false);
        scaleToggle_->setObjectName(QStringLiteral("compDetailScaleToggle"));
        tabs_ = new ProfileTabBar([this](int index) {
            // The callback belongs to the bar and reads managed_ when it runs, so it checks that
            // the body is still there.
            if (managed_) managed_->pages->setCurrentIndex(index);
        });
        tabs_->setObjectName(QStringLiteral("compDetailTabs"));
        tabs_->setBarHeight(compDetailMetrics::tabBarHeight);
        const auto l = l10nOf(this);
        tabs_->setLabels({l->compStep2Title(), l->compRanking(), l->compTabInfo(), l->compTabSettings()});
        // StrongFocus lets a tab take the focus by the Tab key as well as by a click, so the tabs
        // can be reached from the keyboard.
        for (int i = 0; i < compDetailMetrics::tabCount; ++i) tabs_->tab(i)->setFocusPolicy(Qt::StrongFocus);
        // The bar is a child of the screen and not of the body, which is what allows layOut to lay
        // it over the body's upper edge.
        bar_ = new FrostedAppBar({.titleWidget = titleText_,
                                  .actions = {scaleToggle_},
                                  .barHeight = compDetailMetrics::barHeight,
                                  .bottom = tabs_,
                                  .bottomHeight = compDetailMetrics::tabBarHeight},
                                 this);
        bar_->setObjectName(QStringLiteral("compDetailBar"));
        visibility_ = managed_->visibility;
        managed_->show();
        bar_->show();
    } else if (changed) {
        managed_->setCompetition(competition);
    }
    // Runs for new and old pages alike: the title label is made empty and gets its first text
    // here, from the competition stored above.
    titleText_->setText(title());
    state_ = State::managed;
    showState(State::managed);
    if (compNeedsScorecardUpgrade(competition)) scheduleUpgrade(competition);
}

void CompOrganizerDetailScreen::scheduleUpgrade(const CompetitionEntity& competition)
{
    // After the page is drawn; every value that still shows the old version asks again.
    QTimer::singleShot(0, this, [this, competition] {
        // A turn of the event loop has passed, and the page may have lost its competition or its
        // access since; then nothing is asked for. If the screen itself is gone, the timer's
        // context object keeps this from running at all.
        if (state_ != State::managed) return;
        // Counts the requests sent, whether or not they succeed.
        ++upgradeRequests_;
        runUnawaited(upgradeIgnoringFailure(providers::read(this, competitionRepositoryProvider), competition));
    });
}

void CompOrganizerDetailScreen::showError(std::exception_ptr error)
{
    // The view is tied to one error, so each call replaces it. Its retry invalidates the
    // competition's provider, and the watch set up in the constructor brings the new result back
    // through present.
    delete errorView_;
    errorView_ = new AsyncErrorView(error, [this] { providers::containerOf(this).invalidate(competitionByIdProvider(compId_)); },
                                    errorPage_);
    errorView_->setObjectName(QStringLiteral("compDetailError"));
    errorPage_->layout()->addWidget(errorView_);
    // The view must exist before this call, which leaves it alone in the error state and makes its
    // page visible.
    showState(State::error);
}

void CompOrganizerDetailScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void CompOrganizerDetailScreen::layOut()
{
    loaderPage_->setGeometry(rect());
    plainPage_->setGeometry(rect());
    if (notAvailable_) notAvailable_->setGeometry(rect());
    if (managed_ && bar_) {
        const int barHeight = bar_->preferredHeight();
        // The same height goes to the spacer and the bar, so the content begins exactly where the
        // bar ends. The body itself fills the whole screen, and raise keeps the bar drawn above
        // it.
        managed_->setTopInset(barHeight);
        managed_->setGeometry(rect());
        bar_->setGeometry(0, 0, width(), barHeight);
        bar_->raise();
    }
}

// Takes the competition's id from the route. The screen is returned without a parent, so the
// caller has to give it an owner.
QWidget* makeCompOrganizerDetailScreen(const router::RouteState& state)
{
    return new CompOrganizerDetailScreen(state.param(QStringLiteral("compId")));
}

}  // namespace vrex
