/*
 * Keeps a route search's shown flag and query, and turns page scrolls into requests. State is
 * written before a signal goes out, so a listener that reads it back sees the new values. show,
 * hide and setQuery return silently when nothing would change, so the field and the controller can
 * follow each other without looping.
 */
#include "features/walls/presentation/detail/RouteSearchController.h"

#include "platform/scopes/Haptics.h"

#include <QPointer>

namespace vrex {

RouteSearchController::RouteSearchController(QObject* parent) : QObject(parent) {}

RouteSearchController::~RouteSearchController() = default;

bool RouteSearchController::isSearching() const
{
    return visible_ && !query_.trimmed().isEmpty();
}

void RouteSearchController::show()
{
    if (visible_) return;
    visible_ = true;
    scopes::Haptics::selectionClick();
    Q_EMIT changed();
}

void RouteSearchController::showAndFocus()
{
    show();
    // The field exists and is laid out once the turn that showed it is over.
    QPointer<RouteSearchController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            // hide may have run before this queued call, and then no focus is asked for.
            if (self && self->visible_) Q_EMIT self->focusRequested();
        },
        Qt::QueuedConnection);
}

void RouteSearchController::hide()
{
    if (!visible_ && query_.isEmpty()) return;
    visible_ = false;
    query_.clear();
    Q_EMIT unfocusRequested();
    Q_EMIT changed();
}

void RouteSearchController::setQuery(const QString& query)
{
    if (query == query_) return;
    query_ = query;
    Q_EMIT changed();
}

void RouteSearchController::clear()
{
    setQuery(QString());
}

bool RouteSearchController::onScroll(const ScrollNotification& notification)
{
    const RouteSearchGestures::Outcome outcome = gestures_.onScroll(notification, visible_);
    // A listener may delete this object during an emit, so self is tested before each round and
    // before show.
    QPointer<RouteSearchController> self(this);
    for (int i = 0; i < outcome.loadMore && self; ++i) {
        ++loadMoreRequests_;
        Q_EMIT loadMoreRequestsChanged(loadMoreRequests_);
    }
    if (self && outcome.show) show();
    return false;
}

}  // namespace vrex
