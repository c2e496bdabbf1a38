#pragma once

#include "core/navigation/ShellNav.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace vrex::router {
class Router;
}

namespace vrex {

// What the menu commands act on. The menu binder fills it from its container; the parts of
// subsystems not built yet (update check, open-link dialog, home refresh) are left empty until
// they exist, and their commands then do nothing.
struct MenuCommandEnvironment {
    // The router of the session, or none.
    std::function<router::Router*()> router;
    // The shell's state, none while the tabbed main shell is not shown (signed out, start pages).
    std::function<std::optional<ShellNavState>()> shell;
    // The root navigator's view; by default the one of rootNavigatorKey.
    std::function<QWidget*()> rootContext;
    std::function<void(QWidget* rootContext)> checkUpdates;
    std::function<void(QWidget* rootContext)> openLinkDialog;
    std::function<void()> refreshHome;
    // A short floating note on the root navigator; by default the router's notes.
    std::function<void(const QString& text)> showNote;
    // Opens a web page or mail address outside the application; by default the desktop's handler.
    std::function<void(const QUrl& url)> openExternal;
};

// Turns the menu ids the host sends (MacNative::menuActions) into navigation and actions.
class MacMenuCommands {
public:
    explicit MacMenuCommands(MenuCommandEnvironment environment);

    void handle(const QString& id);

    // The tab of a "tab:" id: its text after "tab:" must be the decimal digits of a tab that exists
    // (0 to 4); anything else (no number, a sign, blanks, a tab out of range) is none.
    static std::optional<int> tabIndexOf(const QString& id);

    // The address of the product's web application, and of a problem report by mail.
    static QUrl helpWebUrl();
    static QUrl helpReportUrl();

private:
    void newRoute(router::Router& router, const ShellNavState& shell);
    void back(router::Router* router);
    QWidget* rootContext() const;

    MenuCommandEnvironment env_;
};

}  // namespace vrex
