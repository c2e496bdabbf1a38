#pragma once

#include "core/social/shield/ContentShield.h"
#include "features/home/domain/feed/HomeTileFacts.h"
#include "platform/async/ChangeNotifier.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class HomeGrid;
class HomeMoreButton;
class RouteFeedCard;
class RoutesFeedPager;
class StyledText;

namespace infiniteFeedMetrics {
inline constexpr int skeletonCount = 3;
inline constexpr int skeletonHeight = 88;
inline constexpr int spacing = 12;
inline constexpr int loaderSize = 32;
inline constexpr int endRowHeight = 64;
inline constexpr double messageSize = 14;
}  // namespace infiniteFeedMetrics

// The newest routes of all walls.
class InfiniteRoutesFeed : public QWidget {
    Q_OBJECT
public:
    enum class Shown { loading, empty, list };

    // limit: at most that many routes and no paging; none: pages of 10 loaded as the list scrolls.
    InfiniteRoutesFeed(std::optional<int> limit, bool showAges, QWidget* parent = nullptr);
    ~InfiniteRoutesFeed() override;

    Shown shown() const { return shown_; }
    std::vector<RouteFeedCard*> cards() const;
    // None until somebody is signed in.
    RoutesFeedPager* pager() const { return pager_.get(); }
    HomeGrid* grid() const { return grid_; }
    HomeMoreButton* moreButton() const { return more_; }
    // The full list's last row: the spinner while more pages are expected, else "That's all".
    QWidget* endRow() const { return endRow_; }
    StyledText* doneText() const { return done_; }
    StyledText* emptyText() const { return empty_; }

    // The full list asks for its next page while its last row is in view; the page calls this as it
    // scrolls (the feed calls it after each change).
    void checkEnd();
    // Whether its data (or its empty state) is shown: its first answer came, or its read failed.
    bool isFilled() const { return filled_; }

Q_SIGNALS:
    // Once, when it is first filled.
    void filled();

private:
    void signedIn(const QString& uid);
    void refresh();
    void reportFailure();
    bool endRowInView() const;

    std::optional<int> limit_;
    bool showAges_;
    Shown shown_ = Shown::loading;
    bool filled_ = false;
    HomeViewer viewer_;
    ContentShield shield_;
    std::unique_ptr<RoutesFeedPager> pager_;
    ListenerHandle pagerListener_;
    int reportedFailure_ = 0;
    bool checkQueued_ = false;

    QWidget* skeletons_;
    StyledText* empty_;
    HomeGrid* grid_;
    HomeMoreButton* more_;
    QWidget* endRow_;
    QWidget* loader_;
    StyledText* done_;
    // Cards by route path, kept while their route stays listed.
    QHash<QString, QPointer<RouteFeedCard>> cardsByPath_;
    std::vector<QPointer<RouteFeedCard>> shownCards_;
};

}  // namespace vrex
