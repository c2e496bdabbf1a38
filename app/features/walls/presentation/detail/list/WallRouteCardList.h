#pragma once

// The flat card list of a wall's route list: rows of `columns` equal slots 12 apart (route tiles and
// sponsored cards), padded by the side padding. It sits inside the page's one scroll area and builds
// only the rows near what that area shows: the rows' heights (measured once a row was built, else
// the height of the rows measured so far) give the list its full height, rows that scroll far away
// are dropped or reused for rows coming into view, and new content updates the built rows in place.
// Rows from `revealFromRow` on fade in as they are built.
#include "core/routes/ClimbingRoute.h"
#include "core/sponsored/SponsoredSelection.h"
#include "core/sponsored/widgets/SponsoredListCard.h"
#include "platform/async/Stream.h"
#include "platform/providers/Providers.h"
#include "platform/providers/WidgetRef.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <memory>
#include <vector>

class QAbstractScrollArea;

namespace vrex {

class WallRouteTile;

namespace wallRouteCardListMetrics {
inline constexpr int cardGap = 12;
// Rows are built this far beyond what the scroll area shows, above and below (at least).
inline constexpr int overscan = 300;
// Full rows kept hidden for reuse.
inline constexpr int poolSize = 6;
// Where kept rows wait, out of sight above the list.
inline constexpr int parkedOffset = 1 << 20;
}  // namespace wallRouteCardListMetrics

// The height of a row not built yet, shared by lists that show rows of one shape at one width (the
// sector groups of an area): a list far out of view then builds nothing to learn it.
struct WallRouteCardListRowEstimate {
    int width = 0;
    int height = 0;
};

struct WallRouteCardListContent {
    QString wallId;
    // The shown routes; the rows' item indices point into them.
    std::shared_ptr<const std::vector<ClimbingRoute>> routes;
    std::vector<std::vector<Mixed>> rows;
    int columns = 1;
    int revealFromRow = 1 << 30;
    bool adminMode = false;
    SponsoredListPlan sponsored;
    int seed = 0;
    // None: the list measures its own first row.
    std::shared_ptr<WallRouteCardListRowEstimate> rowEstimate;
    // Full rows kept for reuse once they scroll away (one of many lists keeps fewer).
    int poolSize = wallRouteCardListMetrics::poolSize;
};

class WallRouteCardList : public QWidget {
    Q_OBJECT
public:
    explicit WallRouteCardList(QWidget* parent = nullptr);
    ~WallRouteCardList() override;

    void setContent(WallRouteCardListContent content);
    void setSidePadding(int side);
    const WallRouteCardListContent& content() const { return content_; }

    int rowCount() const { return static_cast<int>(content_.rows.size()); }
    // The row's widget (a CardRow, or the reveal around it), none while the row is not built.
    QWidget* rowWidget(int row) const;
    // The rows built now, by index.
    std::vector<int> builtRows() const;
    // The route tiles of the built rows, in order.
    std::vector<WallRouteTile*> tiles() const;
    // Where a row starts, from the rows' heights.
    int rowTop(int row) const;

    // Builds and places the rows near the visible part now (also done on every scroll and resize).
    void relayout();
    // Folds the list to no height, its built rows kept (shown, out of sight) for its next content: a
    // group folded while a search is cleared comes back with the next letter without making or
    // showing its cards anew. New content unfolds it.
    void park();
    bool isParked() const { return parked_; }
    // While parked: makes and shows once one more row of its content for its next unfolding (at its
    // column's width), while what it keeps is lower than the scroll area's view with its margins
    // above and below. False once it keeps enough (or cannot make more).
    bool warmUp();
    // Rows kept for reuse now.
    int keptRows() const { return static_cast<int>(pool_.size()); }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    struct Row {
        QWidget* widget = nullptr;  // what is placed: the CardRow or its reveal
        std::vector<QWidget*> cards;
        std::vector<Mixed> slots;
        bool reveal = false;
        bool measured = false;  // its height is known at the current width and content
        int index = -1;         // the row it stands for, or stood for last while kept
    };

    void findScrollArea();
    void postRelayout();
    void watchColumn();
    // Among other lists in a column: at its own height, in a column tall enough for all of them.
    bool placedInColumn() const;
    QRect visibleWindow() const;
    Row buildRow(int index);
    Row makeRow(int index);
    void fillRow(Row& row, int index);
    bool canRefill(const Row& row, int index) const;
    // Whether the row's cards show the routes of these slots now.
    bool showsRoutesOf(const Row& row, const std::vector<Mixed>& slots) const;
    void dropRow(Row row);
    void setOutOfSight(Row& row, bool out);
    void clearRows();
    int heightOf(int row) const;
    void placeRows();
    void forgetHeights();

    WallRouteCardListContent content_;
    int side_ = 0;
    std::map<int, Row> built_;
    std::vector<Row> pool_;
    std::vector<int> heights_;  // measured heights, -1 for rows never built
    int estimate_ = 0;
    int warmHeight_ = 0;  // of the rows warmUp made
    bool parked_ = false;
    bool relayingOut_ = false;
    bool relayoutPosted_ = false;
    QPointer<QAbstractScrollArea> scrollArea_;
    QPointer<QWidget> column_;
};

}  // namespace vrex
