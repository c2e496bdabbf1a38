#include "features/competitions/presentation/sheet/BoulderEditSheet.h"

#include "features/competitions/presentation/sheet/BoulderEditPage.h"
#include "platform/router/Modals.h"

namespace vrex {

QCoro::Task<> openBoulderEditSheet(QWidget* context, BoulderSheetInputs inputs)
{
    router::ModalBuilder page = [inputs = std::move(inputs)]() -> QWidget* { return BoulderEditPage::guarded(inputs); };
    co_await router::pushFullWindowPage(context, std::move(page));
}

}  // namespace vrex
