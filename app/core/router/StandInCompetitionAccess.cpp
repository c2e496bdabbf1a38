/*
 * Fills an information dialog with the localised organiser-access texts and waits until it is
 * done; without a context it returns at once, as there is nothing to take the language from.
 */
#include "core/router/StandInCompetitionAccess.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/dialogs/InfoDialog.h"

namespace vrex {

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
