/*
 * Runs the page on which a climber scores a live competition. Changes to the scorecard, the
 * boulders, the map address or the competition end in refresh(), which works out flags_ once and
 * sets the notices, list, map and board from them. It then calls refreshTabs(), which ends in
 * refreshPages(), where the visible page is chosen. Scoring runs the other way: a tile's change
 * goes to the scorecard notifier, and new scorecard state comes back through the Consumer. The
 * Consumer is created after the widgets, as its callback uses them.
 */
#include "features/competitions/presentation/live/CompLiveBody.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/AppColors.h"
#include "core/theme/ThemeScope.h"
#include "core/training/KeepAwake.h"
#include "core/utils/ServerClock.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/FilledTrackStyle.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/grade/GradeScaleToggle.h"
#include "features/competitions/presentation/board/CompLeaderboardView.h"
#include "features/competitions/presentation/board/CountdownTimerBar.h"
#include "features/competitions/presentation/help/CompHelpSheet.h"
#include "features/competitions/presentation/live/CompBoulderList.h"
#include "features/competitions/presentation/live/CompFinishDialog.h"
#include "features/competitions/presentation/live/CompLiveBanners.h"
#include "features/competitions/presentation/live/CompLiveMapView.h"
#include "features/competitions/presentation/live/CompSyncChip.h"
#include "features/competitions/presentation/paper/CompPaper.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/providers/ScorecardSyncProvider.h"
#include "platform/providers/WidgetRef.h"
#include "platform/scopes/Haptics.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vrex {

namespace {

namespace liveBodyLook = compLiveBodyMetrics;

// The boulder page and the map page each get a loader of their own, as a widget can sit in only
// one stack.
QWidget* liveLoaderPage(QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->addWidget(new ClimberLoader(liveBodyLook::loaderSize, std::nullopt, page), 0, Qt::AlignCenter);
    return page;
}

// A notice with the page's side margins.
QWidget* liveNoticeRow(QWidget* notice, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* margins = new QHBoxLayout(row);
    margins->setContentsMargins(liveBodyLook::side, liveBodyLook::noticeGap, liveBodyLook::side, 0);
    margins->addWidget(notice);
    return row;
}

SegmentedControlStyle liveTabStyle()
{
    // Room around a label that takes more than an equal share ("Final results" in Ukrainian).
    return filledTrackStyle(FilledTrackLook{.paddingX = 12});
}

}  // namespace

// What the page watches, as last seen.
struct CompLiveBody::Sources {
    ScorecardSyncState scorecard;
    // Starts as loading, so a refresh() before the first provider value shows the loaders and not
    // an empty list.
    providers::AsyncValue<std::vector<CompetitionBoulder>> boulders = providers::AsyncValue<std::vector<CompetitionBoulder>>::loading();
    std::optional<QString> mapUrl;
    // Row widgets of the notices, shown with their notice.
    QWidget* pausedRow = nullptr;
    // refresh() shows and hides the rows, not the banners inside them, so the row's margins
    // disappear together with the notice.
    QWidget* timeUpRow = nullptr;
    QWidget* syncProblemRow = nullptr;
    QWidget* lockedRow = nullptr;
    QStackedWidget* pages = nullptr;
    QStackedWidget* boulderStack = nullptr;
    QStackedWidget* mapStack = nullptr;
    QWidget* gap = nullptr;
    QVBoxLayout* column = nullptr;
    // The address map_ was built with. refreshMap() compares it with the current one to tell
    // whether the map must be made again.
    QString mapShownUrl;
};

// args_ is built from the members because both parameters have been moved from by then. Members
// are initialised in the order of their declaration, so competition_ and uid_ must stay declared
// before args_.
CompLiveBody::CompLiveBody(CompetitionEntity competition, QString uid, QWidget* parent)
    : QWidget(parent),
      competition_(std::move(competition)),
      uid_(std::move(uid)),
      args_{competition_.id, uid_},
      sources_(std::make_unique<Sources>())
{
    setObjectName(QStringLiteral("compLiveBody"));
    setAutoFillBackground(true);
    usePageBackground(this);
    Sources& s = *sources_;

    // App bar: name, grade scale, help, sync chip.
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(QStringLiteral("compLiveTitle"));
    title_->setMaxLines(1);
    grades_ = new GradeScaleToggle(false);
    help_ = new HitArea(new IconView(glyphIcon(Glyph::helpOutline), liveBodyLook::helpIcon,
                                     [](const AppTheme& t) { return t.colors.textPrimary; }),
                        [this] { runUnawaited(whileAlive(this, showCompHelp(this))); }, QString(), liveBodyLook::helpSize);
    help_->setObjectName(QStringLiteral("compLiveHelp"));
    // The notifier is looked up at the press and not held, and the sync-problem banner below does
    // the same, so both lead to the same retry.
    chip_ = new CompSyncChip([this] { providers::read(this, scorecardSyncProvider(args_).notifier())->retry(); });
    s.gap = new QWidget;
    s.gap->setFixedWidth(liveBodyLook::actionGap);
    bar_ = new FrostedAppBar({.titleWidget = title_, .actions = {grades_, help_, chip_, s.gap}}, this);

    auto* column = new QVBoxLayout(this);
    s.column = column;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar_);

    tabsRow_ = new QWidget(this);
    auto* tabsLayout = new QHBoxLayout(tabsRow_);
    tabsLayout->setContentsMargins(liveBodyLook::side, liveBodyLook::tabsPadding, liveBodyLook::side, 0);
    column->addWidget(tabsRow_);

    // The arguments are placeholders: refresh() sets the real end time before it shows the bar.
    countdown_ = new CountdownTimerBar(QDateTime(), false, std::nullopt, this);
    column->addWidget(countdown_);

    paused_ = new CompLiveBanner(glyphIcon(Glyph::timelapse), QString(), brand::warningAmber);
    paused_->setObjectName(QStringLiteral("compPausedBanner"));
    timeUp_ = new CompLiveBanner(glyphIcon(Glyph::timer), QString(), brand::warningAmber);
    timeUp_->setObjectName(QStringLiteral("compTimeUpBanner"));
    syncProblem_ = new CompSyncProblemBanner([this] { providers::read(this, scorecardSyncProvider(args_).notifier())->retry(); });
    locked_ = new CompLiveBanner(glyphIcon(Glyph::lock), QString(), brand::warningAmber);
    locked_->setObjectName(QStringLiteral("compLockedBanner"));
    s.pausedRow = liveNoticeRow(paused_, this);
    s.timeUpRow = liveNoticeRow(timeUp_, this);
    s.syncProblemRow = liveNoticeRow(syncProblem_, this);
    s.lockedRow = liveNoticeRow(locked_, this);
    // The order of this list is the order of the notices from top to bottom when several show at
    // once.
    for (QWidget* row : {s.pausedRow, s.timeUpRow, s.syncProblemRow, s.lockedRow}) column->addWidget(row);

    s.pages = new QStackedWidget(this);
    pages_ = s.pages;
    waiting_ = new CompLiveWaiting(QString(), s.pages);
    s.pages->addWidget(waiting_);

    s.boulderStack = new QStackedWidget(s.pages);
    boulderPage_ = s.boulderStack;
    boulderLoader_ = liveLoaderPage(s.boulderStack);
    s.boulderStack->addWidget(boulderLoader_);
    boulderError_ = new QWidget(s.boulderStack);
    // The layout installs itself on the widget, so no variable is needed. refresh() puts the error
    // view into it later.
    new QVBoxLayout(boulderError_);
    s.boulderStack->addWidget(boulderError_);
    // The list reports a changed result and the page passes it straight to the notifier. Nothing
    // is stored here.
    list_ = new CompBoulderList(
        [this](BoulderAttempt attempt) { providers::read(this, scorecardSyncProvider(args_).notifier())->updateResult(attempt); },
        s.boulderStack);
    s.boulderStack->addWidget(list_);
    s.pages->addWidget(s.boulderStack);

    s.mapStack = new QStackedWidget(s.pages);
    mapPage_ = s.mapStack;
    mapLoader_ = liveLoaderPage(s.mapStack);
    s.mapStack->addWidget(mapLoader_);
    mapError_ = new QWidget(s.mapStack);
    new QVBoxLayout(mapError_);
    s.mapStack->addWidget(mapError_);
    s.pages->addWidget(s.mapStack);

    column->addWidget(s.pages, 1);

    finishBar_ = new QWidget(this);
    auto* finishRow = new QHBoxLayout(finishBar_);
    finishRow->setContentsMargins(liveBodyLook::side, liveBodyLook::finishPadding, liveBodyLook::side, liveBodyLook::finishPadding);
    finish_ = new VrexSoftButton(QString(), [this]() -> QCoro::Task<> { return confirmFinish(); }, glyphIcon(Glyph::flag),
                                 {.colour = brand::errorRed, .filled = true, .fullWidth = true, .minHeight = liveBodyLook::finishHeight},
                                 finishBar_);
    finish_->setObjectName(QStringLiteral("compLiveFinish"));
    finishRow->addWidget(finish_);
    column->addWidget(finishBar_);

    // These widgets were created with empty texts, and this callback is where they get them, at
    // first as well as after a change of language.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        help_->setToolTip(l.welcomeOpenGuide());
        paused_->setText(l.compPausedBanner());
        timeUp_->setText(l.compTimeUpBanner());
        locked_->setText(l.compLockedBanner());
        waiting_->text()->setText(l.compJoinedWaiting());
        finish_->setLabel(l.compLiveFinish());
        showTitle();
        tabs_.clear();  // the labels are made again
        if (sources_) refreshTabs();
    });
    // The title is the only text this class filters itself, so a changed filter needs no full
    // refresh().
    profanityScope.watch(this, [this](const bool&) { showTitle(); });

    new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        // Copies all three watched values before the refresh, so that refresh() can also be run by
        // a timer or by setCompetition() without asking the providers again.
        Sources& src = *sources_;
        src.scorecard = ref.watch(scorecardSyncProvider(args_));
        src.boulders = ref.watch(competitionBouldersProvider(competition_.id));
        src.mapUrl = ref.watch(compMapUrlProvider(competition_.id));
        refresh();
    });

    // The display stays on while the climber scores.
    KeepAwake::enable();
    refresh();
}

CompLiveBody::~CompLiveBody()
{
    // Pairs with the enable() in the constructor, so the display is no longer held on once the
    // page is gone.
    KeepAwake::disable();
}

// Meant for newer data of the same competition: args_ keeps the id given to the constructor, and
// the scorecard is looked up with it. The board may not have been created yet, hence the check.
void CompLiveBody::setCompetition(CompetitionEntity competition)
{
    competition_ = std::move(competition);
    if (board_) board_->setCompetition(competition_);
    refresh();
}

void CompLiveBody::showTitle()
{
    title_->setText(censorFor(this, competition_.name));
}

// Gives nothing while there are no tabs or the index is out of range, so callers need no bounds
// check of their own.
std::optional<CompLiveTab> CompLiveBody::currentTab() const
{
    if (tabs_.empty() || currentTab_ < 0 || currentTab_ >= static_cast<int>(tabs_.size())) return std::nullopt;
    return tabs_[static_cast<std::size_t>(currentTab_)];
}

void CompLiveBody::selectTab(int index)
{
    // An index outside the current tabs is ignored and the shown tab stays.
    if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
    currentTab_ = index;
    // Needed when the tab is chosen by code, as in a jump from the map, where nobody pressed the
    // control.
    if (tabBar_) tabBar_->setSelected(index);
    // Switches the page only. refreshTabs() can delete the tab control, and this method also runs
    // from that control's own callback.
    refreshPages();
}

// Brings the whole page in line with the current data and can be run at any time and repeatedly.
// The flags come first because everything below depends on them.
void CompLiveBody::refresh()
{
    Sources& s = *sources_;
    // A missing and an empty address both mean that there is no map.
    const bool hasMapUrl = s.mapUrl && !s.mapUrl->isEmpty();
    flags_ = compLiveFlags(competition_, s.scorecard.scorecard.finished, hasMapUrl, ServerClock::now());
    armTimeUp();

    showTitle();
    grades_->setVisible(competition_.showGrades);
    chip_->setVisible(!flags_.over);
    chip_->setState(s.scorecard.status, s.scorecard.pendingSince);

    const std::optional<QDateTime> end = competition_.plannedEndAt();
    const bool countdownShown = flags_.running && end.has_value();
    // The end time is read only when countdownShown is true, which includes the check that there
    // is one.
    if (countdownShown) countdown_->setArguments(*end, competition_.overtime, competition_.pausedAt);
    countdown_->setVisible(countdownShown);
    s.pausedRow->setVisible(flags_.paused);
    // After the climber has handed in, the time-up notice gives way to the locked one: with timeUp
    // and finished both true only the locked row shows, and once the competition is over neither
    // does.
    s.timeUpRow->setVisible(flags_.timeUp && !flags_.finished);
    s.syncProblemRow->setVisible(s.scorecard.status == ScorecardSyncStatus::error && !flags_.over);
    s.lockedRow->setVisible(flags_.finished && !flags_.over);
    finishBar_->setVisible(flags_.editable);

    // Boulders: only complete ones take part anywhere on this page.
    if (s.boulders.hasError()) {
        // Removes the view of an earlier refresh first, so repeated errors do not stack up;
        // deleting null does nothing. The error branch is tested before the value, so an error is
        // shown even if boulders are known.
        delete boulderError_->findChild<AsyncErrorView*>();
        boulderError_->layout()->addWidget(new AsyncErrorView(s.boulders.error(), {}, boulderError_));
        s.boulderStack->setCurrentWidget(boulderError_);
        // The map depends on the same boulders, so its page reports the same error, with a second
        // view as a widget has only one parent.
        delete mapError_->findChild<AsyncErrorView*>();
        mapError_->layout()->addWidget(new AsyncErrorView(s.boulders.error(), {}, mapError_));
        s.mapStack->setCurrentWidget(mapError_);
    } else if (const auto* boulders = s.boulders.valueOrNull()) {
        const std::vector<CompetitionBoulder> complete = completeBoulders(*boulders);
        CompBoulderListOptions options;
        options.args = args_;
        options.competitionName = competition_.name;
        options.showPaperCard = competition_.showPaperCard;
        options.editable = flags_.editable;
        options.flags = BoulderLiveTileFlags{.competitionId = args_.competitionId,
                                             .climberUid = args_.uid,
                                             .climberName = s.scorecard.scorecard.climberName,
                                             .competitionCreatorName = competition_.creatorName,
                                             .showGrades = competition_.showGrades,
                                             .showDescription = competition_.showDescription,
                                             .showTags = competition_.showTags,
                                             .showAuthors = competition_.showAuthors};
        list_->setOptions(options);
        // refresh() also runs for changes that leave the boulders alone, such as a new result or
        // the timer, so the list gets them only when they differ. The results after it are passed
        // on each time.
        if (complete != list_->boulders()) list_->setBoulders(complete);
        list_->setResults(s.scorecard.scorecard.results);
        s.boulderStack->setCurrentWidget(list_);
        refreshMap(complete);
    } else {
        // Neither an error nor a value: both pages wait for the boulders together.
        s.boulderStack->setCurrentWidget(boulderLoader_);
        s.mapStack->setCurrentWidget(mapLoader_);
    }

    // The board is made the first time it is due and then kept; later changes reach it through
    // setCompetition(). This has to come before refreshTabs(), because refreshPages() can only
    // switch to a board that exists.
    if (flags_.showBoard && !board_ && competition_.status != CompetitionStatus::scheduled) {
        board_ = new CompLeaderboardView(competition_, competition_.id, uid_, liveBodyLook::boardBottom, s.pages);
        s.pages->addWidget(board_);
    }
    refreshTabs();

    // After this build, whether the scorecard may be created now: only while the climber can score.
    const bool editable = flags_.editable;
    // Queued, so the notifier is not changed while a Consumer callback may still be running. The
    // lambda holds the value of this refresh, and Qt drops the call if the page is destroyed
    // before it runs.
    QMetaObject::invokeMethod(
        this,
        [this, editable] { providers::read(this, scorecardSyncProvider(args_).notifier())->allowCreate(editable); },
        Qt::QueuedConnection);
}

// Arranges one refresh() for the moment the time-up state changes, when no provider needs to
// report anything. That refresh arms the timer again, and the chain ends when there is no delay to
// wait for.
void CompLiveBody::armTimeUp()
{
    // Drops the previous plan, as the competition may have changed since; without this each
    // refresh would add another timer.
    timeUpTimer_.cancel();
    const std::optional<std::chrono::milliseconds> delay = compTimeUpDelay(competition_, ServerClock::now());
    if (!delay) return;
    // The timer goes with the page, so it never runs after it.
    timeUpTimer_ = clock::Clock::current().singleShot(*delay, [this] { refresh(); });
}

// Creates the map on the first address, makes it anew for a different address, and otherwise
// updates it in place.
void CompLiveBody::refreshMap(const std::vector<CompetitionBoulder>& boulders)
{
    Sources& s = *sources_;
    const QString url = s.mapUrl.value_or(QString());
    // Leaves the map page as it is; refresh() has already told the flags that there is no map.
    if (url.isEmpty()) return;
    if (map_ && s.mapShownUrl != url) {
        // The address is given to the constructor, so another one needs a new view. Setting the
        // pointer to null leads into the creation below.
        delete map_;
        map_ = nullptr;
    }
    if (!map_) {
        map_ = new CompLiveMapView(url, boulders, args_, competition_.showGrades,
                                   [this](const CompetitionBoulder& boulder) { jumpToBoulderFromMap(boulder); }, s.mapStack);
        s.mapShownUrl = url;
        s.mapStack->addWidget(map_);
    } else {
        // Pins are set only when the boulders differ.
        if (map_->pinned() != boulders) map_->setBoulders(boulders);
        map_->setShowGrades(competition_.showGrades);
    }
    // Runs for a new map too, since its constructor does not receive the results.
    map_->setResults(s.scorecard.scorecard.results);
    s.mapStack->setCurrentWidget(map_);
}

// Rebuilds the tab control when the set of tabs changes and keeps the climber's tab where
// possible. The page is chosen afterwards in either case.
void CompLiveBody::refreshTabs()
{
    const std::vector<CompLiveTab> next = compLiveTabs(flags_);
    if (next != tabs_ || (!next.empty() && !tabBar_)) {
        // Must be read before tabs_ is replaced, because currentTab() uses the old index in the
        // old list.
        const std::optional<CompLiveTab> shown = currentTab();
        const bool firstTabs = tabs_.empty();
        // front() is undefined on an empty vector, so the first set of tabs has no previous first
        // tab.
        const std::optional<CompLiveTab> previousFirst = firstTabs ? std::nullopt : std::optional<CompLiveTab>(tabs_.front());
        tabs_ = next;
        // The control gets its items at construction, so a changed set means a new one. The
        // pointer is cleared at once, as tabs_ may now be empty and no new control made.
        delete tabBar_;
        tabBar_ = nullptr;
        if (!tabs_.empty()) {
            const auto l = l10nOf(this);
            std::vector<SegmentedItem> items;
            for (CompLiveTab tab : tabs_) {
                switch (tab) {
                case CompLiveTab::finalResults:
                    items.push_back({l->compFinalResults(), std::nullopt, QStringLiteral("compTabFinal")});
                    break;
                case CompLiveTab::boulders:
                    items.push_back({l->compStep2Title(), std::nullopt, QStringLiteral("compTabBoulders")});
                    break;
                case CompLiveTab::map: items.push_back({l->wallMap(), std::nullopt, QStringLiteral("compTabMap")}); break;
                case CompLiveTab::ranking:
                    items.push_back({l->compRanking(), std::nullopt, QStringLiteral("compTabRanking")});
                    break;
                }
            }
            tabBar_ = new SegmentedControl(std::move(items), liveTabStyle(), tabsRow_);
            tabBar_->setObjectName(QStringLiteral("compLiveTabs"));
            tabBar_->setOnChoose([this](int index) { selectTab(index); });
            tabsRow_->layout()->addWidget(tabBar_);
            // The same tab stays shown where it still exists; a new set of tabs opens at the
            // boulders (after the final results once the competition is over, those come first).
            currentTab_ = 0;
            // A new first tab (the final results once over) is shown; otherwise the shown tab stays.
            const bool sameFirst = !firstTabs && shown && previousFirst && *previousFirst == tabs_.front();
            // The index is looked up again, since the same tab can move. If boulders, map, ranking
            // becomes boulders, ranking while the ranking is shown, currentTab_ goes from 2 to 1.
            // If the shown tab is gone, no entry matches and it stays 0.
            if (sameFirst) {
                for (std::size_t i = 0; i < tabs_.size(); ++i) {
                    if (tabs_[i] == *shown) currentTab_ = static_cast<int>(i);
                }
            }
            tabBar_->setSelected(currentTab_);
        }
    }
    tabsRow_->setVisible(!tabs_.empty() && competition_.status != CompetitionStatus::scheduled);
    // Runs even when the tabs are unchanged, because the status may have left scheduled or the
    // board may just have been created.
    refreshPages();
}

// A scheduled competition shows the waiting page whatever tab is selected.
void CompLiveBody::refreshPages()
{
    Sources& s = *sources_;
    if (competition_.status == CompetitionStatus::scheduled) {
        s.pages->setCurrentWidget(waiting_);
        return;
    }
    const std::optional<CompLiveTab> tab = currentTab();
    // Without tabs the boulders are the page shown.
    if (!tab || *tab == CompLiveTab::boulders) {
        s.pages->setCurrentWidget(s.boulderStack);
    } else if (*tab == CompLiveTab::map) {
        s.pages->setCurrentWidget(s.mapStack);
    } else if (board_) {
        // The final results and the ranking share this one board. While it does not exist, the
        // page shown before stays.
        s.pages->setCurrentWidget(board_);
    }
}

// Asks through the paper card or the plain dialog, depending on the competition, and marks the
// scorecard finished only after a yes.
QCoro::Task<> CompLiveBody::confirmFinish()
{
    bool confirmed = false;
    if (competition_.showPaperCard) {
        const auto boulders = providers::read(this, competitionBouldersProvider(competition_.id));
        std::vector<CompetitionBoulder> shown;
        // If the boulders have not loaded, the paper opens with an empty list.
        if (const auto* value = boulders.valueOrNull()) shown = completeBoulders(*value);
        const std::optional<bool> answer =
            co_await whileAlive(this, openCompPaper(this, args_, std::move(shown), competition_.name, true));
        // A paper closed without an answer counts as a no.
        confirmed = answer.value_or(false);
    } else {
        confirmed = co_await whileAlive(this, showCompFinishDialog());
    }
    if (!confirmed) co_return;
    scopes::Haptics::heavyImpact();
    providers::read(this, scorecardSyncProvider(args_).notifier())->markFinished();
}

// Switches to the boulders, highlights the tile for a while and scrolls to it. The tab comes
// first, since the list cannot be scrolled while hidden.
void CompLiveBody::jumpToBoulderFromMap(const CompetitionBoulder& boulder)
{
    scopes::Haptics::selectionClick();
    // Searches for the tab because its index depends on which tabs are present.
    for (std::size_t i = 0; i < tabs_.size(); ++i) {
        if (tabs_[i] == CompLiveTab::boulders) selectTab(static_cast<int>(i));
    }
    // Stops the timer of an earlier jump. After a tap on A and soon after on B, A's timer would
    // otherwise run out while B is highlighted.
    highlightTimer_.cancel();
    highlighted_ = boulder.id;
    list_->setHighlighted(highlighted_);
    const QString id = boulder.id;
    highlightTimer_ = clock::Clock::current().singleShot(compLiveTiming::highlightFor, [this, id] {
        // Clears only the highlight this timer was started for.
        if (highlighted_ != id) return;
        highlighted_.reset();
        list_->setHighlighted(highlighted_);
    });
    // Queued, so the tab switch can take effect before the first try.
    QMetaObject::invokeMethod(this, [this, id] { scrollAttempt(id, 0); }, Qt::QueuedConnection);
}

void CompLiveBody::scrollAttempt(QString boulderId, int attempt)
{
    // The list may not be laid out yet right after the tab switch: try again in the next turns.
    BoulderLiveTile* tile = list_->tileFor(boulderId);
    // Scrolling needs the tile, a visible list and a viewport with a height; with a height of 0
    // there is no position to work out.
    if (tile && list_->isVisible() && list_->scrollArea()->viewport()->height() > 0) {
        list_->scrollToBoulder(boulderId);
        return;
    }
    // The count starts at 0, so there are jumpAttempts tries in all. A boulder that is not in the
    // list has no tile and ends here too, without scrolling.
    if (attempt + 1 >= liveBodyLook::jumpAttempts) return;
    // The id is captured by value, as this call has returned by the time the next try runs.
    QMetaObject::invokeMethod(this, [this, boulderId, attempt] { scrollAttempt(boulderId, attempt + 1); },
                              Qt::QueuedConnection);
}

void CompLiveBody::setTopConfirm(TopConfirmFn confirm)
{
    list_->setTopConfirm(std::move(confirm));
}

}  // namespace vrex
