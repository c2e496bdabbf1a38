/*
 * Turns a navigator's stack into widgets, with one PageHost for each route. Every change of the
 * stack runs sync(), which keeps the hosts of staying routes, builds new ones and sorts out those
 * that left: under_ holds pages being replaced by an arriving one, over_ holds pages moving away
 * above the page returned to. restack() then sets the order of the widgets and updateVisibility()
 * hides covered ones; the latter runs again whenever a host reports a settled change. The view
 * also answers the navigator's question for a page's pop guards.
 */
#include "platform/router/NavigatorView.h"

#include "platform/router/FailedView.h"
#include "platform/router/NavigationShell.h"
#include "platform/router/PageHost.h"
#include "platform/router/PopScope.h"
#include "platform/router/Router.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex::router {

NavigatorView::NavigatorView(std::shared_ptr<Navigator> navigator, QWidget* parent)
    : QWidget(parent), navigator_(std::move(navigator))
{
    setObjectName(QStringLiteral("NavigatorView:") + navigator_->label());
    navigator_->setPopGuardSource([this](const RouteEntry& entry) { return guardsOf(entry); });
    listener_ = navigator_->addListener([this] { sync(); });
    // The listener hears later changes only, so routes already on the stack are built here.
    sync();
}

NavigatorView::~NavigatorView()
{
    // The navigator is shared and can outlive the view. Both callbacks capture this, so they are
    // taken back first.
    listener_.remove();
    navigator_->setPopGuardSource({});
}

PageHost* NavigatorView::hostOf(const RouteEntry& entry) const
{
    // Searches live_ alone: a route that has left has no host here, even while its page is still
    // moving away.
    for (PageHost* host : live_) {
        if (host->entry().get() == &entry) return host;
    }
    return nullptr;
}

QWidget* NavigatorView::pageOf(const RouteEntry& entry) const
{
    PageHost* host = hostOf(entry);
    return host ? host->content() : nullptr;
}

std::vector<PageHost*> NavigatorView::hosts() const
{
    // Collected from bottom to top, an order restack() depends on.
    std::vector<PageHost*> all;
    for (const auto& host : under_) {
        if (host) all.push_back(host);
    }
    all.insert(all.end(), live_.begin(), live_.end());
    for (const auto& host : over_) {
        if (host) all.push_back(host);
    }
    return all;
}

QWidget* NavigatorView::buildError(const RouteEntry& entry, const QString& error)
{
    RouteState state = entry.state;
    state.error = error;
    Router* router = navigator_->router();
    if (router && router->config().errorBuilder) {
        // build() also calls this from its catch blocks, so an exception from the app's error page
        // must end here. Throwing and returning nullptr both lead to the plain page below.
        try {
            if (QWidget* page = router->config().errorBuilder(state)) return page;
        } catch (...) {
        }
    }
    // Without the app's error page: the reason, plainly.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(error, page), 0, Qt::AlignCenter);
    return page;
}

QWidget* NavigatorView::build(const RouteEntry& entry)
{
    try {
        switch (entry.kind) {
        case EntryKind::Page:
            if (entry.route && entry.route->builder) {
                if (QWidget* page = entry.route->builder(entry.state)) return page;
                return buildError(entry, QStringLiteral("the page of %1 built nothing").arg(entry.location()));
            }
            // A page entry without a route or builder has nothing to show but the error in its
            // state.
            return buildError(entry, entry.state.error);
        case EntryKind::Shell: {
            auto* shell = new NavigationShell(entry.shellState, navigator_);
            if (!entry.shell->builder) return shell;
            QWidget* frame = entry.shell->builder(entry.state, shell);
            if (!frame) return shell;
            // A frame that did not place the shell still becomes its parent, so the shell is
            // destroyed with it.
            if (!shell->parent()) shell->setParent(frame);
            return frame;
        }
        case EntryKind::Modal:
            if (entry.modal->builder) {
                if (QWidget* content = entry.modal->builder()) return content;
            }
            return new QWidget;
        }
    } catch (const std::exception& e) {
        if (QWidget* replacement = buildFailedView(std::current_exception(), entry.location())) return replacement;
        return buildError(entry, QString::fromUtf8(e.what()));
    } catch (...) {
        if (QWidget* replacement = buildFailedView(std::current_exception(), entry.location())) return replacement;
        return buildError(entry, QStringLiteral("the page of %1 failed").arg(entry.location()));
    }
    return new QWidget;
}

void NavigatorView::sync()
{
    const auto& entries = navigator_->entries();
    // 0 means nothing has been shown yet or the stack was empty; the new top page then appears
    // without a transition.
    const bool firstBuild = topId_ == 0;

    // Hosts of routes that left.
    std::vector<PageHost*> left;
    // Leaving hosts are dropped from live_ first, so hostOf() below finds only the staying ones.
    std::erase_if(live_, [&](PageHost* host) {
        const bool gone = std::none_of(entries.begin(), entries.end(), [&](const auto& e) { return e == host->entry(); });
        if (gone) left.push_back(host);
        return gone;
    });

    // Hosts for the routes, in stack order; new ones built, changed ones rebuilt.
    std::vector<PageHost*> next;
    std::vector<PageHost*> created;
    for (const auto& entry : entries) {
        // A staying route keeps its host, and its widgets too unless the entry's generation has
        // moved on.
        PageHost* host = hostOf(*entry);
        if (!host) {
            host = new PageHost(navigator_, entry, this);
            host->setGeometry(rect());
            connect(host, &PageHost::settledChanged, this, &NavigatorView::updateVisibility);
            host->setContent(build(*entry), entry->generation);
            created.push_back(host);
        } else if (host->builtGeneration() != entry->generation) {
            host->setContent(build(*entry), entry->generation);
        }
        next.push_back(host);
    }
    live_ = std::move(next);

    PageHost* top = live_.empty() ? nullptr : live_.back();
    const quint64 topId = top ? top->entry()->id : 0;
    const bool topChanged = topId != topId_;
    const bool topArrived = top && std::find(created.begin(), created.end(), top) != created.end();

    for (PageHost* host : created) {
        // Only a new top page may animate; pages added below it are put in place at once.
        const bool animate = host == top && !firstBuild && host->entry()->animateIn;
        host->enter(animate);
    }
    for (PageHost* host : left) {
        // Clicks pass through a leaving page to what lies beneath.
        host->setAttribute(Qt::WA_TransparentForMouseEvents);
        // With an unchanged top the page left from underneath, and a hidden one was not seen
        // either, so neither needs a transition. Otherwise, going from A, B to A, C puts B in
        // under_ until C settles, while going from A, B back to A puts B in over_ and lets it
        // animate out.
        if (!topChanged || host->isHidden()) {
            retire(host, false);
        } else if (topArrived && !top->isSettled()) {
            // The arriving page covers the ones that left: they stay, as they were, until it settles.
            under_.push_back(host);
        } else if (topArrived) {
            retire(host, false);
        } else {
            // Back to a page below: what was above it leaves with its transition.
            over_.push_back(host);
            retire(host, true);
        }
    }
    topId_ = topId;

    restack();
    updateVisibility();
    // Focus moves only to a newly built top page; returning to an older page leaves it alone.
    if (topArrived && isVisible()) {
        QWidget* focus = top->content();
        if (focus && focus->focusPolicy() != Qt::NoFocus) focus->setFocus(Qt::OtherFocusReason);
        else top->setFocus(Qt::OtherFocusReason);
    }
}

void NavigatorView::retire(PageHost* host, bool animate)
{
    // The host may be destroyed before its transition ends, so the callback checks a tracked
    // pointer. deleteLater() lets the host finish the call it is in before it goes.
    QPointer<PageHost> guard = host;
    host->leave(animate, [this, guard] {
        if (!guard) return;
        std::erase(over_, guard);
        guard->hide();
        guard->deleteLater();
        updateVisibility();
    });
}

void NavigatorView::restack()
{
    // Raising from bottom to top leaves the last one highest.
    for (PageHost* host : hosts()) host->raise();
    // Pages leaving under the arriving top page stay just below it.
    if (!live_.empty()) {
        for (const auto& host : under_) {
            // For B leaving as C arrives over A, raising gave B, A, C; this makes it A, B, C.
            // Several such pages keep their order, since each goes directly beneath the top in
            // turn.
            if (host) host->stackUnder(live_.back());
        }
    }
}

void NavigatorView::updateVisibility()
{
    // Under-pages are no longer needed once the page on top has fully arrived.
    if (!live_.empty() && live_.back()->isSettled()) {
        // The list is emptied in the same step, so a later pass cannot retire these hosts again.
        for (const auto& host : std::exchange(under_, {})) {
            if (!host) continue;
            host->hide();
            host->deleteLater();
        }
    }
    std::erase_if(over_, [](const QPointer<PageHost>& h) { return h.isNull(); });

    std::vector<PageHost*> all;
    for (const auto& host : under_) {
        if (host) all.push_back(host);
    }
    all.insert(all.end(), live_.begin(), live_.end());
    for (const auto& host : over_) all.push_back(host);

    bool covered = false;
    // Walks down from the top, hiding everything beneath the first host that is both opaque and
    // settled. With A, B and a see-through D on top, B opaque and settled, D and B show and A is
    // hidden; while B is still moving, A shows too.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        PageHost* host = *it;
        host->setVisible(!covered);
        if (!covered && host->opaque() && host->isSettled()) covered = true;
    }
}

void NavigatorView::resizeEvent(QResizeEvent*)
{
    // Hosts are in no layout, so their size is set by hand, also for those still in transition.
    for (PageHost* host : hosts()) host->setGeometry(rect());
}

std::vector<PopGuard> NavigatorView::guardsOf(const RouteEntry& entry) const
{
    std::vector<PopGuard> guards;
    PageHost* host = hostOf(entry);
    // A route without a host has no guards, so nothing refuses its pop.
    if (!host) return guards;
    // The search goes through all descendants, including pages of nested navigators, so the
    // nearest PageHost above each scope decides whether it counts.
    for (PopScope* scope : host->findChildren<PopScope*>()) {
        // A scope inside a nested navigator belongs to that navigator's page.
        const QObject* owner = scope->parent();
        while (owner && !qobject_cast<const PageHost*>(owner)) owner = owner->parent();
        if (owner != host) continue;
        guards.push_back(scope->guard());
    }
    return guards;
}

}  // namespace vrex::router
