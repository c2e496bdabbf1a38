/*
 * Shows a text note through the router found from the given widget, in place of the current note;
 * without a router the text is dropped.
 */
#include "features/generator/presentation/editor/frame/TemplateEditorNotes.h"

#include "core/widgets/VrexNote.h"
#include "platform/router/NoteMessenger.h"
#include "platform/router/Router.h"

namespace vrex {

void showTemplateEditorNote(const QWidget* context, const QString& text)
{
    router::Router* router = router::Router::maybeOf(context);
    if (!router) return;
    router::NoteMessenger& notes = router->notes();
    notes.hideCurrent();
    (void)notes.show(vrexNote(text));
}

}  // namespace vrex
