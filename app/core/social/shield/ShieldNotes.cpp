/*
 * Looks up the router's notes from a widget once, at construction, so show() needs no widget
 * later; without them it uses router::showNote().
 */
#include "core/social/shield/ShieldNotes.h"

#include "platform/router/Modals.h"
#include "platform/router/Router.h"

namespace vrex {

ShieldNotes::ShieldNotes(const QWidget* context)
{
    if (router::Router* router = context ? router::Router::maybeOf(context) : nullptr) notes_ = router->notesPtr();
}

void ShieldNotes::show(router::Note note) const
{
    if (notes_) (void)notes_->show(std::move(note));
    else (void)router::showNote(std::move(note));
}

}  // namespace vrex
