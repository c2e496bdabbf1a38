/*
 * Polls a card on a repeating timer and runs an action once the card has stayed well visible long
 * enough. Each tick takes a fresh snapshot with sightOf, lets sponsoredWellVisible judge it, and
 * then either adds to the running time or resets it. Once the action is due, the timer is
 * cancelled and any further tick returns at once.
 */
#include "core/sponsored/widgets/SponsoredViewTracker.h"

#include "platform/router/Navigator.h"
#include "platform/router/PageHost.h"
#include "platform/scopes/AppLifecycle.h"

namespace vrex {

bool sponsoredWellVisible(const SponsoredSight& sight)
{
    if (!sight.foreground || !sight.shown || !sight.onTop) return false;
    if (sight.card.width() <= 0 || sight.card.height() <= 0) return false;
    if (sight.inside.width() <= 0 || sight.inside.height() <= 0) return false;
    // Widening to 64 bits before multiplying avoids int overflow. A 300 by 100 card with 50 rows
    // inside gives 2 * 15000 >= 30000 and just passes.
    const qint64 area = qint64(sight.card.width()) * sight.card.height();
    const qint64 inside = qint64(sight.inside.width()) * sight.inside.height();
    return 2 * inside >= area;
}

SponsoredViewTracker::SponsoredViewTracker(QWidget* card, std::function<void()> action)
    : QObject(card), card_(card), action_(std::move(action))
{
    // The timer goes with the tracker, so a late tick never reaches a card that is gone.
    timer_ = clock::Clock::current().periodic(kTick, [this] { tick(); });
}

SponsoredSight SponsoredViewTracker::sightOf(const QWidget* card)
{
    SponsoredSight sight;
    sight.foreground = scopes::AppLifecycle::instance().state() == scopes::AppLifecycleState::resumed;
    // A hidden tab or a page covered by another is not shown in Qt.
    sight.shown = card->isVisible();
    for (const QWidget* up = card->parentWidget(); up; up = up->parentWidget()) {
        if (const auto* host = qobject_cast<const router::PageHost*>(up)) {
            // Only the nearest page host counts; a card outside any host keeps onTop at its
            // default, true.
            sight.onTop = host->navigator() && host->navigator()->top() == host->entry();
            break;
        }
    }
    const QWidget* window = card->window();
    sight.card = QRect(card->mapTo(window, QPoint(0, 0)), card->size());
    sight.inside = sight.card;
    for (const QWidget* up = card->parentWidget(); up; up = up->parentWidget()) {
        sight.inside &= QRect(up == window ? QPoint(0, 0) : up->mapTo(window, QPoint(0, 0)), up->size());
        if (up == window) break;
    }
    return sight;
}

void SponsoredViewTracker::tick()
{
    if (fired_ || !card_) return;
    if (!sponsoredWellVisible(sightOf(card_))) {
        visible_ = std::chrono::milliseconds(0);
        return;
    }
    // A good check is credited with a full tick, so the fourth good one in a row reaches 1000 ms.
    visible_ += kTick;
    if (visible_ < kNeeded) return;
    // Set before the action runs, so a tick arriving during it does nothing.
    fired_ = true;
    timer_.cancel();
    if (action_) action_();
}

}  // namespace vrex
