#pragma once

#include "platform/router/Navigator.h"

#include <QWidget>

#include <memory>

namespace vrex::router {

class NavigatorKey;
class NavigatorView;
class NoteMessenger;
class NoteView;
class Router;

// Shows a router: its root navigator (with the tab shell, pages, dialogs and sheets) filling the
// view, and the notes above it. The app puts it where the routed content goes.
class RouterView : public QWidget {
    Q_OBJECT
public:
    explicit RouterView(Router& router, QWidget* parent = nullptr);
    ~RouterView() override;

    // The router shown; nullptr once it is gone.
    Router* router() const { return root_->router(); }
    Navigator* rootNavigator() const { return root_.get(); }
    NavigatorView* rootView() const { return rootView_; }
    NoteView* noteView() const { return noteView_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::shared_ptr<Navigator> root_;
    NavigatorView* rootView_;
    NoteView* noteView_;
    NavigatorKey* key_;
};

}  // namespace vrex::router
