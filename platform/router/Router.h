#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/router/Extra.h"
#include "platform/router/MatchList.h"
#include "platform/router/Navigator.h"
#include "platform/router/NavigatorKey.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/RouteMatcher.h"
#include "platform/router/RouteTable.h"

#include <qcoro/qcorotask.h>

#include <any>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace vrex::router {

struct RouterConfig {
    RouteList routes;
    QString initialLocation = QStringLiteral("/");
    // Runs before every location is shown (and again when refreshListenable notifies).
    Redirect redirect;
    ChangeNotifier* refreshListenable = nullptr;
    // More redirects than this in a row show the error page.
    int redirectLimit = 5;
    // The page for a location that matches nothing or redirects too often; the state's error says why.
    PageBuilder errorBuilder;
    NavigatorKey* navigatorKey = &rootNavigatorKey;
    // Observers of the root navigator.
    std::vector<NavigatorObserver*> observers;
};

// The URL router: turns locations into stacks of pages on the root navigator and the tab
// navigators of a shell. One per provider container; logic only (RouterView shows it).
//
//     router.go("/home");
//     router.push("/walls/" + wallId + "/route/" + routeId, route);   // route: the extra
//     const std::optional<bool> saved = co_await router.push<bool>("/walls/" + wallId + "/edit", wall);
//     router.pop(true);
class Router {
public:
    explicit Router(RouterConfig config);
    ~Router();
    Router(const Router&) = delete;
    Router& operator=(const Router&) = delete;

    // The router of the view the widget is in. Widgets look it up when they act, not while built.
    static Router* maybeOf(const QWidget* widget);
    // As maybeOf; throws std::logic_error when the widget is in no router's view.
    static Router& of(const QWidget* widget);

    // Shows the location: its pages replace the current ones (pages that stay keep their views;
    // pushed pages go; other tabs keep their stacks).
    void go(const QString& location, Extra extra = {});

    // Shows the location's page above the current one, on its route's navigator (a page of another
    // tab switches to that tab first); completes with what it is popped with (no value when it
    // leaves without one, for example through go()).
    QCoro::Task<std::any> push(const QString& location, Extra extra = {});
    // As push, with the result as a T (none when absent or of another type).
    template <typename T>
    QCoro::Task<std::optional<T>> push(QString location, Extra extra = {})
    {
        auto pushed = push(location, std::move(extra));
        co_return resultAs<T>(co_await pushed);
    }

    // Puts the location's page in place of the top page, with a transition; the replaced page's
    // waiter gets no value. At the first page of a navigator this is go().
    QCoro::Task<std::any> pushReplacement(const QString& location, Extra extra = {});
    // As pushReplacement, as the same page: no transition.
    QCoro::Task<std::any> replace(const QString& location, Extra extra = {});

    // Closes the top route of the deepest navigator that can pop, with the result: pop(true).
    void pop(std::any result = {});
    // A string literal result arrives as text.
    template <std::size_t N>
    void pop(const char (&text)[N])
    {
        pop(std::any(QString::fromUtf8(text)));
    }
    bool canPop() const;
    // The back request: a guarded pop from the deepest navigator outwards; a page that refuses is
    // told (PopScope). Answers whether anything handled it.
    bool maybePop();

    // The tab shell on screen switches to the tab (keeping its stack), or, with initialLocation or
    // a never visited tab, to the tab's first page. Pages above the shell close.
    void goBranch(int index, bool initialLocation = false);
    // The current tab of the shell on screen, or -1.
    int currentBranch() const;

    // Runs the redirect again on the current location (also when refreshListenable notifies).
    void refresh();

    // The current pages, outermost first, and the location the user sees.
    const MatchList& currentConfiguration() const { return current_; }
    QString location() const { return visibleLocation(current_); }

    // Notifies after every change of the pages.
    ListenerHandle addListener(std::function<void()> listener) { return changes_.addListener(std::move(listener)); }

    Navigator& rootNavigator() const { return *root_; }
    std::shared_ptr<Navigator> rootNavigatorPtr() const { return root_; }
    // The navigators from the root to the one on top (the root, then the current tab's when the
    // shell is the root's top route).
    std::vector<Navigator*> visibleNavigators() const;
    NoteMessenger& notes() { return *notes_; }
    const std::shared_ptr<NoteMessenger>& notesPtr() const { return notes_; }
    const RouterConfig& config() const { return config_; }

private:
    using EntryPtr = Navigator::EntryPtr;
    struct Target {
        ShellState* shell = nullptr;  // nullptr: the root navigator
        int branch = -1;
    };

    MatchList resolve(const QString& location, const Extra& extra) const;
    MatchList resolve(const Location& location, const Extra& extra) const;
    void applyGo(const MatchList& list);
    QCoro::Task<std::any> pushList(const MatchList& list);
    QCoro::Task<std::any> replaceTop(const MatchList& list, bool samePage);
    void goBranch(ShellState& shell, int index, bool initialLocation);

    Target targetOf(const MatchList& list, const RouteMatch& match) const;
    EntryPtr pageEntry(const Navigator& navigator, const RouteMatch& match, bool targeted) const;
    EntryPtr pushedEntry(const MatchList& list) const;
    EntryPtr errorEntry(const MatchList& list, bool pushed) const;
    EntryPtr shellEntry(const RouteMatch& match, const std::shared_ptr<ShellState>& shell) const;
    std::shared_ptr<ShellState> existingShell(const ShellRoute* route) const;
    std::shared_ptr<Navigator> branchNavigator(ShellState& shell, int index);
    void ensureBranch(ShellState& shell, int index);
    ShellState* shellOnScreen() const;
    void detachShell(ShellState& shell);
    static QCoro::Task<std::any> noResult();

    template <typename F>
    void batched(F&& change);
    void stackChanged();
    void recompute();

    RouterConfig config_;
    RouteMatcher matcher_;
    std::shared_ptr<Navigator> root_;
    std::vector<std::shared_ptr<ShellState>> shells_;
    MatchList current_;
    std::shared_ptr<NoteMessenger> notes_ = std::make_shared<NoteMessenger>();
    ChangeNotifier changes_;
    ListenerHandle refreshListener_;
    int batch_ = 0;
    bool dirty_ = false;
    bool refreshPending_ = false;
    mutable bool resolving_ = false;
};

}  // namespace vrex::router
