/*
 * Wraps three home lists in full pages, each with its own title, and gives the functions that make
 * them for the router. Each constructor creates its list, passes it to the page base and takes it
 * back through list() to keep a typed pointer.
 */
#include "features/home/presentation/feed/HomeListScreens.h"

#include "app/l10n/AppLocalizations.h"
#include "features/home/presentation/feed/FavoriteRoutesSection.h"
#include "features/home/presentation/feed/HomeLatestSends.h"
#include "features/home/presentation/feed/InfiniteRoutesFeed.h"

#include <QScrollArea>
#include <QScrollBar>

namespace vrex {

HomeLatestRoutesScreen::HomeLatestRoutesScreen(QWidget* parent)
    : HomeListPage([](const l10n::AppLocalizations& l) { return l.homeLatestRoutes(); },
                   new InfiniteRoutesFeed(std::nullopt, true), parent)
{
    setObjectName(QStringLiteral("homeLatestRoutesScreen"));
    // The cast is unchecked: it holds because the base was given an InfiniteRoutesFeed just above,
    // and the two types must change together.
    feed_ = static_cast<InfiniteRoutesFeed*>(list());
    // The next page comes when the list's end scrolls into view.
    connect(scrollArea()->verticalScrollBar(), &QScrollBar::valueChanged, feed_, [this] { feed_->checkEnd(); });
    // A list too short to scroll moves no scroll bar, so a change of range has to trigger the
    // check as well.
    connect(scrollArea()->verticalScrollBar(), &QScrollBar::rangeChanged, feed_, [this] { feed_->checkEnd(); });
}

HomeFavoriteRoutesScreen::HomeFavoriteRoutesScreen(QWidget* parent)
    : HomeListPage([](const l10n::AppLocalizations& l) { return l.homeMyFavorites(); },
                   new FavoriteRoutesSection(std::nullopt, true), parent)
{
    setObjectName(QStringLiteral("homeFavoriteRoutesScreen"));
    section_ = static_cast<FavoriteRoutesSection*>(list());
}

// The long window leaves out the show-all button, which would lead back to this page.
HomeLatestSendsScreen::HomeLatestSendsScreen(QWidget* parent)
    : HomeListPage([](const l10n::AppLocalizations& l) { return l.homeLatestSends(); },
                   new HomeLatestSends(limit, true, nullptr), parent)
{
    setObjectName(QStringLiteral("homeLatestSendsScreen"));
    sends_ = static_cast<HomeLatestSends*>(list());
}

QWidget* makeHomeLatestRoutesScreen(const router::RouteState&) { return new HomeLatestRoutesScreen; }
QWidget* makeHomeFavoriteRoutesScreen(const router::RouteState&) { return new HomeFavoriteRoutesScreen; }
QWidget* makeHomeLatestSendsScreen(const router::RouteState&) { return new HomeLatestSendsScreen; }

}  // namespace vrex
