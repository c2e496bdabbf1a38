#pragma once

#include "core/navigation/ShellNav.h"
#include "platform/async/ChangeNotifier.h"

#include <QMap>
#include <QString>
#include <QWidget>

#include <optional>

namespace vrex::router {
class NavigationShell;
}

namespace vrex {

// The page of a screen that belongs to a subsystem not built yet: it shows the screen's name, says
// that it is a placeholder, and lists the arguments the router built it with. It gives way to the
// real screen once the screen's feature registers it (ScreenBuilders).
class PlaceholderScreen : public QWidget {
    Q_OBJECT
public:
    // arguments: what the screen would be built with (name to value; a missing one is none).
    explicit PlaceholderScreen(QString screenName, QMap<QString, QString> arguments = {}, QWidget* parent = nullptr);

    const QString& screenName() const { return screenName_; }
    const QMap<QString, QString>& arguments() const { return arguments_; }
    std::optional<QString> argument(const QString& name) const;

private:
    QString screenName_;
    QMap<QString, QString> arguments_;
};

// The placeholder of the main shell (the home feature's MainShell, when no feature registered it):
// the current tab's pages above a plain row of five tab buttons. It publishes its tab for the
// desktop frame as the real shell does; its tab tap only switches tabs (the real one also refreshes
// home and keeps a history for back).
class PlaceholderShell : public QWidget {
    Q_OBJECT
public:
    explicit PlaceholderShell(router::NavigationShell* shell, QWidget* parent = nullptr);
    ~PlaceholderShell() override;

    router::NavigationShell* shell() const { return shell_; }
    // Switches to the tab; tapping the current tab goes back to its first page.
    void tapTab(int index);

private:
    void publish();

    router::NavigationShell* shell_;
    ShellNavPublisher publisher_;
    ListenerHandle routerListener_;
};

}  // namespace vrex
