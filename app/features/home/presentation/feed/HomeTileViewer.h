#pragma once

#include "features/home/domain/feed/HomeTileFacts.h"

#include <functional>

class QWidget;

namespace vrex {

// Calls onViewer with who is signed in and whether the administrator mode is on, at once (as far
// as known) and after each change; a session without the administrator inputs counts as not.
void watchHomeViewer(QWidget* widget, std::function<void(const HomeViewer&)> onViewer);

// Opens "/walls/<wall>/route/<route>" from the widget's router (each id one path segment).
void openHomeRoute(QWidget* from, const QString& wallId, const QString& routeId);

}  // namespace vrex
