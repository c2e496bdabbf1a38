#pragma once

#include <QString>

class QWidget;

namespace vrex {

// The step back that never leaves the user on an empty stack.
struct SafeNavigation {
    // With a router above the widget: pop it when it can pop, else go to the location. Without
    // one: pop the nearest navigator when it can. Otherwise nothing.
    static void popOrGo(const QWidget* context, const QString& location = QStringLiteral("/home"));
};

}  // namespace vrex
