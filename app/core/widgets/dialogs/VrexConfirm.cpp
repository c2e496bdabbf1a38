/*
 * Asks a yes/no question in a modal dialog and turns the way it closed into a bool. The accent,
 * icon and cancel text are settled first; a builder then makes the frame from copies of those
 * values, and the coroutine waits for the router's result. The buttons and the cross share one
 * exit, the frame's finish, whose argument becomes the answer.
 */
#include "core/widgets/dialogs/VrexConfirm.h"

#include "app/l10n/AppLocalizations.h"
#include "core/widgets/Icons.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "platform/router/Modals.h"

namespace vrex {

QCoro::Task<bool> showVrexConfirm(QWidget* context, QString confirmLabel, QString title, VrexConfirmOptions options)
{
    const auto catalogue = catalogueOrFallback(context);
    const QColor accent = options.destructive ? brand::errorRed : brand::blue;
    const QIcon icon = options.icon.value_or(
        glyphIcon(options.destructive ? Glyph::deleteOutline : Glyph::helpOutline));
    const QString cancel = options.cancelLabel.value_or(catalogue->cancel());
    const bool enterConfirms = !options.destructive;

    // Captures by value, so the builder holds its own labels and options whenever the router calls
    // it; context is not used inside.
    router::ModalBuilder build = [=]() -> QWidget* {
        auto* frame = new VrexDialogFrame(DialogLayout::centred);
        frame->setObjectName(QStringLiteral("VrexConfirm"));
        frame->setPreferredWidth(questionDialogMetrics::width);
        frame->addCloseButton([frame] { frame->finish(false); });
        frame->setHeader(new DialogIconBadge(icon, accent, [accent](const AppTheme&) { return accent; }));
        frame->setTitle(title);
        if (options.body) frame->addBodyText(*options.body);
        if (options.bodyWidget) {
            // bodyWidget may return nullptr; the dialog then simply has no extra view.
            if (QWidget* extra = options.bodyWidget()) frame->addBody(extra);
        }
        ActionButton* confirm =
            frame->addAction(confirmLabel, [frame] { frame->finish(true); }, dialogConfirmButtonStyle(accent));
        confirm->setObjectName(QStringLiteral("confirm"));
        ActionButton* dismiss = frame->addAction(cancel, [frame] { frame->finish(false); }, dialogTextButtonStyle());
        dismiss->setObjectName(QStringLiteral("cancel"));
        if (enterConfirms) frame->setDefaultAction(confirm);
        return frame;
    };
    router::DialogOptions dialog;
    dialog.maxWidth = questionDialogMetrics::width;
    auto shown = router::showDialog<bool>(std::move(build), dialog);
    const std::optional<bool> answer = co_await shown;
    // A dialog closed without a result leaves the optional empty, which counts as a no.
    co_return answer.value_or(false);
}

}  // namespace vrex
