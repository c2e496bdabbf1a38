#pragma once

#include <any>

class QWidget;

namespace vrex {

// What a dialog or a guarded page asks about the route it is shown in (the page, dialog or sheet
// around the widget), found through its parents when it acts.

// The widget still exists and its route is still on its navigator (not popped, not leaving). A
// widget outside any route counts as mounted while it exists.
bool isMounted(const QWidget* widget);
// The widget's route is the top route of its navigator.
bool isTopRoute(const QWidget* widget);
// Closes the widget's own route with the value, but only while it is the top one: a dialog never
// closes what was opened above it. Answers whether it popped.
bool popOwnRoute(const QWidget* widget, std::any value = {});
// The guarded step back of the widget's own route (its PopScopes may refuse), while it is the top
// one. Answers whether the request was handled.
bool maybePopOwnRoute(const QWidget* widget);

}  // namespace vrex
