#pragma once

#include <QString>

#include <optional>

namespace vrex::host {

// The count on the program's launcher icon, where the desktop shows one (the launcher-entry
// signal on the session bus); the window title carries the label as well, since not every desktop
// listens for that signal.
class LauncherBadge {
public:
    // The label to show, or none to remove it.
    static void publish(const std::optional<QString>& label);
    // "Vrex" with the label in brackets when there is one.
    static QString windowTitle(const QString& base, const std::optional<QString>& label);
};

}  // namespace vrex::host
