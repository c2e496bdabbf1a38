#pragma once

#include <QString>

class QWidget;

namespace vrex::router {

// The step back that never leaves the user on an empty stack: pops the router above the widget
// when it can pop, else goes to the location; without a router, pops the nearest navigator if it
// can; otherwise nothing.
void popOrGo(const QWidget* context, const QString& location = QStringLiteral("/home"));

}  // namespace vrex::router
