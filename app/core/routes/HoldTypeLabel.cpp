/*
 * Picks the catalogue text for a hold role; the widget overload just finds the catalogue and
 * delegates, so one switch serves both.
 */
#include "core/routes/HoldTypeLabel.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"

namespace vrex {

QString localizedLabel(HoldType type, const l10n::AppLocalizations& texts)
{
    switch (type) {
    case HoldType::start: return texts.holdStart();
    case HoldType::movement: return texts.holdMovement();
    case HoldType::top: return texts.holdTop();
    case HoldType::feet: return texts.holdFeet();
    case HoldType::zone: return texts.holdZone();
    case HoldType::forbidden: return texts.holdForbidden();
    }
    // A value outside the enumerators is labelled as movement, the same fallback holdTypeName
    // uses.
    return texts.holdMovement();
}

QString localizedLabel(HoldType type, const QWidget* context)
{
    return localizedLabel(type, *l10nOf(context));
}

}  // namespace vrex
