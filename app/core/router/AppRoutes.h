#pragma once

#include "core/router/ScreenBuilders.h"
#include "platform/router/RouteTable.h"

#include <QString>

#include <optional>

namespace vrex {

// The application's route table: top-level pages on the root navigator, then the tab shell with its
// five branches (home, walls, training, meetups, profile) whose detail pages are pushed on the root
// navigator. Every page route is named after its screen; a screen registered in `screens` is built
// by its feature, every other one is a PlaceholderScreen page named after the screen.
router::RouteList appRoutes(const ScreenBuilders& screens = ScreenBuilders());

// The profile's first tab from the "tab" query word: "moje-cesty"/"cesty" 1, "prelezene"/
// "statistiky" 2, "istic"/"podpora" 3, "vrex"/"nastavenia" 4, anything else or none 0.
int profileTabIndex(const std::optional<QString>& tab);

// The name of the profile's page for its first tab, "profile-tab-<index>": a link to another tab
// makes a new page.
QString profilePageName(int tab);

// The router's error page.
QWidget* routeErrorPage(const router::RouteState& state);

}  // namespace vrex
