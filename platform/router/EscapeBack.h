#pragma once

#include <QObject>

#include <memory>

namespace vrex::router {

class Navigator;
class Router;

// The one step back of the keyboard and of the menu's back command: the guarded pop of the back
// button (Router::maybePop) from the top of the application — a dialog, sheet or page above the
// shell, else the current tab's page. A route whose page refuses (PopScope: unsaved edits, a panel
// that cannot be dismissed) stays and is told; that still counts as handled. Answers whether
// anything handled it (false: nothing could pop).
bool guardedBack(Router& router);

// The Escape key goes back, everywhere in the application: a key press of Escape (not a repeat)
// takes guardedBack; with nothing to pop, the key goes on to the focused widget. Seen before any
// widget's own key handling, except while a popup or a separate modal window (a context menu, a
// file dialog) is open: that one gets the key, to close itself.
class EscapeBack : public QObject {
    Q_OBJECT
public:
    explicit EscapeBack(Router& router, QObject* parent = nullptr);
    ~EscapeBack() override;

    // The step back itself; answers whether it was handled.
    bool goBack();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::shared_ptr<Navigator> root_;
};

}  // namespace vrex::router
