/*
 * Assembles the texts shown or sent for a sponsored campaign with free functions that keep no
 * state: translated sentences come from the localizations object the caller passes, the rest from
 * fixed strings and campaign fields.
 */
#include "core/sponsored/widgets/SponsoredTexts.h"

#include "app/l10n/AppLocalizations.h"
#include "core/config/AppConfig.h"
#include "core/utils/UriComponent.h"

#include <QStringList>

namespace vrex {

QString sponsoredLabelText(const l10n::AppLocalizations& l, SponsoredLabel label)
{
    switch (label) {
    case SponsoredLabel::paid: return l.sponsoredLabelPaid();
    case SponsoredLabel::partner: return l.sponsoredLabelPartner();
    // Leaving by break lets the return below also serve a value outside the enumerators, so every
    // path yields a text.
    case SponsoredLabel::sponsored: break;
    }
    return l.sponsoredLabel();
}

QString sponsoredAccessibleName(const l10n::AppLocalizations& l, const SponsoredCampaign& campaign)
{
    return sponsoredLabelText(l, campaign.label) + QStringLiteral(", ") + campaign.advertiser;
}

QString sponsoredWhyText(const l10n::AppLocalizations& l, const SponsoredCampaign& campaign,
                         SponsoredPlacement placement)
{
    QStringList sentences{l.sponsoredWhyBody()};
    // A campaign that targets walls still gets no place sentence outside the routes placement.
    // Without either extra sentence, join returns the body alone, with no trailing blank.
    if (placement == SponsoredPlacement::routes && campaign.targetsWalls()) sentences.append(l.sponsoredWhyPlace());
    if (!campaign.languages.isEmpty()) sentences.append(l.sponsoredWhyLanguage());
    return sentences.join(QLatin1Char(' '));
}

QString sponsoredRulesUrl()
{
    return QStringLiteral("https://") + AppConfig::siteHost() + QStringLiteral("/web/reklama.html");
}

QString sponsoredReportMail(const QString& contactAddress, const SponsoredCampaign& campaign)
{
    const QString subject = QStringLiteral("Nahlásenie reklamy: ") + campaign.advertiser + QStringLiteral(" (") +
                            campaign.id + QLatin1Char(')');
    const QString body = QStringLiteral("Ahoj, nahlasujem reklamu „") + campaign.title + QStringLiteral("“ (") +
                         campaign.id + QStringLiteral(").\n\nDôvod:\n");
    // Subject and body are handed over as plain text, with raw line breaks and quotation marks.
    return mailLink(contactAddress, subject, body);
}

}  // namespace vrex
