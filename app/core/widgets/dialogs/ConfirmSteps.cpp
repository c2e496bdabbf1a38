/*
 * Runs a chain of confirm dialogs as one coroutine, awaiting each answer before building the next
 * question. The steps are taken by value and live in the coroutine's frame, so references into
 * them hold across the waits.
 */
#include "core/widgets/dialogs/ConfirmSteps.h"

#include "app/l10n/AppLocalizations.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "core/widgets/dialogs/VrexConfirm.h"

#include <QPointer>

namespace vrex {

QCoro::Task<bool> confirmSteps(QWidget* context, std::vector<ConfirmStep> steps)
{
    // The widget may be destroyed while a dialog is awaited; the QPointer then turns null and the
    // check at the top of the loop ends the chain.
    QPointer<QWidget> caller = context;
    const auto catalogue = catalogueOrFallback(context);
    const int total = static_cast<int>(steps.size());
    for (int i = 0; i < total; ++i) {
        if (!caller || !isMounted(caller)) co_return false;
        const ConfirmStep& step = steps[static_cast<std::size_t>(i)];
        VrexConfirmOptions options;
        options.body = step.text;
        options.destructive = true;
        if (total >= 2) {
            const QString line = catalogue->confirmStepOf(i + 1, total);
            // Captures the text by value, so the factory does not depend on this iteration's
            // local.
            options.bodyWidget = [line]() -> QWidget* {
                auto* text = new StyledText(line, [](const AppTheme& t) {
                    TextStyle s = t.text.bodySmall;
                    s.color = t.colors.textMuted;
                    return s;
                });
                text->setObjectName(QStringLiteral("confirmStepLine"));
                text->setAlignment(Qt::AlignHCenter);
                return text;
            };
        }
        auto asked = showVrexConfirm(caller, step.yes, step.title, options);
        const bool yes = co_await asked;
        if (!yes) co_return false;
    }
    co_return true;
}

}  // namespace vrex
