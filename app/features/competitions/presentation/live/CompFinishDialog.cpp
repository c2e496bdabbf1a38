/*
 * Asks the climber to confirm handing in, and holds the confirm button back until a countdown has
 * run out. The constructor starts a periodic timer; tick() lowers countdown_, and refreshConfirm()
 * turns the new value into the button's label and enabled state. showCompFinishDialog() opens the
 * dialog and reduces its outcome to a plain yes or no.
 */
#include "features/competitions/presentation/live/CompFinishDialog.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/widgets/Icons.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "platform/router/Modals.h"

namespace vrex {

namespace liveFinishLook = compFinishDialogMetrics;

CompFinishDialog::CompFinishDialog(QWidget* parent) : VrexDialogFrame(DialogLayout::standard, parent)
{
    setObjectName(QStringLiteral("compFinishDialog"));
    setPreferredWidth(liveFinishLook::width);
    setDismissible(false);
    const auto l = catalogueOrFallback(this);
    setTitle(l->compFinishConfirmTitle());
    addBodyText(l->compFinishConfirmBody());
    cancel_ = addAction(l->commonCancel(), [this] { finish(false); }, dialogTextButtonStyle());
    cancel_->setObjectName(QStringLiteral("compFinishCancel"));
    confirm_ = addAction(
        QString(),
        [this] {
            // Checks the countdown again, so the action itself cannot answer yes early, whatever
            // the button's state.
            if (countdown_ < 1) finish(true);
        },
        dialogConfirmButtonStyle(brand::errorRed, [this] { return countdown_ < 1; }));
    confirm_->setObjectName(QStringLiteral("compFinishConfirm"));
    // Gives the button its first label and disables it; confirm_ must already be set.
    refreshConfirm();
    ticker_ = clock::Clock::current().periodic(liveFinishLook::tick, [this] { tick(); });
}

void CompFinishDialog::tick()
{
    if (!isMounted(this)) {
        ticker_.cancel();
        return;
    }
    // From 3 the ticks give 2, 1 and 0, one second apart, so the button opens after the third; the
    // floor keeps the value from going negative.
    countdown_ = std::max(0, countdown_ - 1);
    refreshConfirm();
    if (countdown_ < 1) ticker_.cancel();
}

void CompFinishDialog::refreshConfirm()
{
    const auto l = catalogueOrFallback(this);
    const bool waiting = countdown_ >= 1;
    confirm_->setLabel(waiting ? l->compWaitSeconds(countdown_) : l->compFinishConfirmAction());
    confirm_->setEnabled(!waiting);
    // The button's style asks for countdown_ through a callback, so it is repainted whenever the
    // number changes.
    confirm_->update();
}

QCoro::Task<bool> showCompFinishDialog()
{
    router::ModalBuilder build = []() -> QWidget* { return new CompFinishDialog; };
    router::DialogOptions dialog;
    dialog.barrierDismissible = false;
    dialog.maxWidth = liveFinishLook::width;
    const std::optional<bool> answer = co_await router::showDialog<bool>(std::move(build), dialog);
    // A dialog that ends without an answer counts as a no.
    co_return answer.value_or(false);
}

}  // namespace vrex
