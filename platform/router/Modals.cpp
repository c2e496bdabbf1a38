/*
 * Finds the root navigator through the process-wide key and opens full-window pages and notes on
 * it. The navigator is looked up afresh on each call, and without one a call ends quietly.
 */
#include "platform/router/Modals.h"

#include "platform/router/Router.h"

namespace vrex::router {

Navigator* rootNavigator()
{
    return rootNavigatorKey.currentState();
}

QCoro::Task<std::any> pushFullWindowPage(QWidget* context, ModalBuilder builder)
{
    Navigator* root = rootNavigator();
    // The key wins; the context's own router is asked only while the key is empty.
    if (!root && context) {
        if (Router* router = Router::maybeOf(context)) root = &router->rootNavigator();
    }
    if (!root) co_return std::any{};
    ModalRoute page;
    page.kind = ModalKind::Dialog;
    page.dialog.fullScreen = true;
    page.dialog.barrierDismissible = false;
    page.dialog.transparentBackground = true;
    page.builder = std::move(builder);
    // The value stays untyped here; openFullWindowPage turns it into a T.
    std::any result = co_await root->pushModal(std::move(page));
    co_return result;
}

NoteMessenger* noteMessenger()
{
    Navigator* root = rootNavigator();
    Router* router = root ? root->router() : nullptr;
    return router ? &router->notes() : nullptr;
}

QCoro::Task<NoteClosedReason> showNote(Note note)
{
    NoteMessenger* messenger = noteMessenger();
    if (!messenger) co_return NoteClosedReason::Remove;
    co_return co_await messenger->show(std::move(note));
}

void hideCurrentNote()
{
    if (NoteMessenger* messenger = noteMessenger()) messenger->hideCurrent();
}

}  // namespace vrex::router
