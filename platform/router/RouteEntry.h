#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/async/Completer.h"
#include "platform/router/ModalRoute.h"
#include "platform/router/RouteState.h"
#include "platform/router/RouteTable.h"

#include <QObject>

#include <any>
#include <functional>
#include <memory>
#include <vector>

namespace vrex::router {

class Navigator;

// The state of a tab shell on screen: which tab shows and each tab's navigator (made on first visit).
struct ShellState {
    const ShellRoute* route = nullptr;
    int current = 0;
    std::vector<std::shared_ptr<Navigator>> branches;
    // Notifies when the current tab or a tab's navigator changes.
    ChangeNotifier changes;

    Navigator* branch(int index) const
    {
        if (index < 0 || index >= static_cast<int>(branches.size())) return nullptr;
        return branches[static_cast<size_t>(index)].get();
    }
    Navigator* currentBranch() const { return branch(current); }
};

enum class EntryKind { Page, Shell, Modal };

// Lives while its route is on a navigator's stack and ends the moment the route leaves it (popped,
// removed, replaced, or its navigator gone). The owner of what a page's widgets start on the page's
// behalf (pageOf in SafeNavigation.h): a page rebuilds its widgets when its content changes, but
// the page itself stays.
class PageLife : public QObject {
public:
    // The navigator the route is shown on, once a view showed it.
    std::weak_ptr<Navigator> navigator;
};

// One route on a navigator's stack: a page of the route table, a tab shell, or a dialog or sheet.
struct RouteEntry {
    quint64 id = 0;
    EntryKind kind = EntryKind::Page;
    // Pages with the same key are the same page: go() keeps them (and their views) in place.
    QString key;
    PageKind page = PageKind::Standard;
    RouteState state;
    const Route* route = nullptr;
    const ShellRoute* shell = nullptr;
    std::shared_ptr<ShellState> shellState;
    std::shared_ptr<const ModalRoute> modal;
    // A dialog or sheet stays directly above the page it was opened over and leaves with it.
    quint64 anchor = 0;
    bool pushed = false;
    // Bumped when the page must be built again (its location or extra changed).
    int generation = 0;
    // Shown at once, without a transition (a replace()).
    bool animateIn = true;
    // What the route was popped with; awaited by whoever pushed it.
    Completer<std::any> result;
    // Until the route leaves its navigator; nullptr after.
    std::shared_ptr<PageLife> life = std::make_shared<PageLife>();

    bool isModal() const { return kind == EntryKind::Modal; }
    bool isError() const { return kind == EntryKind::Page && route == nullptr; }
    // Whether the routes below are hidden once this one is fully shown.
    bool opaque() const { return kind != EntryKind::Modal && page != PageKind::Friend; }
    QString location() const { return state.location(); }
};

// A page's veto over guarded pops (back buttons, the system back request) and its report of every
// pop attempt. Direct pops (pop(), Escape) do not ask it but still report. Both functions stay safe
// to call after the page is gone.
struct PopGuard {
    std::function<bool()> canPop;
    std::function<void(bool didPop)> onPopInvoked;
};

}  // namespace vrex::router
