#pragma once

#include "features/home/presentation/common/HomeListPage.h"

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class FavoriteRoutesSection;
class HomeLatestSends;
class InfiniteRoutesFeed;

// /home-latest: "Latest routes", the newest routes of every wall with their ages, a page of 10
// more each time the list's end comes into view.
class HomeLatestRoutesScreen : public HomeListPage {
    Q_OBJECT
public:
    explicit HomeLatestRoutesScreen(QWidget* parent = nullptr);
    InfiniteRoutesFeed* feed() const { return feed_; }

private:
    InfiniteRoutesFeed* feed_;
};

// /home-favorites: "My favourites", every favourite route with its age.
class HomeFavoriteRoutesScreen : public HomeListPage {
    Q_OBJECT
public:
    explicit HomeFavoriteRoutesScreen(QWidget* parent = nullptr);
    FavoriteRoutesSection* section() const { return section_; }

private:
    FavoriteRoutesSection* section_;
};

// /home-sends: "Latest sends", up to 50 sends of the last 31 days with their dates and times.
class HomeLatestSendsScreen : public HomeListPage {
    Q_OBJECT
public:
    static constexpr int limit = 50;

    explicit HomeLatestSendsScreen(QWidget* parent = nullptr);
    HomeLatestSends* sends() const { return sends_; }

private:
    HomeLatestSends* sends_;
};

QWidget* makeHomeLatestRoutesScreen(const router::RouteState& state);
QWidget* makeHomeFavoriteRoutesScreen(const router::RouteState& state);
QWidget* makeHomeLatestSendsScreen(const router::RouteState& state);

}  // namespace vrex
