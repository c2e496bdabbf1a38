#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/router/Extra.h"
#include "platform/router/NavigatorObserver.h"
#include "platform/router/RouteEntry.h"

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace vrex::router {

class Router;

// A stack of routes shown one above the other: the root navigator (top-level pages, pages marked
// for the root, the tab shell, dialogs and sheets) or the navigator of one tab. The logic only;
// NavigatorView shows it.
class Navigator {
public:
    using EntryPtr = std::shared_ptr<RouteEntry>;

    Navigator(Router* router, QString label, std::vector<NavigatorObserver*> observers = {});
    ~Navigator();
    Navigator(const Navigator&) = delete;
    Navigator& operator=(const Navigator&) = delete;

    // The navigator whose page holds the widget (or the root navigator for a widget of the
    // router's view outside any page). Widgets look it up when they act, not while being built.
    static Navigator* maybeOf(const QWidget* widget);
    // As maybeOf; throws std::logic_error when the widget is in no navigator.
    static Navigator& of(const QWidget* widget);

    const std::vector<EntryPtr>& entries() const { return entries_; }
    EntryPtr top() const { return entries_.empty() ? nullptr : entries_.back(); }
    const QString& label() const { return label_; }
    // The router this navigator belongs to; nullptr once the router is gone.
    Router* router() const { return router_; }

    bool canPop() const { return entries_.size() > 1; }
    // Closes the top route and hands it the result (no result by default): pop(true).
    // Does not ask pop guards. Nothing happens when the navigator cannot pop.
    void pop(std::any result = {});
    // A string literal result arrives as text.
    template <std::size_t N>
    void pop(const char (&text)[N])
    {
        pop(std::any(QString::fromUtf8(text)));
    }
    // Closes the top route unless its page refuses (PopScope); answers whether the request was
    // handled: popped, or refused and reported to the page. False when nothing can pop here.
    bool maybePop(std::any result = {});

    // Shows a dialog or sheet above the current top route; completes with what it was popped with
    // (no value when closed without one, also when it leaves with its page).
    QCoro::Task<std::any> pushModal(ModalRoute route);

    void addObserver(NavigatorObserver* observer);
    void removeObserver(NavigatorObserver* observer);
    // Every change of the stack.
    ListenerHandle addListener(std::function<void()> listener) { return changes_.addListener(std::move(listener)); }

    // --- for the router and the views ---

    // Replaces the stack; entries that leave are completed without a result and reported to the
    // observers (a pop when the new top was already below the old top, else a removal).
    void setEntries(std::vector<EntryPtr> entries);
    void pushEntry(EntryPtr entry);
    // Takes the entry out (its result completed without a value); reported as a removal.
    void removeEntry(const EntryPtr& entry);
    // Puts `replacement` where `old` was; `old` completes without a value.
    void replaceEntry(const EntryPtr& old, EntryPtr replacement);
    // The pop guards of an entry's page, supplied by the view that shows this navigator.
    void setPopGuardSource(std::function<std::vector<PopGuard>(const RouteEntry&)> source);
    void detachRouter() { router_ = nullptr; }
    // Called after every change of the stack (the router recomputes its location).
    void setOnChanged(std::function<void(bool pagesChanged)> onChanged) { onChanged_ = std::move(onChanged); }
    std::vector<PopGuard> popGuardsOf(const RouteEntry& entry) const;

    static quint64 nextEntryId();

private:
    void finish(const EntryPtr& entry, std::any result);
    void changed(bool pagesChanged);

    Router* router_;
    QString label_;
    std::vector<EntryPtr> entries_;
    std::vector<NavigatorObserver*> observers_;
    std::function<std::vector<PopGuard>(const RouteEntry&)> popGuardSource_;
    std::function<void(bool)> onChanged_;
    ChangeNotifier changes_;
};

}  // namespace vrex::router
