#include "platform/router/Modals.h"

#include "platform/router/Router.h"

namespace vrex::router {

Navigator* rootNavigator()
{
    return rootNavigatorKey.currentState();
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
