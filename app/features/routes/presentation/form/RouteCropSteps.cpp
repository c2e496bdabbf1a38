/*
 * Holds the page test and the error note that both crop flows use.
 */
#include "features/routes/presentation/form/RouteCropSteps.h"

#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "platform/router/Modals.h"

namespace vrex {

bool routeCropPageShown(const QPointer<QWidget>& page)
{
    // The null test comes first, so isMounted is not called for a destroyed page.
    return page && isMounted(page.data());
}

void showRouteCropFailure(const QString& text)
{
    router::showNote(vrexNote(text, {.error = true}));
}

}  // namespace vrex
