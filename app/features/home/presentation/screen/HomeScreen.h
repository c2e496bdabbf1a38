#pragma once

#include "core/widgets/FittedScrollArea.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QVBoxLayout;

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class CoOrganizedCompsCard;
class FavoriteRoutesSection;
class HomeProjectsSection;
class FrostedAppBar;
class GettingStartedCard;
class HomeBellButton;
class HomeCompactStats;
class HomeGreetingTitle;
class HomeLatestSends;
class HomeLikedWallsRow;
class HomeRunningCompetitions;
class HomeSectionTitle;
class HomeSidePadded;
class HomeWeekLine;
class InfiniteRoutesFeed;

namespace homeScreenMetrics {
inline constexpr int gap = 12;
inline constexpr int topRoom = 8;      // below the app bar
inline constexpr int bottomRoom = 32;  // below the last section
}  // namespace homeScreenMetrics

// The page of the home tab: a scroll view under the greeting's frosted app bar (no back button;
// the avatar, "Hey, <first name>!", the supporter badge and, signed in, the bell) holding the
// home's sections in their fixed order: the update and download banners, the first steps, the
// co-organised competitions, the compact statistics and this week's line, the hold-detection
// card, the running competitions, the pinned walls under "My walls", the polls, the latest sends,
// the newest routes, the favourite routes and the projects, with the sponsored slots between them.
// A new refresh tick (the menu's Refresh, the home tab tapped again) makes new latest-sends and
// newest-routes sections, so they load again from the start; the rest follow their data and the
// scroll position stays. The sections are made when the page is first shown, in its session (their
// accessors give nullptr before).
class HomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit HomeScreen(QWidget* parent = nullptr);

    FrostedAppBar* appBar() const { return bar_; }
    HomeGreetingTitle* greeting() const { return greeting_; }
    HomeBellButton* bell() const { return bell_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* content() const { return content_; }
    GettingStartedCard* gettingStarted() const { return start_; }
    HomeCompactStats* compactStats() const { return stats_; }
    HomeWeekLine* weekLine() const { return week_; }
    HomeRunningCompetitions* runningCompetitions() const { return running_; }
    HomeLikedWallsRow* likedWalls() const { return liked_; }
    HomeLatestSends* latestSends() const { return sends_; }
    InfiniteRoutesFeed* routesFeed() const { return feed_; }
    // The keys the two reloading sections were made with ("home-sends-<tick>", "home-feed-<tick>").
    QString latestSendsKey() const;
    QString routesFeedKey() const;
    int tick() const { return tick_; }
    // The sections in the page's order, as laid out (each slot's widget).
    std::vector<QWidget*> sections() const;
    // Whether every list of the page (the numbers, the pinned walls, the latest sends, the newest
    // routes, the favourites and the projects) shows its data or its empty state. The first time
    // they all do for a signed-in climber, the page tells start-up (markHomeFilled).
    bool listsFilled() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void makeTitles(const QString& walls, const QString& routes, const QString& favorites, const QString& sends);
    HomeLatestSends* newLatestSends(const QString& title);
    void makeLatestSends(const QString& title);
    void makeRoutesFeed();
    void setUid(const QString& uid);
    void setSide(double side);
    template <typename List>
    void watchFilled(List* list);
    void checkFilled();
    // Puts the new widget where the old one is in the column and deletes the old one.
    void replace(QWidget* old, QWidget* widget);
    QWidget* gap(int height);
    // The child `make` makes in a holder within the side padding; the holder is placed last in the
    // parent's layout (or as the readable width's child) before the child is made in it.
    HomeSidePadded* padded(QWidget* parent, const std::function<QWidget*(QWidget* holder)>& make);

    QString uid_;
    bool uidKnown_ = false;
    bool built_ = false;
    bool filledMarked_ = false;
    int tick_ = 0;
    double side_ = 0;
    QString sendsTitle_;
    FrostedAppBar* bar_ = nullptr;
    HomeGreetingTitle* greeting_ = nullptr;
    HomeBellButton* bell_ = nullptr;
    PlainScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* topRoom_ = nullptr;
    GettingStartedCard* start_ = nullptr;
    CoOrganizedCompsCard* coOrganized_ = nullptr;
    HomeCompactStats* stats_ = nullptr;
    HomeWeekLine* week_ = nullptr;
    HomeRunningCompetitions* running_ = nullptr;
    HomeLikedWallsRow* liked_ = nullptr;
    HomeSectionTitle* wallsTitle_ = nullptr;
    HomeSectionTitle* routesTitle_ = nullptr;
    HomeSectionTitle* favoritesTitle_ = nullptr;
    HomeLatestSends* sends_ = nullptr;
    InfiniteRoutesFeed* feed_ = nullptr;
    FavoriteRoutesSection* favorites_ = nullptr;
    HomeProjectsSection* projects_ = nullptr;
    std::vector<HomeSidePadded*> padded_;
};

// The page of "/home", named "HomeScreen".
QWidget* makeHomeScreen(const router::RouteState& state);

}  // namespace vrex
