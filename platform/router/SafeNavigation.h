#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace vrex::router {

// The step back that never leaves the user on an empty stack: pops the router above the widget
// when it can pop, else goes to the location; without a router, pops the nearest navigator if it
// can; otherwise nothing.
void popOrGo(const QWidget* context, const QString& location = QStringLiteral("/home"));

// The page the widget is on, as the owner of work the widget starts for the page (whileAlive): it
// lives while that page stays on its navigator, whatever the page rebuilds meanwhile, and ends when
// the page leaves. A follow-up of a pushed page belongs here, not to the button that pushed it: the
// page may replace that button (a route turned into its stand-in) before the answer comes.
// nullptr for a widget on no page, or on one that has left.
//
//     const QPointer<QObject> page = router::pageOf(this);
//     const auto result = co_await whileAlive(page, router.push<EditResult>(path));
//     if (result == EditResult::deleted) router::popOrGoFrom(page, fallback);
QObject* pageOf(const QWidget* widget);

// popOrGo for the page that pageOf answered, once its widgets may be gone: nothing when the page
// has left; otherwise its router pops when it can, else goes to the location.
void popOrGoFrom(const QPointer<QObject>& page, const QString& location = QStringLiteral("/home"));
// Only the pop: nothing when the page has left or its router cannot pop.
void popFrom(const QPointer<QObject>& page);

}  // namespace vrex::router
