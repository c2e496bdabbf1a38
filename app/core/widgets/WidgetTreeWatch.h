#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QEvent;

namespace vrex {

// Sees the events of a widget and of every widget inside it, also of those added to it later,
// before they arrive (an event filter on each): the one way a gesture or hint watches the raw
// pointer over a tree of widgets it does not own. The handler answers whether it took the event
// (true: it goes no further); it sees a ChildAdded after the new child is watched. Several roots
// may be watched; watching one again changes nothing.
//
// Destroying the watch ends it at once, so keep it as the owner's last member: it goes before the
// rest of the owner, and never calls into an owner half destroyed.
//
//     WidgetTreeWatch watch_{[this](QObject* watched, QEvent* event) { return observe(watched, event); }};
//     watch_.watch(child);
class WidgetTreeWatch {
public:
    using Handler = std::function<bool(QObject* watched, QEvent* event)>;

    explicit WidgetTreeWatch(Handler handler);
    ~WidgetTreeWatch();
    WidgetTreeWatch(const WidgetTreeWatch&) = delete;
    WidgetTreeWatch& operator=(const WidgetTreeWatch&) = delete;

    // The object (when it is a widget) and every widget inside it, now and later.
    void watch(QObject* root);
    // Whether the object's events pass the watch.
    bool watches(const QObject* object) const;

private:
    class Filter;
    std::unique_ptr<Filter> filter_;
};

}  // namespace vrex
