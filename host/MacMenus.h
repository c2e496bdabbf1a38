#pragma once

#include "platform/channels/MethodChannel.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace vrex::host {

// The window's menu bar: standard commands handled by the host and commands that only the app can
// carry out, which send their id to the app (method "menu" on vrex/mac). Titles come from the map the
// app pushes, then from the Slovak defaults, then from the key itself.
class MacMenus : public QObject {
    Q_OBJECT
public:
    explicit MacMenus(QMainWindow& window);

    // Title key -> default title; 37 entries.
    static const QHash<QString, QString>& defaults();

    void setChannel(channels::MethodChannel* channel) { channel_ = channel; }
    // What Quit does (the window's orderly quit); without it, Qt's quit.
    void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }
    channels::MethodChannel* channel() const { return channel_; }

    // Builds the whole menu bar anew with these titles and installs it in the window.
    void apply(const QHash<QString, QString>& titles);
    // The first menu bar, with the default titles, unless the app has already pushed its own (the
    // app may start, and speak, before the window's first turn).
    void applyFirst();
    // The title of a key under the map of the latest apply.
    QString title(const QString& key) const;
    // Sends the item's id to the app; items without a text id and a missing channel send nothing.
    void fire(QAction* item);

    // The item or menu built for a title key (for the application menu, "app"), or null.
    QAction* action(const QString& key) const;
    QMenu* menu(const QString& key) const;

private:
    QMenu* buildMenu(QMenuBar& bar, const QString& key, const QString& title);
    void addItems(QMenu& menu, const QString& menuKey);
    void runStandard(int command);

    QMainWindow& window_;
    channels::MethodChannel* channel_ = nullptr;
    std::function<void()> quit_;
    QHash<QString, QString> titles_;
    bool built_ = false;
    QHash<QString, QPointer<QAction>> actions_;
    QHash<QString, QPointer<QMenu>> menus_;
};

}  // namespace vrex::host
