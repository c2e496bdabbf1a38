/*
 * Watches whole widget trees with a single event filter object that is installed on each widget in
 * them. watch() walks the existing children, and eventFilter() extends the watch to children added
 * later before it passes the event to the handler. The public class only forwards to the filter,
 * whose destruction ends the watching.
 */
#include "core/widgets/WidgetTreeWatch.h"

#include <QChildEvent>
#include <QEvent>
#include <QPointer>
#include <QSet>

namespace vrex {

class WidgetTreeWatch::Filter final : public QObject {
public:
    explicit Filter(Handler handler) : handler_(std::move(handler)) {}

    void watch(QObject* object)
    {
        // Stops at children that are not widgets, such as layouts; the widgets a layout arranges
        // are children of its parent widget and are reached from there.
        if (!object || !object->isWidgetType()) return;
        // Installed again, the filter moves to the front of the object's filters, as when first
        // installed; it is counted once.
        if (!watched_.contains(object)) {
            watched_.insert(object);
            // Without the removal, a new widget at a freed address would count as watched already.
            connect(object, &QObject::destroyed, this, [this](QObject* gone) { watched_.remove(gone); });
        }
        object->installEventFilter(this);
        for (QObject* child : object->children()) watch(child);
    }

    bool watches(const QObject* object) const { return watched_.contains(const_cast<QObject*>(object)); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded) watch(static_cast<QChildEvent*>(event)->child());
        // An empty handler takes nothing, so events go on to the widget.
        return handler_ && handler_(watched, event);
    }

private:
    Handler handler_;
    QSet<QObject*> watched_;
};

WidgetTreeWatch::WidgetTreeWatch(Handler handler) : filter_(std::make_unique<Filter>(std::move(handler))) {}

// Defined here because unique_ptr needs the complete Filter to delete it.
WidgetTreeWatch::~WidgetTreeWatch() = default;

void WidgetTreeWatch::watch(QObject* root) { filter_->watch(root); }

bool WidgetTreeWatch::watches(const QObject* object) const { return filter_->watches(object); }

}  // namespace vrex
