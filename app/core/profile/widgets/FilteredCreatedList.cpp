/*
 * Lists created routes under a search-and-sort bar and builds their rows in batches. A new list,
 * query or sort goes through refilter(), which recomputes shown_, drops the old rows and builds
 * new ones; scroll bar signals then add more. rows_ matches the front of shown_ entry for entry,
 * so its size is the next index to build.
 */
#include "core/profile/widgets/FilteredCreatedList.h"

#include "core/localization/Localization.h"
#include "core/profile/CreatedRouteFilter.h"
#include "core/profile/widgets/RouteListFilters.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/controls/SearchField.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace vrex::profile {

namespace createdList = filteredCreatedListMetrics;

FilteredCreatedList::FilteredCreatedList(std::vector<firestore::DocumentSnapshot> routes, QMargins padding,
                                         RowBuilder rowBuilder, QWidget* parent)
    : QWidget(parent), routes_(std::move(routes)), rowBuilder_(std::move(rowBuilder))
{
    setObjectName(QStringLiteral("filteredCreatedList"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new PlainScrollArea(this);
    outer->addWidget(scroll_);
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(padding);
    column_->setSpacing(0);
    column_->addSpacing(createdList::barGap);  // the bar goes above it
    rowsLayout_ = new QVBoxLayout;
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    column_->addLayout(rowsLayout_);
    column_->addStretch(1);
    scroll_->setWidget(content);
    QScrollBar* bar = scroll_->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { makeRowsIfNearEnd(); });
    // The range changes when rows are added or the view is resized, so batches continue until
    // enough lies below, even without scrolling.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { makeRowsIfNearEnd(); });
    // The options' labels follow the language; a new bar keeps what was typed.
    watchL10n(this, [this](const l10n::AppLocalizations& l) { makeBar(l); });
    refilter(0);
}

void FilteredCreatedList::makeBar(const l10n::AppLocalizations& l)
{
    // Text and focus are read first, because they are lost with the old bar.
    const QString typed = bar_ ? bar_->searchField()->text() : QString();
    const bool hadFocus = bar_ && bar_->searchField()->hasFocus();
    delete bar_.data();
    bar_ = new ListSortBar<RouteListSort>({
        .options = routeListSorts(l, false),
        .current = sort_,
        .onSort = [this](const RouteListSort& sort) { setSort(sort); },
        .onSearch = [this](const QString& text) { setQuery(text); },
    });
    bar_->setObjectName(QStringLiteral("createdListSortBar"));
    // Should this report a search, setQuery ignores a text equal to query_, so rows and scroll
    // position stay.
    if (!typed.isEmpty()) bar_->searchField()->setText(typed);
    column_->insertWidget(0, bar_);
    if (hadFocus) bar_->searchField()->setFocus();
}

void FilteredCreatedList::setRoutes(std::vector<firestore::DocumentSnapshot> routes)
{
    routes_ = std::move(routes);
    // A new answer of the same list keeps the place: as many rows as were made before.
    refilter(rows_.size());
}

void FilteredCreatedList::setPadding(QMargins padding)
{
    column_->setContentsMargins(padding);
}

void FilteredCreatedList::setSort(RouteListSort sort)
{
    if (sort == sort_) return;
    // Stored before the bar is told, so a report of the same sort coming back would stop at the
    // check above.
    sort_ = sort;
    if (bar_) bar_->setCurrent(sort);
    refilter(0);
    scroll_->verticalScrollBar()->setValue(0);
}

void FilteredCreatedList::setQuery(const QString& query)
{
    if (query == query_) return;
    query_ = query;
    refilter(0);
    scroll_->verticalScrollBar()->setValue(0);
}

void FilteredCreatedList::refilter(std::size_t keepRows)
{
    shown_ = shownCreatedRoutes(routes_, query_, sort_);
    // Hidden at once and deleted in a later turn: a row may be the sender of what refilters.
    for (QWidget* row : rows_) {
        if (!row) continue;
        // Hidden widgets take no room in a layout, so old rows leave no gap while they await
        // deletion.
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    if (nothingFound_) {
        nothingFound_->hide();
        nothingFound_->deleteLater();
        nothingFound_ = nullptr;
    }
    if (shown_.empty()) {
        nothingFound_ = new NothingFound;
        rowsLayout_->addWidget(nothingFound_);
        return;
    }
    // Runs at least once, so keepRows 0 still builds a batch. With keepRows 45 and 100 routes it
    // stops at 60 rows; with 30 routes, at 30.
    do {
        makeMoreRows();
    } while (rows_.size() < std::min(keepRows, shown_.size()));
}

void FilteredCreatedList::makeMoreRows()
{
    const std::size_t end = std::min(shown_.size(), rows_.size() + createdList::rowBatch);
    for (std::size_t i = rows_.size(); i < end; ++i) {
        QWidget* row = rowBuilder_(this, shown_[i], shown_);
        // A null row is stored too; skipping it would shift later rows against shown_ and build
        // the same route again.
        rows_.push_back(row);
        if (row) rowsLayout_->addWidget(row);
    }
}

void FilteredCreatedList::makeRowsIfNearEnd()
{
    if (rows_.size() >= shown_.size()) return;
    const QScrollBar* bar = scroll_->verticalScrollBar();
    // With a maximum of 2000, a value of 1300 leaves 700 px and makes a batch; at 1200 exactly 800
    // remain and none is made.
    if (bar->maximum() - bar->value() < createdList::prefetch) makeMoreRows();
}

}  // namespace vrex::profile
