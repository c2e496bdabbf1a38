#pragma once

// Counts a sponsored card's view once: after it has been well visible for a second without a
// break, checked every 250 ms on the app clock.
#include "platform/clock/Clock.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <chrono>
#include <functional>

namespace vrex {

// What one check sees of a card.
struct SponsoredSight {
    bool foreground = true;  // the application is resumed
    bool shown = true;       // the card and every widget above it are shown (not a hidden tab)
    bool onTop = true;       // the page that holds it is its navigator's top page
    QRect card;              // the card's laid-out box, in window coordinates
    QRect inside;            // the part of it left inside the window and the areas clipping it
};
// All of the above hold, the card has a size, and at least half its area is inside.
bool sponsoredWellVisible(const SponsoredSight& sight);

class SponsoredViewTracker final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kTick{250};
    static constexpr std::chrono::milliseconds kNeeded{1000};

    // Watches the card (its child: it ends with it) and runs the action at most once.
    SponsoredViewTracker(QWidget* card, std::function<void()> action);

    bool fired() const { return fired_; }
    std::chrono::milliseconds visibleTime() const { return visible_; }
    // What the card shows now (the window's and its pages' state included).
    static SponsoredSight sightOf(const QWidget* card);

private:
    void tick();

    QPointer<QWidget> card_;
    std::function<void()> action_;
    clock::TimerHandle timer_;
    std::chrono::milliseconds visible_{0};
    bool fired_ = false;
};

}  // namespace vrex
