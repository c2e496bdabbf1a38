/*
 * Binds one router's root navigator to a widget that fills this view, and lays the router's notes
 * over it.
 */
#include "platform/router/RouterView.h"

#include "platform/router/NavigatorView.h"
#include "platform/router/NoteView.h"
#include "platform/router/Router.h"

namespace vrex::router {

RouterView::RouterView(Router& router, QWidget* parent)
    : QWidget(parent),
      root_(router.rootNavigatorPtr()),
      rootView_(new NavigatorView(root_, this)),
      noteView_(new NoteView(router.notesPtr(), this)),
      key_(router.config().navigatorKey)
{
    setObjectName(QStringLiteral("RouterView"));
    if (key_) key_->attachView(rootView_);
    // Siblings stack in creation order unless raised, and pages must not cover the notes.
    noteView_->raise();
}

RouterView::~RouterView()
{
    // Runs while rootView_ still exists, because child widgets are deleted later, in the QWidget
    // destructor.
    if (key_) key_->detachView(rootView_);
}

void RouterView::resizeEvent(QResizeEvent*)
{
    rootView_->setGeometry(rect());
    noteView_->place();
}

}  // namespace vrex::router
