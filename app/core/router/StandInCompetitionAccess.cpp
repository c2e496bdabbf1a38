#include "core/router/StandInCompetitionAccess.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/router/StandInProviders.h"
#include "core/widgets/dialogs/InfoDialog.h"
#include "platform/async/Completer.h"
#include "platform/async/Timeout.h"
#include "platform/providers/ProviderScope.h"

#include <QPointer>

namespace vrex {

QCoro::Task<bool> mayOpenCompPanel(QWidget* context)
{
    providers::ProviderContainer* found = context ? providers::findContainer(context) : nullptr;
    if (!found) co_return false;
    const std::shared_ptr<providers::ProviderContainer> container = found->weakHandle().lock();
    if (!container || container->isDisposed()) co_return false;
    if (container->read(isOrganizerProvider)) co_return true;

    // The first list the co-authored competitions give, or a failure.
    Completer<bool> answer;
    providers::ProviderSubscription subscription = container->listen(
        coAuthoredCompetitionsProvider,
        [answer](const auto&, const providers::AsyncValue<QStringList>& next) {
            if (answer.isCompleted()) return;
            if (const QStringList* list = next.valueOrNull()) answer.complete(!list->isEmpty());
            else if (next.hasError()) answer.complete(false);
        },
        providers::ListenOptions{.fireImmediately = true});
    bool may = false;
    try {
        may = co_await withTimeout(answer.future(), std::chrono::duration_cast<std::chrono::milliseconds>(kCompPanelAnswerWait));
    } catch (...) {
        may = false;
    }
    subscription.close();
    co_return may;
}

QCoro::Task<> showOrganizerAccessSheet(QWidget* context)
{
    if (!context) co_return;
    const std::shared_ptr<const l10n::AppLocalizations> l = l10nOf(context);
    InfoDialogOptions sheet;
    sheet.title = l->compAccessTitle();
    sheet.paragraphs = {l->compAccessIntro(), l->compAccessFacts()};
    co_await showInfoDialog(std::move(sheet));
}

}  // namespace vrex
