#pragma once

// The sponsored cards' texts apart from the widgets: the label of a campaign, the sheet's
// explanation, the advertising rules' address and the report mail.
#include "core/sponsored/SponsoredCampaign.h"

#include <QString>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// "Sponsored", "Paid partnership" or "Partner".
QString sponsoredLabelText(const l10n::AppLocalizations& l, SponsoredLabel label);
// What a card is announced as: the label text, ", " and the advertiser.
QString sponsoredAccessibleName(const l10n::AppLocalizations& l, const SponsoredCampaign& campaign);
// The sheet's paragraph: why it is shown, where the advertiser chose the walls (a wall's list only)
// and that only some languages see it, joined with single blanks.
QString sponsoredWhyText(const l10n::AppLocalizations& l, const SponsoredCampaign& campaign,
                         SponsoredPlacement placement);
// The advertising rules page of the product's web site.
QString sponsoredRulesUrl();

// The "mailto:" address that reports the campaign to the contact address, with its subject and a
// body that leaves room for the reason (in Slovak, whatever the app's language).
QString sponsoredReportMail(const QString& contactAddress, const SponsoredCampaign& campaign);

}  // namespace vrex
