#pragma once

// A person's created routes as a profile lists them: a scrolling column of the search-and-sort bar
// (newest, oldest, hardest, easiest), a 12 px gap, then a row per route the query and sort leave
// (made by the owner's row builder), or the nothing-found line. Sort and query start as newest and
// empty and stay while the list lives, also across new lists of routes (which keep the place; a new
// query or sort starts at the top).
//
// Rows are made in batches as the column scrolls near its end, so a list of a hundred cards costs
// the first batch on every keystroke, not a hundred cards.
//
//     auto* list = new profile::FilteredCreatedList(routes, QMargins(16, 16, 16, 100),
//         [](QWidget* context, const auto& route, const auto& shown) { return makeRow(route, shown); });
#include "core/profile/RouteListSort.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/controls/ListSortBar.h"
#include "platform/firestore/Snapshots.h"

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace vrex {
namespace l10n {
class AppLocalizations;
}
}  // namespace vrex

namespace vrex::profile {

class NothingFound;

namespace filteredCreatedListMetrics {
inline constexpr int barGap = 12;
// Rows made at once, and how near the end (px) the next batch is made.
inline constexpr int rowBatch = 20;
inline constexpr int prefetch = 800;
}  // namespace filteredCreatedListMetrics

class FilteredCreatedList : public QWidget {
    Q_OBJECT
public:
    // The row of one route, given the list (the row's context), the route and the list as shown.
    using RowBuilder = std::function<QWidget*(QWidget* context, const firestore::DocumentSnapshot& route,
                                              const std::vector<firestore::DocumentSnapshot>& shown)>;

    FilteredCreatedList(std::vector<firestore::DocumentSnapshot> routes, QMargins padding, RowBuilder rowBuilder,
                        QWidget* parent = nullptr);

    // A new list of routes under the same query and sort.
    void setRoutes(std::vector<firestore::DocumentSnapshot> routes);
    void setPadding(QMargins padding);

    RouteListSort sort() const { return sort_; }
    QString query() const { return query_; }
    void setSort(RouteListSort sort);
    void setQuery(const QString& query);

    // The routes the query and sort leave, in order.
    const std::vector<firestore::DocumentSnapshot>& shown() const { return shown_; }
    // The rows made so far, in order (the first of shown()).
    const std::vector<QWidget*>& rows() const { return rows_; }
    // Makes the next batch of rows now (as scrolling near the end does).
    void makeMoreRows();

    ListSortBar<RouteListSort>* sortBar() const { return bar_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The nothing-found line while nothing is shown, else nullptr.
    NothingFound* nothingFound() const { return nothingFound_; }

private:
    void makeBar(const l10n::AppLocalizations& l);
    void refilter(std::size_t keepRows);
    void makeRowsIfNearEnd();

    std::vector<firestore::DocumentSnapshot> routes_;
    RowBuilder rowBuilder_;
    RouteListSort sort_ = RouteListSort::newest;
    QString query_;
    std::vector<firestore::DocumentSnapshot> shown_;
    std::vector<QWidget*> rows_;
    PlainScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QPointer<ListSortBar<RouteListSort>> bar_;
    NothingFound* nothingFound_ = nullptr;
};

}  // namespace vrex::profile
