#pragma once

// The route list of the wall page, under its title row. It runs its own live query of the wall's
// routes (WallRouteListFeed), reads the statistics for the popularity orders and, while a personal
// filter is on, the climber's own records; from these, the climber's choices and the page's search
// it works out one plan per build (routeListPlan) and lays it out: the controls row, the chips, the
// uploads still running, then the cards (a lazy flat list, or the folded sector groups of an area),
// the empty text or the load-more row. It publishes the shown order for the route page.
#include "core/routes/RouteOrder.h"
#include "core/walls/WallEntity.h"
#include "features/walls/domain/detail/RouteListChoices.h"
#include "features/walls/domain/detail/RouteListPlan.h"
#include "core/sponsored/widgets/SponsoredListCard.h"
#include "platform/async/Stream.h"
#include "platform/providers/Providers.h"
#include "platform/providers/WidgetRef.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

namespace providers {
class Consumer;
class WidgetRef;
}  // namespace providers

class AsyncErrorView;
class PendingRouteCards;
class RouteListChipRow;
class RouteListControlsRow;
class RouteListEmptyText;
class RouteListErrorNote;
class RouteLoadMoreRow;
class RouteSectorHeader;
class WallRouteCardList;
class WallRouteListFeed;
class WallRouteTile;
struct WallRouteCardListRowEstimate;
struct WallRouteCardListContent;

namespace wallRouteListMetrics {
inline constexpr int controlsBottom = 10;
inline constexpr int chipsBottom = 12;
inline constexpr int skeletonCount = 3;
inline constexpr int headerTop = 6;  // 0 above the first header
inline constexpr int headerBottom = 8;
inline constexpr int cardGap = 12;
// Rows each open sector group keeps for reuse (twenty groups keep forty at most).
inline constexpr int groupPoolSize = 2;
}  // namespace wallRouteListMetrics

class WallRouteList : public QWidget {
    Q_OBJECT
public:
    enum class Showing { loading, routes, failed };

    WallRouteList(QString wallId, WallEntity wall, std::optional<QString> sectorId, std::optional<QString> initialTag,
                  QWidget* parent = nullptr);
    ~WallRouteList() override;

    // The page's search: shown with a query that is not blank, and the query as typed.
    void setSearch(bool searching, QString query);
    // The page asks for more routes (its gestures or the load-more row): nothing unless more can be
    // loaded.
    void requestLoadMore();
    // The page's card columns and side padding at its width.
    void setColumns(int columns, int sidePadding);

    Showing showing() const { return showing_; }
    const RouteListChoices& choices() const { return choices_; }
    const RouteListPlan& plan() const { return *plan_; }
    int columns() const { return columns_; }
    int sidePadding() const { return side_; }
    int builds() const { return builds_; }
    int orderWrites() const { return orderWrites_; }

    // The parts as shown now (each none or hidden when not part of the list).
    RouteListControlsRow* controlsRow() const;
    RouteListChipRow* chipRow() const { return chipRow_; }
    PendingRouteCards* pendingCards() const { return pending_; }
    RouteListErrorNote* errorNote() const { return errorNote_; }
    AsyncErrorView* errorView() const { return errorView_; }
    RouteListEmptyText* emptyText() const { return empty_; }
    WallRouteCardList* cardList() const { return cards_; }
    RouteLoadMoreRow* loadMoreRow() const { return loadMore_; }
    QWidget* skeletons() const { return skeletons_; }
    QWidget* groupsView() const { return groups_; }
    const std::vector<RouteSectorHeader*>& sectorHeaders() const { return headers_; }
    // Whether the cards and lists made ahead for the first open of the groups are all made (nothing
    // to make when a group is open already).
    bool groupsWarm() const { return !warming_; }
    // The route tiles shown now, in order: the built rows of the flat list, or the open groups.
    std::vector<WallRouteTile*> tiles() const;
    // Whether the part is on the list now (built and not hidden).
    static bool shows(const QWidget* part);

    void showSortSheet();
    void showFilterSheet();

protected:
    void moveEvent(QMoveEvent* event) override;

private:
    struct GroupSection {
        RouteSectorHeader* header = nullptr;
        // The group's cards, built only near what the page shows; none until first opened (or made
        // ahead), parked with its cards kept while folded.
        WallRouteCardList* rows = nullptr;
    };

    void requestBuild();
    void build(providers::WidgetRef& ref);
    void layOut();
    void settleLayouts();
    // Made ahead while the page is idle, so that the first letter of a search finds them: the
    // search's index, and while every group is folded the first group's cards, a row a turn of the
    // event loop, then the other groups' lists, folded and empty, one a turn.
    void warmGroupsLater();
    void warmGroups();
    void showChips();
    void showCards();
    void showGroups();
    WallRouteCardList* groupRows(const WallRouteListRules::RouteSectorGroup& group,
                                 const std::vector<std::vector<Mixed>>& rows);
    WallRouteCardListContent groupContent(const WallRouteListRules::RouteSectorGroup& group,
                                          const std::vector<std::vector<Mixed>>& rows);
    // Folds or unfolds the group; none while the list holds every group open.
    std::function<void()> toggleOf(const WallRouteListRules::RouteSectorGroup& group);
    void publishOrderLater();
    QWidget* padded(QWidget* child, int bottom);
    void applySide();

    QString wallId_;
    WallEntity wall_;
    std::optional<QString> sectorId_;
    RouteListChoices choices_;
    std::unique_ptr<WallRouteListFeed> feed_;
    RouteSearchCache searchCache_;
    bool searching_ = false;
    QString query_;
    int columns_ = 1;
    int side_ = 0;

    // What the last build watched.
    bool adminMode_ = false;
    QString viewerUid_;
    ContentShield shield_;
    SponsoredListPlan sponsored_;
    std::vector<RouteStat> myRecords_;

    // Shared with the card lists, which show its routes without copies of their own.
    std::shared_ptr<const RouteListPlan> plan_ = std::make_shared<const RouteListPlan>();
    Showing showing_ = Showing::loading;
    int builds_ = 0;
    int orderWrites_ = 0;

    providers::Consumer* consumer_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    std::vector<QWidget*> paddedParts_;
    QWidget* controlsWrap_ = nullptr;
    RouteListControlsRow* controls_ = nullptr;
    QWidget* chipsWrap_ = nullptr;
    RouteListChipRow* chipRow_ = nullptr;
    QStringList builtRuleChips_;
    QStringList builtTagChips_;
    PendingRouteCards* pending_ = nullptr;
    QWidget* errorNoteWrap_ = nullptr;
    RouteListErrorNote* errorNote_ = nullptr;
    QWidget* errorWrap_ = nullptr;
    AsyncErrorView* errorView_ = nullptr;
    std::exception_ptr shownError_;
    RouteListEmptyText* empty_ = nullptr;
    WallRouteCardList* cards_ = nullptr;
    QWidget* groups_ = nullptr;
    std::vector<RouteSectorHeader*> headers_;
    std::vector<GroupSection> sections_;
    std::shared_ptr<WallRouteCardListRowEstimate> groupRowEstimate_;
    bool warming_ = false;
    // The groups, columns and admin mode the grouped view was built for: the same sectors in the same
    // order keep their headers and lists.
    std::optional<std::tuple<std::vector<WallRouteListRules::RouteSectorGroup>, int, bool>> builtGroups_;
    QWidget* loadMoreWrap_ = nullptr;
    RouteLoadMoreRow* loadMore_ = nullptr;
    QWidget* skeletons_ = nullptr;
};

}  // namespace vrex
