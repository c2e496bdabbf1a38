/*
 * Opens the boulder edit page as a full-window route: the session's draft store is read through
 * the provider first, then captured with the inputs in a builder that is handed to the router and
 * makes the guarded page.
 */
#include "features/competitions/presentation/sheet/BoulderEditSheet.h"

#include "features/competitions/presentation/sheet/BoulderEditPage.h"
#include "features/competitions/presentation/sheet/BoulderSaveCycle.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

namespace vrex {

const providers::Provider<std::shared_ptr<BoulderSheetDrafts>> boulderSheetDraftsProvider(
    "boulderSheetDraftsProvider",
    [](providers::Ref&) -> std::shared_ptr<BoulderSheetDrafts> { return std::make_shared<BoulderSheetDrafts>(); });

QCoro::Task<> openBoulderEditSheet(QWidget* context, BoulderSheetInputs inputs)
{
    std::shared_ptr<BoulderSheetDrafts> drafts = providers::read(context, boulderSheetDraftsProvider);
    // The lambda is not mutable, so its captures stay const and guarded receives copies of them.
    router::ModalBuilder page = [inputs = std::move(inputs), drafts = std::move(drafts)]() -> QWidget* {
        return BoulderEditPage::guarded(inputs, drafts);
    };
    co_await router::pushFullWindowPage(context, std::move(page));
}

}  // namespace vrex
