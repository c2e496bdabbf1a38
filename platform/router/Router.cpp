/*
 * Turns locations into stacks of entries on a root navigator and one navigator per visited tab. A
 * location is first resolved through the matcher and redirects; going then rebuilds the stacks,
 * reusing entries by key, while pushing adds a single entry. Pops work on the visible navigators
 * from the innermost outward. The current match list is derived from the stacks after they change,
 * not stored by the navigation calls. Changes made inside a batch are reported once at its end,
 * and a refresh that arrives during a batch or a redirect is held back.
 */
#include "platform/router/Router.h"

#include "platform/router/Redirects.h"
#include "platform/router/RouterLogging.h"

#include <QtGlobal>

#include <algorithm>

namespace vrex::router {

Q_LOGGING_CATEGORY(lcRouter, "vrex.router", QtWarningMsg)

NavigatorKey rootNavigatorKey(QStringLiteral("root"));

namespace {

// The key comes from the route's address, so the same shell route finds its entry again for as
// long as the table lives.
QString shellKey(const ShellRoute* route)
{
    return QStringLiteral("shell:%1").arg(reinterpret_cast<quintptr>(route), 0, 16);
}

Navigator::EntryPtr findByKey(const Navigator& navigator, const QString& key)
{
    for (const auto& entry : navigator.entries()) {
        // Pushed entries are passed over because replace() gives a pushed entry the key of the
        // page it stands in for, and go() must not adopt it.
        if (!entry->pushed && entry->key == key) return entry;
    }
    return nullptr;
}

}  // namespace

Router::Router(RouterConfig config)
    : config_(std::move(config)),
      matcher_(config_.routes),
      root_(std::make_shared<Navigator>(this, config_.navigatorKey ? config_.navigatorKey->label() : QStringLiteral("root"),
                                        config_.observers))
{
    // Set before the first go() below, so that the initial stack is reported and fills current_.
    root_->setOnChanged([this](bool pagesChanged) {
        if (pagesChanged) stackChanged();
    });
    if (config_.navigatorKey) config_.navigatorKey->attach(root_.get());
    if (config_.refreshListenable) refreshListener_ = config_.refreshListenable->addListener([this] { refresh(); });
    go(config_.initialLocation.isEmpty() ? QStringLiteral("/") : config_.initialLocation);
}

Router::~Router()
{
    // The listener goes first so that no refresh starts during teardown. Navigators are shared and
    // may outlive the router, so their callbacks, which capture this, are cleared as well.
    refreshListener_.remove();
    if (config_.navigatorKey) config_.navigatorKey->detach(root_.get());
    root_->setOnChanged({});
    root_->detachRouter();
    for (const auto& shell : shells_) detachShell(*shell);
    changes_.dispose();
}

void Router::detachShell(ShellState& shell)
{
    // A shell that left the screen may still be shown while its page fades out; it no longer
    // reports to this router.
    for (const auto& branch : shell.branches) {
        if (!branch) continue;
        branch->setOnChanged({});
        branch->detachRouter();
    }
}

template <typename F>
void Router::batched(F&& change)
{
    // Batches nest: inner ones just lower the count, and the outermost one reports.
    ++batch_;
    try {
        change();
    } catch (...) {
        // The count must be restored here, or later changes would wait forever. dirty_ is left
        // set, so the next completed batch reports what this one had changed.
        --batch_;
        throw;
    }
    if (--batch_ > 0) return;
    if (dirty_) {
        // Cleared before the listeners run, because the count is already zero and a listener may
        // navigate and start a batch of its own.
        dirty_ = false;
        recompute();
        changes_.notifyListeners();
    }
    // Comes after recompute() because refresh() starts from current_.
    if (refreshPending_) {
        refreshPending_ = false;
        refresh();
    }
}

void Router::stackChanged()
{
    if (batch_ > 0) {
        dirty_ = true;
        return;
    }
    recompute();
    changes_.notifyListeners();
}

MatchList Router::resolve(const QString& location, const Extra& extra) const
{
    return resolve(Location::parse(location), extra);
}

MatchList Router::resolve(const Location& location, const Extra& extra) const
{
    // A refresh that arrives while a redirect runs (the redirect created what notifies) waits.
    const bool outer = !resolving_;
    resolving_ = true;
    MatchList list = resolveLocation(matcher_, location, extra, config_.redirect, config_.redirectLimit);
    // A nested resolve leaves the flag to the outer one. A refresh held back meanwhile is not run
    // here; the next outermost batch picks it up when it ends.
    if (outer) resolving_ = false;
    return list;
}

// --- entries ---

Navigator::EntryPtr Router::pageEntry(const Navigator& navigator, const RouteMatch& match, bool targeted) const
{
    // The query is not part of the key: "/walls/abc" and "/walls/abc?tab=2" are the same page with
    // a new generation, while "/walls/xyz" is another page.
    const QString key = QStringLiteral("page:") + match.state.matchedLocation;
    RouteState state = match.state;
    state.pageKey = key;
    if (EntryPtr existing = findByKey(navigator, key); existing && existing->route == match.route) {
        // Must run before the state is overwritten below, since it compares old with new. Extras
        // are not compared, so a targeted page that is given one is built again even at the same
        // location.
        if (existing->state.location() != state.location() || (targeted && state.extra.hasValue())) {
            ++existing->generation;
        }
        existing->state = state;
        existing->animateIn = true;
        return existing;
    }
    auto entry = std::make_shared<RouteEntry>();
    entry->id = Navigator::nextEntryId();
    entry->kind = EntryKind::Page;
    entry->key = key;
    entry->page = match.route->page;
    entry->route = match.route;
    entry->state = std::move(state);
    return entry;
}

Navigator::EntryPtr Router::pushedEntry(const MatchList& list) const
{
    const RouteMatch* leaf = list.leaf();
    auto entry = std::make_shared<RouteEntry>();
    entry->id = Navigator::nextEntryId();
    entry->kind = EntryKind::Page;
    // Using the entry's own id makes every push a separate page, even when the same location is
    // pushed twice.
    entry->key = QStringLiteral("pushed:%1").arg(entry->id);
    entry->page = leaf->route->page;
    entry->route = leaf->route;
    entry->state = leaf->state;
    entry->state.pageKey = entry->key;
    entry->pushed = true;
    return entry;
}

Navigator::EntryPtr Router::errorEntry(const MatchList& list, bool pushed) const
{
    // The route stays null, which is what makes isError() true for this entry.
    auto entry = std::make_shared<RouteEntry>();
    entry->id = Navigator::nextEntryId();
    entry->kind = EntryKind::Page;
    // The fixed key lets applyGo() find the error page again; a pushed one gets a key of its own.
    entry->key = pushed ? QStringLiteral("pushed:%1").arg(entry->id) : QStringLiteral("error");
    entry->state.uri = list.uri;
    entry->state.matchedLocation = list.uri.path;
    entry->state.extra = list.extra;
    entry->state.error = list.error;
    entry->state.pageKey = entry->key;
    entry->pushed = pushed;
    return entry;
}

Navigator::EntryPtr Router::shellEntry(const RouteMatch& match, const std::shared_ptr<ShellState>& shell) const
{
    const QString key = shellKey(match.shell);
    // The entry found keeps its ShellState, so the caller's shell must be the one existingShell()
    // returns for this route.
    if (EntryPtr existing = findByKey(*root_, key)) {
        existing->state = match.state;
        existing->state.pageKey = key;
        return existing;
    }
    auto entry = std::make_shared<RouteEntry>();
    entry->id = Navigator::nextEntryId();
    entry->kind = EntryKind::Shell;
    entry->key = key;
    entry->page = match.shell->page;
    entry->shell = match.shell;
    entry->shellState = shell;
    entry->state = match.state;
    entry->state.pageKey = key;
    return entry;
}

std::shared_ptr<ShellState> Router::existingShell(const ShellRoute* route) const
{
    for (const auto& shell : shells_) {
        if (shell->route == route) return shell;
    }
    return nullptr;
}

std::shared_ptr<Navigator> Router::branchNavigator(ShellState& shell, int index)
{
    // Slots start out null and a navigator is made on first use, so unvisited tabs cost nothing.
    // The index is not checked here and must lie within the route's branches.
    if (shell.branches.size() < shell.route->branches.size()) shell.branches.resize(shell.route->branches.size());
    auto& slot = shell.branches[static_cast<size_t>(index)];
    if (!slot) {
        slot = std::make_shared<Navigator>(this, QStringLiteral("branch %1").arg(index),
                                           shell.route->branches[static_cast<size_t>(index)].observers);
        slot->setOnChanged([this](bool pagesChanged) {
            if (pagesChanged) stackChanged();
        });
        shell.changes.notifyListeners();
    }
    return slot;
}

Router::Target Router::targetOf(const MatchList& list, const RouteMatch& match) const
{
    Target target;
    for (const RouteMatch& m : list.matches) {
        // Compares addresses, so match has to be an element of list.matches; a copy would let the
        // loop run past it. Of the shells before the match, the last one decides.
        if (&m == &match) break;
        if (m.isShell()) {
            // Null when that shell is not on screen, which pushList() takes as a sign to go there
            // instead.
            target.shell = existingShell(m.shell).get();
            target.branch = m.branch;
        }
    }
    // A route with the root key leaves its tab and is shown above the shell.
    if (match.route && config_.navigatorKey && match.route->parentNavigatorKey == config_.navigatorKey) return {};
    return target;
}

ShellState* Router::shellOnScreen() const
{
    for (const auto& entry : root_->entries()) {
        if (entry->kind == EntryKind::Shell) return entry->shellState.get();
    }
    return nullptr;
}

std::vector<Navigator*> Router::visibleNavigators() const
{
    // Ordered from the root inward. The chain enters a tab only while the shell is the top entry,
    // so a dialog or page above the shell ends it and pops act on the root first.
    std::vector<Navigator*> chain{root_.get()};
    EntryPtr top = root_->top();
    while (top && top->kind == EntryKind::Shell && top->shellState) {
        Navigator* branch = top->shellState->currentBranch();
        if (!branch) break;
        chain.push_back(branch);
        top = branch->top();
    }
    return chain;
}

// --- go ---

void Router::go(const QString& location, Extra extra)
{
    applyGo(resolve(location, extra));
}

void Router::applyGo(const MatchList& list)
{
    batched([&] {
        std::vector<EntryPtr> rootPages;
        std::shared_ptr<ShellState> shell;
        int branch = -1;
        std::vector<EntryPtr> branchPages;

        if (list.isError()) {
            EntryPtr error = findByKey(*root_, QStringLiteral("error"));
            // Going to the same failing location again keeps the error page already shown.
            if (!error || error->state.location() != list.location()) error = errorEntry(list, false);
            rootPages.push_back(error);
        } else {
            const RouteMatch* leaf = list.leaf();
            for (const RouteMatch& m : list.matches) {
                if (m.isShell()) {
                    if (shell) {
                        qCWarning(lcRouter, "a shell inside a shell is not supported; its pages go to the outer tab");
                        continue;
                    }
                    shell = existingShell(m.shell);
                    if (!shell) {
                        shell = std::make_shared<ShellState>();
                        shell->route = m.shell;
                        // A new shell starts on the target tab, so the tab change further down is
                        // not announced for it.
                        shell->current = m.branch;
                    }
                    branch = m.branch;
                    rootPages.push_back(shellEntry(m, shell));
                    continue;
                }
                // Routes without a builder take part in matching and redirecting but put no page
                // on a stack.
                if (!m.route->builder) continue;
                const bool onRoot = !shell || (config_.navigatorKey && m.route->parentNavigatorKey == config_.navigatorKey);
                if (onRoot) {
                    rootPages.push_back(pageEntry(*root_, m, &m == leaf));
                } else {
                    branchPages.push_back(pageEntry(*branchNavigator(*shell, branch), m, &m == leaf));
                }
            }
        }

        // The tab first, so the shell's view finds its pages when the root shows it.
        if (shell) {
            if (std::find(shells_.begin(), shells_.end(), shell) == shells_.end()) shells_.push_back(shell);
            // This tab receives the pages of the list alone, so pages pushed onto it are left out.
            // The other tabs keep their stacks.
            branchNavigator(*shell, branch)->setEntries(std::move(branchPages));
            if (shell->current != branch) {
                shell->current = branch;
                shell->changes.notifyListeners();
            }
        }

        // Dialogs and sheets stay above the page they were opened over, while it stays.
        std::vector<EntryPtr> next;
        for (const EntryPtr& page : rootPages) {
            next.push_back(page);
            for (const EntryPtr& e : root_->entries()) {
                // Anchors hold entry ids, and reused entries keep theirs: with a shell of id 3 and
                // a dialog anchored to 3, going to another tab gives shell, dialog again. Pages
                // pushed on the root are not carried over.
                if (e->isModal() && e->anchor == page->id) next.push_back(e);
            }
        }
        root_->setEntries(std::move(next));
        // Shells that are no longer shown are detached before they are dropped below, because
        // afterwards the router has no way to reach them.
        for (const auto& s : shells_) {
            if (s != shell) detachShell(*s);
        }
        std::erase_if(shells_, [&](const auto& s) { return s != shell; });
    });
}

// --- push and replace ---

QCoro::Task<std::any> Router::noResult()
{
    // For calls that turned into a go(): no entry was pushed whose result could be awaited.
    co_return std::any{};
}

QCoro::Task<std::any> Router::push(const QString& location, Extra extra)
{
    return pushList(resolve(location, extra));
}

QCoro::Task<std::any> Router::pushList(const MatchList& list)
{
    EntryPtr entry;
    if (list.isError() || !list.leaf()) {
        entry = errorEntry(list.isError() ? list : MatchList{list.uri, {}, list.extra, QStringLiteral("no page for ") + list.location()}, true);
        auto future = entry->result.future();
        batched([&] { root_->pushEntry(entry); });
        return future;
    }
    // Points into list, as targetOf() finds the match by address.
    const Target target = targetOf(list, *list.leaf());
    const bool needsShell = [&] {
        for (const RouteMatch& m : list.matches) {
            if (m.isShell()) return true;
        }
        return false;
    }();
    // A page with the root key needs no shell around it, so it is pushed on the root even when its
    // shell is not shown.
    if (!target.shell && needsShell && !(config_.navigatorKey && list.leaf()->route->parentNavigatorKey == config_.navigatorKey)) {
        // The page belongs to a tab of a shell that is not on screen: show it the only way it can be.
        applyGo(list);
        return noResult();
    }
    entry = pushedEntry(list);
    auto future = entry->result.future();
    batched([&] {
        if (!target.shell) {
            root_->pushEntry(entry);
            return;
        }
        ShellState& shell = *target.shell;
        // Fills a tab not visited yet, so the pushed page has the tab's start page beneath it to
        // return to.
        ensureBranch(shell, target.branch);
        if (shell.current != target.branch) {
            shell.current = target.branch;
            shell.changes.notifyListeners();
        }
        branchNavigator(shell, target.branch)->pushEntry(entry);
    });
    return future;
}

void Router::ensureBranch(ShellState& shell, int index)
{
    auto navigator = branchNavigator(shell, index);
    if (!navigator->entries().empty()) return;
    // Asks the matcher directly, so redirects do not run for the tab's start location.
    const MatchList initial = matcher_.match(Location::parse(matcher_.initialLocationOf(*shell.route, index)), {});
    std::vector<EntryPtr> pages;
    bool inShell = false;
    for (const RouteMatch& m : initial.matches) {
        if (m.isShell()) {
            // Pages count from the point where the chain enters this very tab; those before it
            // belong to the root.
            inShell = m.shell == shell.route && m.branch == index;
            continue;
        }
        if (inShell && m.route->builder && !(config_.navigatorKey && m.route->parentNavigatorKey == config_.navigatorKey)) {
            pages.push_back(pageEntry(*navigator, m, &m == initial.leaf()));
        }
    }
    navigator->setEntries(std::move(pages));
}

QCoro::Task<std::any> Router::pushReplacement(const QString& location, Extra extra)
{
    return replaceTop(resolve(location, extra), false);
}

QCoro::Task<std::any> Router::replace(const QString& location, Extra extra)
{
    return replaceTop(resolve(location, extra), true);
}

QCoro::Task<std::any> Router::replaceTop(const MatchList& list, bool samePage)
{
    // The page pop() would close, passing over dialogs and sheets.
    Navigator* from = nullptr;
    EntryPtr old;
    const auto chain = visibleNavigators();
    // Looks at the topmost page or shell of each navigator, innermost first. The bottom entry of a
    // stack does not qualify: with a tab holding list and detail, detail is replaced; with list
    // alone the search moves out to the root.
    for (auto it = chain.rbegin(); it != chain.rend() && !old; ++it) {
        const auto& entries = (*it)->entries();
        for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
            if ((*e)->isModal()) continue;
            if ((*e)->kind == EntryKind::Page && e != std::prev(entries.rend())) {
                old = *e;
                from = *it;
            }
            break;
        }
    }
    if (!old) {
        // A lone bottom page cannot be swapped, so the whole stack is rebuilt as by go().
        applyGo(list);
        return noResult();
    }

    EntryPtr entry;
    Navigator* to = root_.get();
    if (list.isError() || !list.leaf()) {
        entry = errorEntry(list, true);
    } else {
        const Target target = targetOf(list, *list.leaf());
        if (target.shell) to = branchNavigator(*target.shell, target.branch).get();
        entry = pushedEntry(list);
    }
    // Taking over the key makes the new entry count as the same page, shown without a transition.
    // It is still marked as pushed, so a later go() makes a fresh page.
    if (samePage) {
        entry->key = old->key;
        entry->state.pageKey = old->key;
        entry->animateIn = false;
    }
    auto future = entry->result.future();
    batched([&] {
        // When the new page belongs to another navigator, removal and push share one batch, so the
        // router's listeners do not see the state in between.
        if (to == from) {
            from->replaceEntry(old, entry);
        } else {
            from->removeEntry(old);
            to->pushEntry(entry);
        }
    });
    return future;
}

// --- pop ---

void Router::pop(std::any result)
{
    const auto chain = visibleNavigators();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if ((*it)->canPop()) {
            (*it)->pop(std::move(result));
            // The result has been moved away, so the loop must not go on to another navigator.
            return;
        }
    }
    qCWarning(lcRouter, "pop with nothing to pop");
}

bool Router::canPop() const
{
    const auto chain = visibleNavigators();
    return std::any_of(chain.begin(), chain.end(), [](const Navigator* n) { return n->canPop(); });
}

bool Router::maybePop()
{
    const auto chain = visibleNavigators();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // The first navigator to answer true ends the walk, and those further out are not asked.
        if ((*it)->maybePop()) return true;
    }
    return false;
}

// --- tabs ---

int Router::currentBranch() const
{
    const ShellState* shell = shellOnScreen();
    return shell ? shell->current : -1;
}

void Router::goBranch(int index, bool initialLocation)
{
    ShellState* shell = shellOnScreen();
    if (!shell) {
        qCWarning(lcRouter, "goBranch with no tab shell on screen");
        return;
    }
    goBranch(*shell, index, initialLocation);
}

void Router::goBranch(ShellState& shell, int index, bool initialLocation)
{
    if (index < 0 || index >= static_cast<int>(shell.route->branches.size())) return;
    Navigator* navigator = shell.branch(index);
    // A tab without a stack, or one explicitly reset, starts from its initial location through the
    // redirects.
    if (!navigator || navigator->entries().empty() || initialLocation) {
        applyGo(resolve(matcher_.initialLocationOf(*shell.route, index), {}));
        return;
    }
    // The tab comes back as it was left, unless the redirect now sends its location elsewhere.
    Location base;
    Extra extra;
    for (auto it = navigator->entries().rbegin(); it != navigator->entries().rend(); ++it) {
        // Pushed pages and dialogs do not define the tab's location, so the topmost entry that is
        // neither is the one to check.
        if (!(*it)->pushed && !(*it)->isModal()) {
            base = (*it)->state.uri;
            extra = (*it)->state.extra;
            break;
        }
    }
    const MatchList resolved = resolve(base, extra);
    // If the location still resolves to itself, the stack is kept with its pushed pages; applyGo()
    // would drop them.
    if (resolved.isError() || resolved.location() != base.toString()) {
        applyGo(resolved);
        return;
    }
    batched([&] {
        std::vector<EntryPtr> kept;
        quint64 shellId = 0;
        for (const EntryPtr& e : root_->entries()) {
            // Keeps the entries up to the shell and the dialogs anchored to it. With shell 4, a
            // dialog anchored to 4 and page 9 on the root, page 9 is closed. Zero means the shell
            // has not been reached.
            if (shellId && !(e->isModal() && e->anchor == shellId)) break;
            kept.push_back(e);
            if (e->shellState.get() == &shell) shellId = e->id;
        }
        if (shell.current != index) {
            shell.current = index;
            shell.changes.notifyListeners();
            // Switching tabs changes what is shown but not the entries of a navigator, so the
            // change is marked by hand to have current_ recomputed.
            dirty_ = true;
        }
        root_->setEntries(std::move(kept));
    });
}

// --- refresh and state ---

void Router::refresh()
{
    if (resolving_ || batch_ > 0) {
        refreshPending_ = true;
        return;
    }
    // A copy, because applyGo() replaces current_.
    const Location base = current_.uri;
    const MatchList resolved = resolve(base, current_.extra);
    // Navigates only when the outcome differs, so an ordinary refresh leaves pushed pages and
    // dialogs where they are.
    if (resolved.isError() != current_.isError() || resolved.location() != base.toString()) applyGo(resolved);
}

void Router::recompute()
{
    MatchList list;
    const EntryPtr* lastBase = nullptr;
    // Visits entries from bottom to top and enters the current tab at the shell's place, so root
    // pages above the shell come after the tab's pages. Hidden tabs are left out.
    std::function<void(const Navigator&)> walk = [&](const Navigator& navigator) {
        for (const EntryPtr& e : navigator.entries()) {
            if (e->isModal()) continue;
            RouteMatch m;
            m.route = e->route;
            m.shell = e->shell;
            m.state = e->state;
            m.pushed = e->pushed;
            if (e->kind == EntryKind::Shell && e->shellState) m.branch = e->shellState->current;
            list.matches.push_back(std::move(m));
            // Pushes do not move the reported location: with "/walls" as base and "/walls/abc"
            // pushed on it, both are in matches but the uri stays "/walls". The pointer stays
            // valid because the walk does not alter the stacks.
            if (!e->pushed && e->kind == EntryKind::Page) lastBase = &e;
            if (e->kind == EntryKind::Shell && e->shellState) {
                if (const Navigator* branch = e->shellState->currentBranch()) walk(*branch);
            }
        }
    };
    walk(*root_);
    if (lastBase) {
        list.uri = (*lastBase)->state.uri;
        list.extra = (*lastBase)->state.extra;
        list.error = (*lastBase)->state.error;
    }
    current_ = std::move(list);
}

}  // namespace vrex::router
