#pragma once

#include <QObject>

#include <memory>

namespace vrex::router {

class Navigator;
class NavigatorKey;
class Router;

// The Escape key goes back, everywhere in the application: a key press of Escape (not a repeat)
// closes the root navigator's top route (dialog, sheet or page above the shell) with a plain pop,
// else pops the router (a page of the current tab); with nothing to pop, the key goes on to the
// focused widget. Seen before any widget's own key handling.
class EscapeBack : public QObject {
    Q_OBJECT
public:
    explicit EscapeBack(Router& router, QObject* parent = nullptr);
    ~EscapeBack() override;

    // The step back itself; answers whether it popped anything.
    bool goBack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<Navigator> root_;
    NavigatorKey* key_;
};

}  // namespace vrex::router
