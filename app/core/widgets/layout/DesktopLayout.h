#pragma once

#include "platform/scopes/Scope.h"

#include <QWidget>

#include <functional>

namespace vrex {

// The marker that the desktop layout is in use below a widget: the desktop frame places it around
// the content while the main shell and its side bar show, and the shell hides its bottom tab bar
// while it is there. It carries no data; placing it again where it already is notifies nobody.
class DesktopLayout {
public:
    // Places the marker on host (the frame's content), or takes it off.
    static void provide(QWidget* host);
    static void remove(QWidget* host);

    // Whether a marker is at or above the widget.
    static bool of(const QWidget* widget);
    // Calls onChange at once with of(dependent), then whenever a marker is placed above it or
    // removed, or the widget moves under another part of the tree; stops with the widget (or the
    // owner). Returns the link (delete it to stop earlier).
    static QObject* watch(QWidget* dependent, std::function<void(bool)> onChange, QObject* owner = nullptr);

private:
    static const scopes::Scope<bool>& scope();
};

}  // namespace vrex
