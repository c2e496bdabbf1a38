/*
 * Turns an Escape press anywhere in the application into one guarded step back. The
 * application-wide event filter tests the key and calls goBack, which reaches the router through
 * the shared root navigator.
 */
#include "platform/router/EscapeBack.h"

#include "platform/router/Router.h"

#include <QApplication>
#include <QKeyEvent>

namespace vrex::router {

bool guardedBack(Router& router)
{
    return router.maybePop();
}

EscapeBack::EscapeBack(Router& router, QObject* parent) : QObject(parent), root_(router.rootNavigatorPtr())
{
    QCoreApplication::instance()->installEventFilter(this);
}

EscapeBack::~EscapeBack()
{
    // The application object may already be gone when this is destroyed during shutdown.
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool EscapeBack::goBack()
{
    // The navigator outlives its router only while a session is being replaced.
    Router* router = root_->router();
    return router && guardedBack(*router);
}

bool EscapeBack::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // goBack stands last because it acts: it runs only when all the other conditions hold, and
        // its false lets the key travel on.
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat() && !QApplication::activePopupWidget() &&
            !QApplication::activeModalWidget() && goBack()) {
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vrex::router
