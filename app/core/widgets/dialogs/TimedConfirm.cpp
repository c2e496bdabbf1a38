/*
 * Asks for confirmation of a grave action and keeps the confirm button locked until a countdown
 * ends. The view's periodic timer calls tick(), which lowers secondsLeft_; refreshConfirm() then
 * derives the button's label and enabled state from it, and the button's style reads the same
 * count. Optional extra content is built by the caller's function and swapped in place on request.
 * showTimedConfirm wraps the view in a modal and returns its answer.
 */
#include "core/widgets/dialogs/TimedConfirm.h"

#include "app/l10n/AppLocalizations.h"
#include "core/widgets/Icons.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "platform/router/Modals.h"

#include <algorithm>

namespace vrex {

namespace timedConfirmMetrics {
constexpr std::chrono::milliseconds tick{1000};
constexpr int maxSeconds = 999;
}  // namespace timedConfirmMetrics

TimedConfirmView::TimedConfirmView(QString body, QString confirmLabel, QString title, QString cancelLabel,
                                   TimedConfirmOptions options, QWidget* parent)
    : VrexDialogFrame(DialogLayout::centred, parent),
      confirmLabel_(std::move(confirmLabel)),
      extra_(std::move(options.extra)),
      secondsLeft_(options.seconds)
{
    setObjectName(QStringLiteral("TimedConfirm"));
    setPreferredWidth(questionDialogMetrics::width);
    const QIcon icon = options.icon.value_or(glyphIcon(Glyph::warningAmber));
    setHeader(new DialogIconBadge(icon, brand::errorRed, [](const AppTheme&) { return brand::errorRed; }));
    setTitle(title);
    addBodyText(body);
    // Called before the actions are added and before any extra view exists, so replaceBody first
    // receives a null old widget.
    rebuildExtra();
    confirm_ = addAction(
        confirmLabel_,
        [this] {
            // The count is tested again on the press itself, so confirming does not rest on the
            // disabled state alone.
            if (secondsLeft_ < 1) finish(true);
        },
        dialogConfirmButtonStyle(brand::errorRed, [this] { return secondsLeft_ < 1; }));
    confirm_->setObjectName(QStringLiteral("confirm"));
    addAction(cancelLabel, [this] { finish(false); }, dialogTextButtonStyle())->setObjectName(QStringLiteral("cancel"));
    // Gives the button its first label and state; without it the count would appear only after the
    // first tick.
    refreshConfirm();
    // Counted in ticks of the app's clock; the timer goes with the view.
    ticker_ = clock::Clock::current().periodic(timedConfirmMetrics::tick, [this] { tick(); });
}

void TimedConfirmView::tick()
{
    // A tick after the dialog has gone (its view not yet destroyed) does nothing but stop.
    if (!isMounted(this)) {
        ticker_.cancel();
        return;
    }
    // Five seconds run 5, 4, 3, 2, 1, 0 and unlock on the fifth tick. A start of 0 or below is
    // unlocked already, and the first tick just stops the timer.
    secondsLeft_ = std::clamp(secondsLeft_ - 1, 0, timedConfirmMetrics::maxSeconds);
    refreshConfirm();
    if (secondsLeft_ < 1) ticker_.cancel();
}

void TimedConfirmView::refreshConfirm()
{
    if (!confirm_) return;
    const bool locked = secondsLeft_ >= 1;
    // With the label "Delete" and 3 seconds left the button reads "Delete (3)"; at 0 it reads
    // "Delete".
    confirm_->setLabel(locked ? confirmLabel_ + QStringLiteral(" (") + QString::number(secondsLeft_) + QLatin1Char(')')
                              : confirmLabel_);
    confirm_->setEnabled(!locked);
    confirm_->update();
}

void TimedConfirmView::rebuildExtra()
{
    if (!extra_) return;
    QPointer<TimedConfirmView> self = this;
    // The view is checked twice, since it can go before the callback is called and again before
    // the queued call runs.
    QWidget* next = extra_([self] {
        // Later, so the content that asked is not destroyed inside its own handler.
        if (self) QMetaObject::invokeMethod(self, [self] { if (self) self->rebuildExtra(); }, Qt::QueuedConnection);
    });
    // A builder that returns null leaves the current extra content in place.
    if (!next) return;
    replaceBody(extraView_, next);
    extraView_ = next;
}

QCoro::Task<bool> showTimedConfirm(QWidget* context, QString body, QString confirmLabel, QString title,
                                   TimedConfirmOptions options)
{
    const QString cancel = catalogueOrFallback(context)->cancel();
    router::ModalBuilder build = [=]() -> QWidget* {
        return new TimedConfirmView(body, confirmLabel, title, cancel, options);
    };
    router::DialogOptions dialog;
    dialog.barrierDismissible = false;
    dialog.maxWidth = questionDialogMetrics::width;
    auto shown = router::showDialog<bool>(std::move(build), dialog);
    const std::optional<bool> answer = co_await shown;
    // Closing without a value, as Escape may do, counts as a refusal.
    co_return answer.value_or(false);
}

}  // namespace vrex
