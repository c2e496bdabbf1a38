/*
 * Turns editor values into user-facing text: step names, lengths and wall angles. The functions
 * hold no state; meters takes its locale from the current catalogue, while the others use the one
 * passed in.
 */
#include "features/generator/presentation/editor/TemplateStep.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"

#include <cmath>

namespace vrex {

QString TemplateStepX::labelOf(TemplateStep step, const l10n::AppLocalizations& l10n)
{
    switch (step) {
    case TemplateStep::info: return l10n.tedStepInfo();
    case TemplateStep::photo: return l10n.tedStepPhoto();
    case TemplateStep::sections: return l10n.tedStepSections();
    case TemplateStep::reach: return l10n.tedStepReach();
    case TemplateStep::holds: return l10n.tedStepHolds();
    case TemplateStep::zones: return l10n.tedStepZones();
    case TemplateStep::easyHolds: return l10n.tedStepEasy();
    case TemplateStep::hardHolds: return l10n.tedStepHard();
    }
    return {};
}

QString meters(double metres)
{
    QString text = QString::number(metres, 'f', 1);
    // QString::number writes a dot whatever the locale, so the comma has to be put in afterwards.
    if (AppStrings::current()->localeName() != QStringLiteral("en")) text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text + QStringLiteral(" m");
}

QString angleText(const l10n::AppLocalizations& l10n, double degrees)
{
    // std::round rounds halves away from zero.
    const auto n = static_cast<qint64>(std::round(degrees));
    // Tests the rounded value, so -0.4 reads as flat; -5.6 becomes -6 and is passed on as 6.
    if (n == 0) return l10n.tedAngleFlat();
    if (n < 0) return l10n.tedAngleSlab(-n);
    return l10n.tedAngleOverhang(n);
}

}  // namespace vrex
