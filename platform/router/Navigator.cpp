/*
 * Keeps a stack of routes, bottom first, and reports what happens to it. A change alters the
 * vector first, then completes the results of leaving entries and tells the observers, so these
 * already see the new stack. changed() comes last: it calls the router's callback, then the
 * listeners, among them the view. Dialogs and sheets remember the page they were opened over and
 * leave with it when that page is removed or replaced.
 */
#include "platform/router/Navigator.h"
#include "platform/router/RouterLogging.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>

namespace vrex::router {

namespace {

bool contains(const std::vector<Navigator::EntryPtr>& list, const Navigator::EntryPtr& entry)
{
    return std::find(list.begin(), list.end(), entry) != list.end();
}

const RouteEntry* below(const std::vector<Navigator::EntryPtr>& list, const Navigator::EntryPtr& entry)
{
    const auto it = std::find(list.begin(), list.end(), entry);
    // The bottom entry and an entry not in the list both have nothing below.
    if (it == list.begin() || it == list.end()) return nullptr;
    return std::prev(it)->get();
}

}  // namespace

quint64 Navigator::nextEntryId()
{
    // Ids start at 1, which leaves 0 for "no route"; NavigatorView relies on that.
    static std::atomic<quint64> next{1};
    return next++;
}

Navigator::Navigator(Router* router, QString label, std::vector<NavigatorObserver*> observers)
    : router_(router), label_(std::move(label)), observers_(std::move(observers))
{
}

Navigator::~Navigator()
{
    // Whoever still awaits a route of this stack gets "no result" rather than a broken promise.
    for (const auto& entry : entries_) finish(entry, {});
    changes_.dispose();
}

void Navigator::finish(const EntryPtr& entry, std::any result)
{
    // Completing a result does not touch the stack; callers take the entry out themselves.
    entry->result.complete(std::move(result));
    // What the page's widgets left to the page ends with it (its waiters resume only later).
    entry->life.reset();
}

void Navigator::changed(bool pagesChanged)
{
    // The router's callback runs before the listeners, so they act after it has handled the
    // change. pagesChanged is false when a push or pop concerned a modal.
    if (onChanged_) onChanged_(pagesChanged);
    changes_.notifyListeners();
}

std::vector<PopGuard> Navigator::popGuardsOf(const RouteEntry& entry) const
{
    return popGuardSource_ ? popGuardSource_(entry) : std::vector<PopGuard>{};
}

void Navigator::setPopGuardSource(std::function<std::vector<PopGuard>(const RouteEntry&)> source)
{
    popGuardSource_ = std::move(source);
}

void Navigator::addObserver(NavigatorObserver* observer)
{
    // A null or already registered observer is ignored, so nobody is told twice.
    if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
        observers_.push_back(observer);
    }
}

void Navigator::removeObserver(NavigatorObserver* observer)
{
    std::erase(observers_, observer);
}

void Navigator::pop(std::any result)
{
    // The bottom entry cannot be popped: canPop() needs at least two.
    if (!canPop()) {
        qCWarning(lcRouter, "pop on the navigator \"%s\" with nothing to pop", qPrintable(label_));
        return;
    }
    const EntryPtr entry = entries_.back();
    // Collected before the entry leaves, because the view finds guards through the page's host,
    // which it gives up once changed() runs.
    const std::vector<PopGuard> guards = popGuardsOf(*entry);
    entries_.pop_back();
    finish(entry, std::move(result));
    for (const PopGuard& guard : guards) {
        if (guard.onPopInvoked) guard.onPopInvoked(true);
    }
    // Iterates over a copy, so an observer may add or remove observers from its callback without
    // upsetting the loop.
    const auto observers = observers_;
    for (NavigatorObserver* o : observers) o->didPop(*entry, top().get());
    changed(!entry->isModal());
}

bool Navigator::maybePop(std::any result)
{
    const EntryPtr entry = top();
    if (!entry) return false;
    const std::vector<PopGuard> guards = popGuardsOf(*entry);
    // One refusal is enough, and a guard without canPop never refuses. All guards with a callback
    // then hear of the refusal, not just the one that refused.
    const bool refused =
        std::any_of(guards.begin(), guards.end(), [](const PopGuard& g) { return g.canPop && !g.canPop(); });
    if (refused) {
        for (const PopGuard& guard : guards) {
            if (guard.onPopInvoked) guard.onPopInvoked(false);
        }
        return true;
    }
    // Checked after the guards, so even the last page on the stack can refuse and be told.
    if (!canPop()) return false;
    pop(std::move(result));
    return true;
}

QCoro::Task<std::any> Navigator::pushModal(ModalRoute route)
{
    auto entry = std::make_shared<RouteEntry>();
    entry->id = nextEntryId();
    entry->kind = EntryKind::Modal;
    entry->key = QStringLiteral("modal:%1").arg(entry->id);
    entry->modal = std::make_shared<const ModalRoute>(std::move(route));
    // The anchor is the nearest page below, skipping other modals. With page B on top, a first
    // dialog and a second one above it both get B's id, so both leave when B is removed.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (!(*it)->isModal()) {
            entry->anchor = (*it)->id;
            break;
        }
    }
    // Taken before the push, since an observer or listener may already close the route while it is
    // being announced.
    auto future = entry->result.future();
    pushEntry(entry);
    return future;
}

void Navigator::pushEntry(EntryPtr entry)
{
    const EntryPtr previous = top();
    entries_.push_back(entry);
    const auto observers = observers_;
    for (NavigatorObserver* o : observers) o->didPush(*entry, previous.get());
    changed(!entry->isModal());
}

void Navigator::setEntries(std::vector<EntryPtr> entries)
{
    // The old list keeps the leaving entries alive until the observers have been told.
    const std::vector<EntryPtr> old = std::exchange(entries_, std::move(entries));
    const EntryPtr oldTop = old.empty() ? nullptr : old.back();
    const EntryPtr newTop = top();
    // Going from A, B, C to A reports C as popped back to A and B as removed. Going from A, B to a
    // new C reports two removals and then a push.
    const bool returnsBelow = newTop && oldTop && newTop != oldTop && contains(old, newTop);

    const auto observers = observers_;
    // Leaving entries are reported from the top down, new ones further below from the bottom up.
    for (auto it = old.rbegin(); it != old.rend(); ++it) {
        if (contains(entries_, *it)) continue;
        finish(*it, {});
        for (NavigatorObserver* o : observers) {
            if (*it == oldTop && returnsBelow) o->didPop(**it, newTop.get());
            else o->didRemove(**it, below(old, *it));
        }
    }
    for (const EntryPtr& entry : entries_) {
        if (contains(old, entry)) continue;
        for (NavigatorObserver* o : observers) o->didPush(*entry, below(entries_, entry));
    }
    changed(true);
}

void Navigator::removeEntry(const EntryPtr& entry)
{
    if (!contains(entries_, entry)) return;
    // Must be found before the erase, while the entry still has a position.
    const RouteEntry* previous = below(entries_, entry);
    // The caller may pass a reference to an element of entries_, which the erase would overwrite;
    // this copy stays valid.
    const EntryPtr keep = entry;
    std::vector<EntryPtr> leaving{entry};
    for (const EntryPtr& e : entries_) {
        if (e->isModal() && e->anchor == entry->id) leaving.push_back(e);
    }
    std::erase_if(entries_, [&](const EntryPtr& e) { return contains(leaving, e); });
    const auto observers = observers_;
    for (const EntryPtr& e : leaving) {
        finish(e, {});
        // Only the entry asked for names the route below it; the modals leaving with it report
        // none.
        for (NavigatorObserver* o : observers) o->didRemove(*e, e == keep ? previous : nullptr);
    }
    changed(true);
}

void Navigator::replaceEntry(const EntryPtr& old, EntryPtr replacement)
{
    const auto it = std::find(entries_.begin(), entries_.end(), old);
    if (it == entries_.end()) return;
    *it = replacement;
    // Modals opened over the old page are tied to its id and do not pass to the replacement. Their
    // removals are reported before the replacement itself.
    std::vector<EntryPtr> leaving;
    for (const EntryPtr& e : entries_) {
        if (e->isModal() && e->anchor == old->id) leaving.push_back(e);
    }
    std::erase_if(entries_, [&](const EntryPtr& e) { return contains(leaving, e); });
    finish(old, {});
    const auto observers = observers_;
    for (const EntryPtr& e : leaving) {
        finish(e, {});
        for (NavigatorObserver* o : observers) o->didRemove(*e, nullptr);
    }
    for (NavigatorObserver* o : observers) o->didReplace(*replacement, *old);
    changed(true);
}

}  // namespace vrex::router
