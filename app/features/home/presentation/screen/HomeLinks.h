#pragma once

// Where the home page's taps lead: a page pushed above the home tab, or another tab (go).
#include "platform/router/Router.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace vrex {

inline void homePushFrom(const QWidget* context, const QString& location)
{
    if (router::Router* router = router::Router::maybeOf(context)) router->push(location);
}

inline void homeGoFrom(const QWidget* context, const QString& location)
{
    if (router::Router* router = router::Router::maybeOf(context)) router->go(location);
}

// A tap action that pushes the location from the widget while it lives.
inline std::function<void()> homePushAction(QWidget* context, QString location)
{
    return [self = QPointer<QWidget>(context), location = std::move(location)] {
        if (self) homePushFrom(self, location);
    };
}

// A tap action that goes to the location from the widget while it lives.
inline std::function<void()> homeGoAction(QWidget* context, QString location)
{
    return [self = QPointer<QWidget>(context), location = std::move(location)] {
        if (self) homeGoFrom(self, location);
    };
}

}  // namespace vrex
