/*
 * Builds the window's menu bar from a fixed table of rows and routes chosen items to the app or to
 * a local handler. apply makes a fresh bar, buildMenu adds one menu to it, and addItems turns that
 * menu's rows into actions recorded by title key. A triggered action goes to fire, which sends its
 * text id over the channel, or to runStandard, which acts on the window, the application or the
 * focused widget. The channel and the quit function are read only at that moment, so they can be
 * set after the bar is built.
 */
#include "host/MacMenus.h"

#include "host/FirstResponder.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

namespace vrex::host {

namespace {

// kFire rows are sent to the app. kNone, kServices and kHideOthers have no handler, and the other
// values need a case in runStandard, or choosing the item does nothing.
enum Command {
    kFire,
    kNone,
    kAbout,
    kServices,
    kHide,
    kHideOthers,
    kShowAll,
    kQuit,
    kClose,
    kUndo,
    kRedo,
    kCut,
    kCopy,
    kPaste,
    kSelectAll,
    kFullScreen,
    kMinimize,
    kZoom,
    kFront,
};

// One row of a menu: a title key (null for a separator), what it does, its shortcut and its id.
// Shortcuts map the desktop's modifiers: Command is Ctrl, Option is Alt, Control is Meta.
struct Item {
    const char* key;
    Command command;
    const char* shortcut;
    const char* id;
};

// addItems knows a separator by its null key, not by kNone, so a real row must have a key.
constexpr Item kSeparator{nullptr, kNone, nullptr, nullptr};

// The table is built on the first call and shared afterwards. at() throws for a key that is not in
// it, so a menu added to the list in apply needs an entry here as well.
const std::vector<Item>& itemsOf(const QString& menuKey)
{
    static const std::map<QString, std::vector<Item>> items{
        {QStringLiteral("app"),
         {{"app.about", kAbout, nullptr, nullptr},
          {"app.updates", kFire, nullptr, "checkUpdates"},
          kSeparator,
          {"app.settings", kFire, "Ctrl+,", "settings"},
          kSeparator,
          {"app.services", kServices, nullptr, nullptr},
          kSeparator,
          {"app.hide", kHide, "Ctrl+H", nullptr},
          {"app.hideOthers", kHideOthers, "Ctrl+Alt+H", nullptr},
          {"app.showAll", kShowAll, nullptr, nullptr},
          kSeparator,
          {"app.quit", kQuit, "Ctrl+Q", nullptr}}},
        {QStringLiteral("file"),
         {{"file.newWall", kFire, "Ctrl+N", "newWall"},
          {"file.newRoute", kFire, "Ctrl+Shift+N", "newRoute"},
          kSeparator,
          {"file.openLink", kFire, "Ctrl+O", "openLink"},
          kSeparator,
          {"file.close", kClose, "Ctrl+W", nullptr}}},
        {QStringLiteral("edit"),
         {{"edit.undo", kUndo, "Ctrl+Z", nullptr},
          {"edit.redo", kRedo, "Ctrl+Shift+Z", nullptr},
          kSeparator,
          {"edit.cut", kCut, "Ctrl+X", nullptr},
          {"edit.copy", kCopy, "Ctrl+C", nullptr},
          {"edit.paste", kPaste, "Ctrl+V", nullptr},
          {"edit.selectAll", kSelectAll, "Ctrl+A", nullptr},
          kSeparator,
          {"edit.find", kFire, "Ctrl+F", "search"}}},
        // The tab items are inserted in front of these (see addItems).
        {QStringLiteral("view"),
         {kSeparator,
          {"view.refresh", kFire, "Ctrl+R", "refresh"},
          {"view.back", kFire, "Ctrl+[", "back"},
          kSeparator,
          {"view.fullScreen", kFullScreen, "Ctrl+Meta+F", nullptr}}},
        {QStringLiteral("window"),
         {{"window.minimize", kMinimize, "Ctrl+M", nullptr},
          {"window.zoom", kZoom, nullptr, nullptr},
          kSeparator,
          {"window.front", kFront, nullptr, nullptr}}},
        {QStringLiteral("help"),
         {{"help.web", kFire, nullptr, "helpWeb"}, {"help.report", kFire, nullptr, "helpReport"}}},
    };
    return items.at(menuKey);
}

// The position is the tab's number in the id sent to the app, so reordering the names changes
// which tab an item opens. The loop in addItems has its own bound of 5, which must follow the
// length of this list.
const char* const kTabNames[] = {"home", "walls", "training", "meetups", "profile"};

}  // namespace

const QHash<QString, QString>& MacMenus::defaults()
{
    static const QHash<QString, QString> titles{
        {QStringLiteral("app.about"), QStringLiteral("O aplikácii Vrex")},
        {QStringLiteral("app.updates"), QStringLiteral("Skontrolovať aktualizácie…")},
        {QStringLiteral("app.settings"), QStringLiteral("Nastavenia…")},
        {QStringLiteral("app.services"), QStringLiteral("Služby")},
        {QStringLiteral("app.hide"), QStringLiteral("Skryť Vrex")},
        {QStringLiteral("app.hideOthers"), QStringLiteral("Skryť ostatné")},
        {QStringLiteral("app.showAll"), QStringLiteral("Zobraziť všetko")},
        {QStringLiteral("app.quit"), QStringLiteral("Ukončiť Vrex")},
        {QStringLiteral("file.title"), QStringLiteral("Súbor")},
        {QStringLiteral("file.newWall"), QStringLiteral("Nová stena")},
        {QStringLiteral("file.newRoute"), QStringLiteral("Nová cesta")},
        {QStringLiteral("file.openLink"), QStringLiteral("Otvoriť odkaz…")},
        {QStringLiteral("file.close"), QStringLiteral("Zavrieť okno")},
        {QStringLiteral("edit.title"), QStringLiteral("Úpravy")},
        {QStringLiteral("edit.undo"), QStringLiteral("Späť")},
        {QStringLiteral("edit.redo"), QStringLiteral("Znova")},
        {QStringLiteral("edit.cut"), QStringLiteral("Vystrihnúť")},
        {QStringLiteral("edit.copy"), QStringLiteral("Kopírovať")},
        {QStringLiteral("edit.paste"), QStringLiteral("Prilepiť")},
        {QStringLiteral("edit.selectAll"), QStringLiteral("Vybrať všetko")},
        {QStringLiteral("edit.find"), QStringLiteral("Hľadať")},
        {QStringLiteral("view.title"), QStringLiteral("Zobrazenie")},
        {QStringLiteral("view.home"), QStringLiteral("Domov")},
        {QStringLiteral("view.walls"), QStringLiteral("Spraywall")},
        {QStringLiteral("view.training"), QStringLiteral("Tréning")},
        {QStringLiteral("view.meetups"), QStringLiteral("Pozvánky")},
        {QStringLiteral("view.profile"), QStringLiteral("Profil")},
        {QStringLiteral("view.refresh"), QStringLiteral("Obnoviť")},
        {QStringLiteral("view.back"), QStringLiteral("Späť")},
        {QStringLiteral("view.fullScreen"), QStringLiteral("Celá obrazovka")},
        {QStringLiteral("window.title"), QStringLiteral("Okno")},
        {QStringLiteral("window.minimize"), QStringLiteral("Minimalizovať")},
        {QStringLiteral("window.zoom"), QStringLiteral("Priblížiť")},
        {QStringLiteral("window.front"), QStringLiteral("Preniesť všetko dopredu")},
        {QStringLiteral("help.title"), QStringLiteral("Pomoc")},
        {QStringLiteral("help.web"), QStringLiteral("Vrex na webe")},
        {QStringLiteral("help.report"), QStringLiteral("Nahlásiť problém")},
    };
    return titles;
}

// The window becomes the QObject parent and deletes this object, so nothing else may own it.
MacMenus::MacMenus(QMainWindow& window) : QObject(&window), window_(window) {}

QString MacMenus::title(const QString& key) const
{
    // Presence decides, not content: a pushed empty title is used as it is. With only "file.close"
    // pushed as "Close", that key gives "Close", "view.home" gives the default "Domov", and an
    // unknown "view.x" gives "view.x".
    const auto pushed = titles_.constFind(key);
    if (pushed != titles_.constEnd()) return pushed.value();
    return defaults().value(key, key);
}

void MacMenus::apply(const QHash<QString, QString>& titles)
{
    // Only the latest map counts: a key it lacks falls back to its default title.
    titles_ = titles;
    // Set even for an empty map, so an applyFirst still waiting in the event loop finds a bar and
    // leaves it alone.
    built_ = true;
    // From here the lookups are refilled with the new bar's objects. Pointers obtained earlier
    // from action() or menu() belong to the former bar and die with it, so callers should look
    // them up again after each apply.
    actions_.clear();
    menus_.clear();

    auto* bar = new QMenuBar(&window_);
    bar->setObjectName(QStringLiteral("MainMenu"));
    // The first menu is titled with the program's name and not through title(), so a pushed
    // "app.title" has no effect.
    const QString appName = QCoreApplication::applicationName().isEmpty()
                                ? QStringLiteral("Vrex")
                                : QCoreApplication::applicationName();
    buildMenu(*bar, QStringLiteral("app"), appName);
    for (const char* key : {"file", "edit", "view", "window", "help"}) {
        const QString menuKey = QString::fromLatin1(key);
        buildMenu(*bar, menuKey, title(menuKey + QStringLiteral(".title")));
    }
    // The window deletes the former bar later, so a menu that is open while titles change is safe.
    window_.setMenuBar(bar);
}

void MacMenus::applyFirst()
{
    if (!built_) apply({});
}

QMenu* MacMenus::buildMenu(QMenuBar& bar, const QString& key, const QString& menuTitle)
{
    auto* menu = bar.addMenu(menuTitle);
    menu->setObjectName(key);
    menus_.insert(key, menu);
    addItems(*menu, key);
    return menu;
}

void MacMenus::addItems(QMenu& menu, const QString& menuKey)
{
    if (menuKey == QLatin1String("view")) {
        for (int i = 0; i < 5; ++i) {
            // For i = 1 the key is "view.walls", the shortcut Ctrl+2 and the id "tab:1": shortcuts
            // count from one, ids from zero.
            const QString key = QStringLiteral("view.") + QString::fromLatin1(kTabNames[i]);
            QAction* action = menu.addAction(title(key));
            action->setObjectName(key);
            action->setShortcut(QKeySequence(QStringLiteral("Ctrl+%1").arg(i + 1)));
            action->setData(QStringLiteral("tab:%1").arg(i));
            // The bare action pointer is sound here because the action is itself the sender, so it
            // exists whenever the signal arrives.
            connect(action, &QAction::triggered, this, [this, action] { fire(action); });
            actions_.insert(key, action);
        }
    }
    for (const Item& item : itemsOf(menuKey)) {
        if (!item.key) {
            menu.addSeparator();
            continue;
        }
        const QString key = QString::fromLatin1(item.key);
        QAction* action = nullptr;
        if (item.command == kServices) {
            // The desktop has no services menu: an empty submenu keeps the layout the user expects.
            QMenu* services = menu.addMenu(title(key));
            services->setObjectName(key);
            menus_.insert(key, services);
            // The submenu's own action stands for the row, so this key is found through both
            // action() and menu().
            action = services->menuAction();
        } else {
            action = menu.addAction(title(key));
        }
        action->setObjectName(key);
        if (item.shortcut) action->setShortcut(QKeySequence(QString::fromLatin1(item.shortcut)));
        // Only these rows get data, and fire relies on that to tell them from standard commands. A
        // services row is left unconnected, since choosing it just opens its submenu.
        if (item.command == kFire) {
            action->setData(QString::fromLatin1(item.id));
            connect(action, &QAction::triggered, this, [this, action] { fire(action); });
        } else if (item.command == kHideOthers) {
            // Other programs' windows are the window manager's business here.
            action->setEnabled(false);
        } else if (item.command != kServices) {
            // Command is local to this source file, so the value travels as an int, the type
            // runStandard is declared with.
            const int command = item.command;
            connect(action, &QAction::triggered, this, [this, command] { runStandard(command); });
        }
        actions_.insert(key, action);
    }
}

void MacMenus::fire(QAction* item)
{
    // The window's destructor clears the channel before destroying it, while this object still
    // exists, so an item triggered in between ends here.
    if (!item || !channel_) return;
    const QVariant id = item->data();
    // A standard item has no data and stops here. For "file.newWall" the app receives method
    // "menu" with the text "newWall".
    if (id.typeId() != QMetaType::QString) return;
    channel_->invokeMethod(QStringLiteral("menu"), id.toString());
}

void MacMenus::runStandard(int command)
{
    switch (command) {
    case kAbout:
        QMessageBox::about(&window_, title(QStringLiteral("app.about")),
                           QStringLiteral("Vrex %1").arg(QCoreApplication::applicationVersion()));
        break;
    case kHide:
    case kMinimize:
        // Hiding only minimises the window, which is the state that the show commands below look
        // for and undo.
        window_.showMinimized();
        break;
    case kShowAll:
    case kFront:
        // showNormal also ends the maximised and full-screen states, so it is called only for a
        // minimised window; another one keeps its state and is just brought forward.
        if (window_.isMinimized()) window_.showNormal();
        window_.raise();
        window_.activateWindow();
        break;
    case kQuit:
        if (quit_) quit_();
        else QCoreApplication::quit();
        break;
    case kClose:
        // The active window may be a dialog, such as the about box, and then that closes instead
        // of the main window. The main window is closed when no window of the program is active.
        if (QWidget* active = QApplication::activeWindow()) {
            active->close();
        } else {
            window_.close();
        }
        break;
    case kUndo:
        // The text must be the exact name of a method without parameters that Qt's meta-object
        // knows, since send looks up "undo()" on the focused widget and then on its parents. The
        // result is ignored: with no taker, the command does nothing.
        FirstResponder::send("undo");
        break;
    case kRedo:
        FirstResponder::send("redo");
        break;
    case kCut:
        FirstResponder::send("cut");
        break;
    case kCopy:
        FirstResponder::send("copy");
        break;
    case kPaste:
        FirstResponder::send("paste");
        break;
    case kSelectAll:
        FirstResponder::send("selectAll");
        break;
    case kFullScreen:
        if (window_.isFullScreen()) {
            window_.showNormal();
        } else {
            window_.showFullScreen();
        }
        break;
    case kZoom:
        if (window_.isMaximized()) {
            window_.showNormal();
        } else {
            window_.showMaximized();
        }
        break;
    default:
        break;
    }
}

QAction* MacMenus::action(const QString& key) const
{
    // An unknown key gives a null QPointer, and the entry of a deleted action turns null by
    // itself, so callers must check the result.
    return actions_.value(key);
}

QMenu* MacMenus::menu(const QString& key) const
{
    return menus_.value(key);
}

}  // namespace vrex::host
