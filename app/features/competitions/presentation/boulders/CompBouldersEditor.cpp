/*
 * Shows a competition's boulders as rows and lets the organiser add, edit, delete and reorder
 * them. Data flows one way: the watched provider feeds showBoulders, which picks loader, error,
 * empty text or rows, and showRows matches rows to boulders by id. Buttons, keys and drags end in
 * a repository call or the edit sheet, never in a direct change of the rows. Drags and key steps
 * meet in move. The embedded form stacks the list and a full-width button; the tab form scrolls
 * and floats the button over the list.
 */
#include "features/competitions/presentation/boulders/CompBouldersEditor.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/competitions/presentation/boulders/BoulderListMoves.h"
#include "features/competitions/presentation/boulders/CompBoulderRow.h"
#include "features/competitions/presentation/boulders/CompBoulderSheetPlan.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/competitions/presentation/sheet/BoulderEditSheet.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace vrex {

namespace {

// The insertion mark while a row is dragged: a rounded accent line.
class BoulderDropLine final : public QWidget {
public:
    // Lives outside the rows' layout: placeDropLine sets its geometry by hand, so showing it
    // pushes no row aside. It takes no mouse events and starts hidden.
    explicit BoulderDropLine(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedHeight(compBouldersEditorMetrics::dropLineHeight);
        QWidget::hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(themeOf(this)->colors.accent);
        p.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

ButtonStyle boulderFabStyle(const AppTheme& t)
{
    // Starts from the filled button so that whatever is not overridden below stays in line with
    // the theme.
    ButtonStyle style = t.filledButton;
    style.background = t.floatingButton.background;
    style.foreground = t.floatingButton.foreground;
    style.radius = t.floatingButton.radius;
    style.minHeight = 56;
    style.padding = QMargins(20, 0, 22, 0);
    return style;
}

}  // namespace

CompBouldersEditor::CompBouldersEditor(CompetitionEntity competition, bool embedded, QWidget* parent)
    : QWidget(parent), competition_(std::move(competition)), embedded_(embedded)
{
    namespace m = compBouldersEditorMetrics;
    setObjectName(QStringLiteral("compBouldersEditor"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(m::addButtonGap);

    list_ = new QWidget;
    list_->setAttribute(Qt::WA_TranslucentBackground);
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setSpacing(0);
    if (embedded_) {
        listLayout_->setContentsMargins(0, 0, 0, 0);
    } else {
        // The extra room at the bottom lets the last row scroll clear of the floating button.
        listLayout_->setContentsMargins(m::tabPadding.left(), m::tabPadding.top(), m::tabPadding.right(),
                                        m::tabPadding.bottom() + m::fabRoom);
    }
    // In the tab form, a stretch above the loader, error and empty text centres them in the tab.
    if (!embedded_) listLayout_->addStretch(0);
    loaderBox_ = new QWidget;
    loaderBox_->setMinimumHeight(m::stateHeight);
    auto* loaderLayout = new QHBoxLayout(loaderBox_);
    loader_ = new ClimberLoader;
    loaderLayout->addWidget(loader_, 0, Qt::AlignCenter);
    listLayout_->addWidget(loaderBox_);

    // An empty slot that keeps the error view's place between loader and empty text, since that
    // view is made anew for each error.
    errorLayout_ = new QVBoxLayout;
    errorLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->addLayout(errorLayout_);

    empty_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodyMedium.withColor(t.colors.textSecondary);
    });
    empty_->setObjectName(QStringLiteral("compNoBoulders"));
    empty_->setAlignment(Qt::AlignHCenter);
    empty_->setMinimumHeight(m::stateHeight / 2);
    listLayout_->addWidget(empty_);

    rowsBox_ = new QWidget;
    rowsBox_->setAttribute(Qt::WA_TranslucentBackground);
    rowsLayout_ = new QVBoxLayout(rowsBox_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(m::rowGap);
    listLayout_->addWidget(rowsBox_);
    dropLine_ = new BoulderDropLine(rowsBox_);
    // Takes up the space left below, so short lists stay at the top. Together with the stretch at
    // index 0, which showBoulders switches between 0 and 1, it centres the other states.
    if (!embedded_) listLayout_->addStretch(1);

    add_ = new ActionButton(QString(), TapGuard::wrap([this] { add(); }),
                            embedded_ ? ActionButton::StyleOf([](const AppTheme& t) { return t.outlinedButton; })
                                      : ActionButton::StyleOf(boulderFabStyle));
    add_->setObjectName(QStringLiteral("compAddBoulder"));
    add_->setIcon(glyphIcon(Glyph::add), 20);

    if (embedded_) {
        outer->addWidget(list_);
        add_->setFullWidth(true);
        outer->addWidget(add_);
    } else {
        scroll_ = new PlainScrollArea;
        scroll_->setWidget(list_);
        outer->addWidget(scroll_);
        // In the tab form the button is in no layout; it becomes a child of the editor itself so
        // that it stays put while the list scrolls, and placeFab positions it.
        add_->setParent(this);
        add_->raise();
    }

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        add_->setLabel(l.compAddBoulder());
        empty_->setText(l.compNoBouldersYet());
        // A new label changes the button's width, so its right-aligned position has to be worked
        // out again.
        placeFab();
    });
    // Loading first: a session that already holds the boulders answers the watch at once.
    showBoulders(providers::AsyncValue<std::vector<CompetitionBoulder>>::loading());
    providers::watch(this, competitionBouldersProvider(competition_.id),
                     [this](const providers::AsyncValue<std::vector<CompetitionBoulder>>& boulders) {
                         showBoulders(boulders);
                     });
}

QSize CompBouldersEditor::sizeHint() const
{
    if (embedded_) return QWidget::sizeHint();
    // The tab form scrolls its content, so its hint is a fixed height instead of one that grows
    // with the number of boulders.
    return {QWidget::sizeHint().width(), 480};
}

void CompBouldersEditor::showBoulders(const providers::AsyncValue<std::vector<CompetitionBoulder>>& boulders)
{
    // A reload that still holds a value is not treated as loading, so the rows stay visible
    // meanwhile.
    const bool loading = boulders.isLoading() && !boulders.hasValue();
    failed_ = boulders.hasError();
    // known_ keeps the last good count through loading and errors. It is the number a new
    // boulder's order and default name are made from.
    if (const auto* list = boulders.valueOrNull(); list && !failed_) known_ = static_cast<int>(list->size());

    loaderBox_->setVisible(loading);
    if (error_) {
        error_->deleteLater();
        error_ = nullptr;
    }
    if (failed_) {
        error_ = new AsyncErrorView(boulders.error());
        errorLayout_->addWidget(error_);
    }
    // An error wins over a value still held. With no list, showRows gets an empty one and drops
    // the rows.
    const std::vector<CompetitionBoulder>* list = failed_ || loading ? nullptr : boulders.valueOrNull();
    empty_->setVisible(list && list->empty());
    // Many new rows are made while their box is hidden: shown once, laid out once.
    const bool many = list && list->size() > rows_.size() + 8;
    // With 3 rows present, a list of 12 hides the box first and one of 11 does not. The setVisible
    // call after showRows brings it back.
    if (many) rowsBox_->hide();
    showRows(list ? *list : std::vector<CompetitionBoulder>{});
    const bool rowsShown = list && !list->empty();
    rowsBox_->setVisible(rowsShown);
    if (!embedded_) listLayout_->setStretch(0, rowsShown ? 0 : 1);
}

CompBoulderRow* CompBouldersEditor::makeRow()
{
    // The row's actions name the row, which exists only once they are given to it.
    auto self = std::make_shared<QPointer<CompBoulderRow>>();
    CompBoulderRowActions actions;
    actions.dragStart = [this, self](QPoint at) {
        if (*self) dragStart(*self, at);
    };
    actions.dragMove = [this](QPoint at) { dragMove(at); };
    actions.dragEnd = [this](QPoint at) { dragEnd(at); };
    actions.step = [this, self](bool up) {
        if (!*self) return;
        // The position is read at the time of the key press, because a kept row gets a new one
        // whenever the order changes.
        const int at = (*self)->position();
        if (const auto target = boulderStepTarget(at, static_cast<int>(rows_.size()), up)) move(at, *target);
    };
    actions.edit = TapGuard::wrap([this, self] {
        if (*self) edit((*self)->boulder());
    });
    actions.remove = [this, self] {
        if (*self) remove((*self)->boulder().id);
    };
    auto* row = new CompBoulderRow(std::move(actions), rowsBox_);
    *self = row;
    return row;
}

void CompBouldersEditor::showRows(const std::vector<CompetitionBoulder>& boulders)
{
    // Rows are kept by boulder id, so a focused row keeps its focus when the order changes.
    std::vector<CompBoulderRow*> next;
    next.reserve(boulders.size());
    // Starts as the rows now shown and loses each one that is used again; what is left belongs to
    // boulders that are gone. Going from a, b, c to c, a, d keeps c and a, makes d and leaves b.
    std::vector<CompBoulderRow*> spare = rows_;
    for (std::size_t i = 0; i < boulders.size(); ++i) {
        const auto found = std::find_if(spare.begin(), spare.end(),
                                        [&](CompBoulderRow* r) { return r->boulder().id == boulders[i].id; });
        CompBoulderRow* row = nullptr;
        if (found != spare.end()) {
            row = *found;
            spare.erase(found);
        } else {
            row = makeRow();
        }
        // Kept rows are displayed again too, as their position or content may have changed;
        // display itself skips equal values.
        row->display(boulders[i], static_cast<int>(i));
        next.push_back(row);
    }
    // Taken out of the layout before the ordering below, which expects layout index and list index
    // to agree. deleteLater rather than delete, as one of the row's own callbacks may still be
    // running.
    for (CompBoulderRow* gone : spare) {
        rowsLayout_->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    for (std::size_t i = 0; i < next.size(); ++i) {
        // Works from the front, so the places before i are already right. Rows that stand
        // correctly are not touched.
        if (rowsLayout_->indexOf(next[i]) != static_cast<int>(i)) {
            rowsLayout_->removeWidget(next[i]);
            rowsLayout_->insertWidget(static_cast<int>(i), next[i]);
        }
        next[i]->show();
    }
    rows_ = std::move(next);
}

void CompBouldersEditor::add()
{
    // While the list fails nothing opens: the count would be a guess.
    if (failed_) return;
    // With 4 known boulders the new one gets order 4 and is offered the name for number 5.
    runUnawaited(openSheet(newBoulderPlace(known_).order, std::nullopt));
}

// The index 0 is a filler: with a boulder given, the plan takes name and order from that boulder.
void CompBouldersEditor::edit(const CompetitionBoulder& boulder) { runUnawaited(openSheet(0, boulder)); }

// The boulder is taken by value because the coroutine outlives the call, and the row it came from
// may be updated or deleted while the sheet is open.
QCoro::Task<> CompBouldersEditor::openSheet(int defaultIndex, std::optional<CompetitionBoulder> editing)
{
    const auto l = catalogueOrFallback(this);
    // Worked out before editing is moved into the inputs below, since the plan reads its name and
    // order.
    const CompBoulderSheetPlan plan = compBoulderSheetPlan(
        editing, defaultIndex, [&l](int number) { return l->compBoulderDefaultName(number); });
    BoulderSheetInputs inputs;
    inputs.boulder = std::move(editing);
    inputs.defaultName = plan.defaultName;
    // Read once: the sheet keeps the map it opened with.
    inputs.mapImageUrl = providers::read(this, compMapUrlProvider(competition_.id));
    inputs.creatorId = competition_.creatorId;
    inputs.creatorName = competition_.creatorName;
    inputs.competitionId = competition_.id;
    inputs.order = static_cast<int>(plan.order);
    inputs.repository = providers::read(this, competitionRepositoryProvider);
    // Holds the plan while the sheet is open and is cleared once the wait ends.
    openSheetPlan_ = plan;
    co_await whileAlive(this, openBoulderEditSheet(this, std::move(inputs)));
    openSheetPlan_.reset();
}

void CompBouldersEditor::move(int oldIndex, int newIndex)
{
    QStringList ids;
    for (CompBoulderRow* row : rows_) ids.append(row->boulder().id);
    const QStringList moved = boulderIdsAfterMove(ids, oldIndex, newIndex);
    // Dropping a row on either side of itself changes nothing: row 1 moved to 1 or to 2 gives the
    // same ids, and no write is sent.
    if (moved == ids) return;
    // Nothing moves here: the stream shows the stored order once the batch is written.
    runUnawaited(write(providers::read(this, competitionRepositoryProvider)->reorderBoulders(competition_.id, moved)));
}

void CompBouldersEditor::remove(const QString& boulderId)
{
    // The row stays until the provider delivers a list without this boulder, so a failed delete
    // needs no undoing here.
    runUnawaited(write(providers::read(this, competitionRepositoryProvider)->deleteBoulder(competition_.id, boulderId)));
}

// Runs a repository write and reports just its failure. Success is silent, because the changed
// list is what the user sees.
QCoro::Task<> CompBouldersEditor::write(QCoro::Task<> task)
{
    // Taken now: the note is told even when the list has gone meanwhile.
    const auto l = catalogueOrFallback(this);
    const TaskFailure failure = co_await failureOf(std::move(task));
    if (!failure) co_return;
    const ErrorTextsOf<l10n::AppLocalizations> strings(*l);
    router::showNote(vrexNote(userErrorText(strings, failure.error), {.error = true}));
}

void CompBouldersEditor::dragStart(CompBoulderRow* row, QPoint global)
{
    // Set before the call to dragMove, which ignores points while no row is dragged. The drop line
    // thus appears on the press, before any movement.
    dragged_ = row;
    dragMove(global);
}

void CompBouldersEditor::dragMove(QPoint global)
{
    if (!dragged_) return;
    dropIndex_ = dropIndexAt(global);
    placeDropLine();
}

void CompBouldersEditor::dragEnd(QPoint global)
{
    if (!dragged_) return;
    // The position is read before dragged_ is cleared, and the drag state is reset before the move
    // is sent. The target comes from the release point, not from the last move.
    const int from = dragged_->position();
    const int to = dropIndexAt(global);
    dragged_ = nullptr;
    dropIndex_.reset();
    dropLine_->hide();
    move(from, to);
}

int CompBouldersEditor::dropIndexAt(QPoint global) const
{
    // Mapping into the rows' box takes scrolling into account, as row geometries are relative to
    // that box.
    const int y = rowsBox_->mapFromGlobal(global).y();
    int index = 0;
    for (CompBoulderRow* row : rows_) {
        // Counts the rows whose centre lies above the pointer, which gives 0 to n in the form move
        // expects. With centres at 30, 90 and 150, a pointer at 100 gives 2: between the second
        // and third row.
        if (row->geometry().center().y() < y) ++index;
    }
    return index;
}

void CompBouldersEditor::placeDropLine()
{
    namespace m = compBouldersEditorMetrics;
    if (!dropIndex_ || rows_.empty()) return dropLine_->hide();
    const int index = *dropIndex_;
    // The line sits in the middle of the gap above the row at the index; index n has no such row,
    // so it goes below the last one.
    const int y = index < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(index)]->geometry().top() - m::rowGap / 2
                                                         : rows_.back()->geometry().bottom() + m::rowGap / 2;
    dropLine_->setGeometry(0, y - m::dropLineHeight / 2, rowsBox_->width(), m::dropLineHeight);
    dropLine_->show();
    // Rows made after the line are stacked above it, so it is raised each time.
    dropLine_->raise();
}

void CompBouldersEditor::resizeEvent(QResizeEvent* event)
{
    // The floating button is in no layout, so each resize has to move it back to its corner.
    QWidget::resizeEvent(event);
    placeFab();
}

void CompBouldersEditor::placeFab()
{
    if (embedded_) return;
    namespace m = compBouldersEditorMetrics;
    // Sized by its own hint and set fabMargin away from the right and bottom edges.
    const QSize size = add_->sizeHint();
    add_->setGeometry(width() - size.width() - m::fabMargin, height() - size.height() - m::fabMargin, size.width(),
                      size.height());
    add_->raise();
}

}  // namespace vrex
