#include "features/competitions/presentation/results/ClimberResultsSheet.h"

#include "core/widgets/BottomSheetFrame.h"
#include "platform/router/Modals.h"

namespace vrex {

QCoro::Task<> showClimberResultsSheet(QWidget* context, QString uid, QString compId)
{
    Q_UNUSED(context);
    Q_UNUSED(uid);
    Q_UNUSED(compId);
    router::ModalBuilder builder = []() -> QWidget* { return new BottomSheetFrame; };
    auto shown = router::showBottomSheet<bool>(std::move(builder), BottomSheetFrame::sheetOptions(BottomSheetStyle{}));
    co_await shown;
}

}  // namespace vrex
