#include "platform/router/EscapeBack.h"

#include "platform/router/Router.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace vrex::router {

EscapeBack::EscapeBack(Router& router, QObject* parent)
    : QObject(parent), root_(router.rootNavigatorPtr()), key_(router.config().navigatorKey)
{
    QCoreApplication::instance()->installEventFilter(this);
}

EscapeBack::~EscapeBack()
{
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool EscapeBack::goBack()
{
    Navigator* root = key_ ? key_->currentState() : root_.get();
    if (root && root->canPop()) {
        root->pop();
        return true;
    }
    Router* router = root_->router();
    if (router && router->canPop()) {
        router->pop();
        return true;
    }
    return false;
}

bool EscapeBack::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat() && goBack()) return true;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace vrex::router
