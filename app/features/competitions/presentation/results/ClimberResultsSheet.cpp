/*
 * Connects the watched competition data to the sheet's widgets and the widgets' requests to the
 * writes. Each build() gathers the current sources, has climberResultsSheetView turn them into one
 * view, and passes it to present(), which picks the page and updates the header and rows. Requests
 * travel the other way, through change() or the header's callbacks into coroutines that report
 * refused writes as notes. The coroutines do not edit view_; new values arrive with a later
 * build(), triggered by a watched provider or by a change in the kept writes.
 */
#include "features/competitions/presentation/results/ClimberResultsSheet.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/AsyncPageStack.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/providers/EntrantProviders.h"
#include "features/competitions/presentation/results/ClimberResultRow.h"
#include "features/competitions/presentation/results/ClimberResultsHeader.h"
#include "features/competitions/presentation/results/HostWriteProviders.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/NoteMessenger.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace crsm = climberResultsSheetMetrics;

// Static because the style is needed twice: by the constructor, and by showClimberResultsSheet
// before a sheet exists.
BottomSheetStyle ClimberResultsSheet::climberSheetStyle()
{
    BottomSheetStyle style;
    style.maxWidth = crsm::maxWidth;
    style.handle = [](const AppTheme& t) { return t.colors.border; };
    style.drag = BottomSheetDrag{.minShare = 0.4, .openShare = 0.85, .maxShare = 0.95};
    return style;
}

ClimberResultsSheet::ClimberResultsSheet(QString competitionId, QString uid, QWidget* parent)
    : BottomSheetFrame(climberSheetStyle(), parent), competitionId_(std::move(competitionId)), uid_(std::move(uid))
{
    setObjectName(QStringLiteral("climberResultsSheet"));
    // Escape reaches the sheet from whatever inside it has the focus.
    setFocusPolicy(Qt::StrongFocus);

    auto* scroll = new PlainScrollArea;
    scroll->setObjectName(QStringLiteral("climberResultsScroll"));
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("climberResultsContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(bottomSheetMetrics::paddingH, 0, bottomSheetMetrics::paddingH, bottomSheetMetrics::paddingBottom);
    column->setSpacing(0);
    // Both callbacks start a coroutine and return at once. Nobody waits for the result, so
    // writeCategory and writeLock have to report failures themselves.
    header_ = new ClimberResultsHeader(
        {.chooseCategory = [this](CompCategory category) { runUnawaited(writeCategory(category)); },
         .setLocked = [this](bool locked) { runUnawaited(writeLock(locked)); }},
        content);
    column->addWidget(header_);
    column->addSpacing(crsm::headerGap);
    rowsColumn_ = new QVBoxLayout;
    rowsColumn_->setContentsMargins(0, 0, 0, 0);
    rowsColumn_->setSpacing(0);
    column->addLayout(rowsColumn_);
    empty_ = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyMedium.withColor(t.colors.textSecondary); }, content);
    empty_->setObjectName(QStringLiteral("climberResultsEmpty"));
    empty_->setAlignment(Qt::AlignHCenter);
    empty_->hide();
    column->addSpacing(crsm::emptyTop);
    column->addWidget(empty_);
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    column->addStretch(1);
    scroll->setWidget(content);

    // Placed by hand below the handle: a layout of its own would stand in for the sheet's height.
    pages_ = new AsyncPageStack({.content = scroll, .loaderSize = crsm::loaderSize}, this);

    watchL10n(this, [this](const l10n::AppLocalizations& l) { empty_->setText(l.compNoBouldersYet()); });
    // Made last, since build() uses pages_, header_, rowsColumn_ and empty_, which must all exist
    // by its first run.
    consumer_ = new providers::Consumer(this, [this](providers::WidgetRef& ref) { build(ref); });
}

ClimberResultsSheet::~ClimberResultsSheet() = default;

void ClimberResultsSheet::build(providers::WidgetRef& ref)
{
    const std::shared_ptr<HostWriteBackups> writes = ref.watch(hostWriteBackupsProvider);
    // The model is kept across builds and replaced only when the provider hands out another writes
    // object; the listener below must then move to that object too.
    if (!model_ || model_->writes() != writes) {
        model_.emplace(writes, ref.watch(entrantNamesProvider), competitionId_, uid_);
        // What is kept comes and goes with the writes: the marks follow it.
        keptChanges_ = writes->changes().listen([consumer = QPointer<providers::Consumer>(consumer_)](const QString&) {
            if (consumer) consumer->markNeedsBuild();
        });
    }
    const auto competition = ref.watch(competitionByIdProvider(competitionId_));
    const auto scorecards = ref.watch(competitionScorecardsProvider(competitionId_));
    const auto boulders = ref.watch(competitionBouldersProvider(competitionId_));
    const std::optional<CompetitionEntity>* stored = competition.valueOrNull();
    // There are two ways to have no competition: no value has arrived, or the value is an empty
    // optional. Both leave loaded null, and the categories then count as not in use.
    const CompetitionEntity* loaded = stored && *stored ? &**stored : nullptr;
    std::optional<providers::AsyncValue<QHash<QString, CompCategory>>> categories;
    // Categories are watched only for a competition that uses them. The result is kept in a local
    // declared outside the if because sources takes a pointer into it.
    if (loaded && loaded->useCategories) categories = ref.watch(compCategoriesProvider(competitionId_));
    ClimberResultsSources sources;
    // sources borrows the locals above by address, so it must not outlive this call. The view made
    // from it holds its own copies.
    sources.scorecards = &scorecards;
    sources.boulders = &boulders;
    sources.competition = loaded;
    sources.categories = categories ? categories->valueOrNull() : nullptr;
    sources.pendingBoulders = model_->pendingBoulders();
    sources.pendingLock = model_->pendingLock();
    present(climberResultsSheetView(uid_, sources));
}

void ClimberResultsSheet::present(ClimberResultsSheetView view)
{
    view_ = std::move(view);
    switch (view_.state) {
    // Loading and error return before the header and rows are touched, so those keep their last
    // contents behind the other page. view_ is already replaced by then, which is why change()
    // checks its state.
    case ClimberResultsSheetView::State::loading: pages_->showLoading(); return;
    case ClimberResultsSheetView::State::error: pages_->showError(view_.error); return;
    case ClimberResultsSheetView::State::content: break;
    }
    header_->show(view_);
    placeRows();
    empty_->setVisible(view_.rows.empty());
    pages_->showContent();
}

void ClimberResultsSheet::placeRows()
{
    bool same = rows_.size() == view_.rows.size();
    // Compares ids position by position, so a new order counts as a change: A, B against B, A
    // differs at index 0 and all rows are made again.
    for (std::size_t i = 0; same && i < rows_.size(); ++i) same = rows_[i]->boulderId() == view_.rows[i].boulder.id;
    if (!same) {
        // The boulders changed: new rows in the new order. Rows stay otherwise, and so does the focus.
        for (ClimberResultRow* row : rows_) {
            rowsColumn_->removeWidget(row);
            row->hide();
            // Deletion waits for the event loop, so a row whose own handler led here is not
            // destroyed while still running. Hiding it first makes it vanish at once.
            row->deleteLater();
        }
        rows_.clear();
        for (const ClimberResultRowView& shown : view_.rows) {
            // The id is captured by value because view_, and the string inside it, is replaced on
            // every build.
            auto* row = new ClimberResultRow([this, id = shown.boulder.id](const ClimberResultValues& asked) { change(id, asked); });
            rowsColumn_->addWidget(row);
            rows_.push_back(row);
        }
    }
    // Runs for kept and new rows alike; a new row gets its boulder only here, and the id
    // comparison above relies on that at the next build.
    for (std::size_t i = 0; i < rows_.size(); ++i) rows_[i]->show(view_.rows[i]);
}

ClimberResultRow* ClimberResultsSheet::rowOf(const QString& boulderId) const
{
    for (ClimberResultRow* row : rows_)
        if (row->boulderId() == boulderId) return row;
    return nullptr;
}

void ClimberResultsSheet::change(const QString& boulderId, const ClimberResultValues& asked)
{
    // The rows compute from the result as last received; locking never stops the organiser.
    if (!model_ || view_.state != ClimberResultsSheetView::State::content) return;
    // The scorecard goes in by value: the coroutine can be suspended while a build replaces view_.
    runUnawaited(writeResult(view_.scorecard, boulderId, asked));
}

QCoro::Task<> ClimberResultsSheet::writeResult(Scorecard scorecard, QString boulderId, ClimberResultValues asked)
{
    // Works on a copy, since build() may replace model_ during the wait. The question whether the
    // write was kept then goes to the same writes object that took it.
    const ClimberResultsSheetModel model = *model_;
    const TaskFailure failure = co_await whileAlive(this, failureOf(model.set(std::move(scorecard), boulderId, asked)));
    // A write kept for later is pending, not failed.
    if (failure && !model.resultKept(boulderId))
        router::showNote(vrexNote(userErrorText(this, failure.error), {.error = true}));
}

QCoro::Task<> ClimberResultsSheet::writeLock(bool locked)
{
    // The header calls this directly, without the check that change() makes for the rows, so a
    // model not yet created is caught here.
    if (!model_) co_return;
    const ClimberResultsSheetModel model = *model_;
    const TaskFailure failure = co_await whileAlive(this, failureOf(model.setLocked(locked)));
    // A kept lock leaves the switch as the organiser set it; the pending mark then tells that it
    // is not committed.
    if (!failure || model.lockKept()) co_return;
    // Refused: the switch shows the stored value again, and the organiser is told.
    header_->showLocked(view_.scorecard.finished);
    // The switch alone was reset above; a full build brings the rest of the header back in line
    // with the sources.
    consumer_->markNeedsBuild();
    router::showNote(vrexNote(userErrorText(this, failure.error), {.error = true}));
}

QCoro::Task<> ClimberResultsSheet::writeCategory(CompCategory category)
{
    if (!model_) co_return;
    const ClimberResultsSheetModel model = *model_;
    const TaskFailure failure = co_await whileAlive(this, failureOf(model.setCategory(category)));
    // A category does not go through the kept writes, so there is no pending case to rule out and
    // any failure is shown.
    if (failure) router::showNote(vrexNote(userErrorText(this, failure.error), {.error = true}));
}

void ClimberResultsSheet::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is ignored, while Shift, Ctrl, Alt or Meta with Escape leaves the key to the
    // base class.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    // Repeats from a held key are not taken, so one long press asks for one close.
    if (event->key() == Qt::Key_Escape && plain && !event->isAutoRepeat()) {
        maybePopOwnRoute(this);
        event->accept();
        return;
    }
    BottomSheetFrame::keyPressEvent(event);
}

void ClimberResultsSheet::resizeEvent(QResizeEvent* event)
{
    BottomSheetFrame::resizeEvent(event);
    const int top = sheetStyle().contentTop();
    // A sheet shorter than its handle area gives the pages height 0: with height 30 and top 40 the
    // difference would be -10.
    pages_->setGeometry(0, top, width(), std::max(0, height() - top));
}

void ClimberResultsSheet::showEvent(QShowEvent* event)
{
    BottomSheetFrame::showEvent(event);
    // A sheet can be shown more than once; focus is taken only the first time, so a later show
    // leaves it where the user put it.
    if (focusedOnce_) return;
    focusedOnce_ = true;
    // The keyboard starts in the sheet, so Escape and Tab work at once.
    QMetaObject::invokeMethod(this, [self = QPointer<ClimberResultsSheet>(this)] {
        // Queued so that it runs after the show event is done, by which time the sheet may be
        // gone, hence the QPointer. Focus already on a child is left alone; with no focused
        // widget, isAncestorOf returns false and the sheet takes it.
        if (self && !self->isAncestorOf(QApplication::focusWidget())) self->setFocus(Qt::OtherFocusReason);
    }, Qt::QueuedConnection);
}

QCoro::Task<> showClimberResultsSheet(QWidget* context, QString uid, QString compId)
{
    Q_UNUSED(context);  // the sheet goes on the root navigator, above everything
    router::ModalBuilder builder = [uid = std::move(uid), compId = std::move(compId)]() -> QWidget* {
        // The order of the ids turns round here: this function takes uid first, the constructor
        // competitionId first. Both are QString, so the compiler would not notice a swap.
        return new ClimberResultsSheet(compId, uid);
    };
    const router::SheetOptions options = BottomSheetFrame::sheetOptions(ClimberResultsSheet::climberSheetStyle());
    // The sheet's bool result is dropped; callers learn only that it has closed.
    co_await router::showBottomSheet<bool>(std::move(builder), options);
}

}  // namespace vrex
