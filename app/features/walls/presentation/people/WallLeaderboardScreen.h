#pragma once

#include "features/walls/domain/people/WallRanking.h"

#include <QString>
#include <QWidget>

#include <exception>
#include <vector>

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class AsyncErrorView;
class ClimberLoader;
class FrostedAppBar;
class HitArea;
class IconView;
class LeaderboardCard;
class ListPage;
class StyledText;
class VirtualizedList;

namespace wallLeaderboardMetrics {
inline constexpr int barHeight = 56;
inline constexpr int loaderSize = 56;
inline constexpr int trophySize = 64;
inline constexpr double trophyOpacity = 0.20;
inline constexpr int emptyGap = 16;
inline constexpr int emptyPadding = 32;
// The list: below the bar by 16, 100 free at its end, 10 between cards.
inline constexpr int listTopGap = 16;
inline constexpr int listBottom = 100;
inline constexpr int cardGap = 10;
}  // namespace wallLeaderboardMetrics

// The page of /walls/:wallId/leaderboard: the wall's climbers ranked by the routes of it they
// sent, live. The frosted bar is titled "<wall name> — Wall leaderboard" (the name through the
// profanity filter) and the list runs behind it. A climber while the sends load, the error view
// (no retry) when they cannot be read, a trophy over "No sends yet" when nobody sent anything, else
// one card per climber.
class WallLeaderboardScreen : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, error, empty, list };

    WallLeaderboardScreen(QString wallId, QString wallName, QWidget* parent = nullptr);
    ~WallLeaderboardScreen() override;

    const QString& wallId() const { return wallId_; }
    State state() const { return state_; }
    const std::vector<WallRankEntry>& entries() const { return entries_; }
    // The cards made now, in rank order.
    std::vector<LeaderboardCard*> cards() const;

    FrostedAppBar* appBar() const;
    StyledText* titleText() const;
    // The bar's own back arrow, while there is a page to go back to.
    HitArea* backButton() const;
    ClimberLoader* loader() const;
    AsyncErrorView* errorView() const;
    QWidget* emptyPage() const;
    IconView* trophy() const;
    StyledText* emptyText() const;
    VirtualizedList* list() const;

private:
    void showTitle();
    void showLoading();
    void showError(std::exception_ptr error);
    void showEntries(std::vector<WallRankEntry> entries);

    QString wallId_;
    QString wallName_;
    State state_ = State::loading;
    std::vector<WallRankEntry> entries_;
    ListPage* page_ = nullptr;
};

// The page of a route state: the wall name is the navigation's text extra, empty without one.
QWidget* makeWallLeaderboardScreen(const router::RouteState& state);

}  // namespace vrex
