#pragma once

#include <QString>

#include <exception>
#include <functional>

class QWidget;

namespace vrex::router {

// What replaces a page whose builder threw: the application installs a builder at start-up that
// reports the error and answers the view to show in its place (nullptr: the router's plain error
// page). Process-wide, UI thread only.
using FailedViewBuilder = std::function<QWidget*(std::exception_ptr error, const QString& location)>;
void setFailedViewBuilder(FailedViewBuilder builder);
// The installed builder's view, or nullptr without one (or when it fails itself).
QWidget* buildFailedView(std::exception_ptr error, const QString& location);

}  // namespace vrex::router
