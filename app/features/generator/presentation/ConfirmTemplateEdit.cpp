#include "features/generator/presentation/ConfirmTemplateEdit.h"

#include "app/l10n/AppLocalizations.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/VrexConfirm.h"

namespace vrex {

QCoro::Task<bool> confirmTemplateEdit(QWidget* context)
{
    const auto l = catalogueOrFallback(context);
    // Not destructive: an edit changes only routes made later, so the confirm is the brand blue.
    VrexConfirmOptions options{.body = l->genEditConfirmBody(), .cancelLabel = l->cancel()};
    co_return co_await showVrexConfirm(context, l->edit(), l->genEditConfirmTitle(), options);
}

}  // namespace vrex
