/*
 * Supplies the help sheet's rows: each holds either a hold role or a boulder status and works out
 * its fill, ring and text on request. The three methods ask the variant for a HoldType first and
 * otherwise read it as a status. Nothing is stored besides that value, so theme and catalogue come
 * in with each call.
 */
#include "features/competitions/presentation/help/CompHelpRows.h"

#include "app/l10n/AppLocalizations.h"
#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"

namespace vrex {

namespace {

inline constexpr double helpHoldFillOpacity = 0.45;

QString helpHoldText(HoldType type, const l10n::AppLocalizations& l)
{
    switch (type) {
    case HoldType::start: return l.welcomeColorStart();
    case HoldType::movement: return l.welcomeColorMovement();
    case HoldType::top: return l.welcomeColorTop();
    case HoldType::feet: return l.welcomeColorFeet();
    case HoldType::zone: return l.welcomeColorZone();
    case HoldType::forbidden: return l.welcomeColorForbidden();
    }
    // No default above, so a compiler can warn about a role without a case; a value outside the
    // enumerators falls through to the movement text.
    return l.welcomeColorMovement();
}

}  // namespace

QColor CompHelpRow::fill(const AppTheme& theme) const
{
    // The ring's colour at 45 % opacity, so the ring stands out against its own fill.
    if (const auto* type = std::get_if<HoldType>(&what)) return withOpacity(argb(holdTypeArgb(*type)), helpHoldFillOpacity);
    const CompBoulderStatus status = std::get<CompBoulderStatus>(what);
    // Not started shows an empty ring.
    if (status == CompBoulderStatus::none) return Qt::transparent;
    return CompBoulderStatusLook::fill(status, theme);
}

QColor CompHelpRow::ring(const AppTheme& theme) const
{
    if (const auto* type = std::get_if<HoldType>(&what)) return argb(holdTypeArgb(*type));
    return CompBoulderStatusLook::text(std::get<CompBoulderStatus>(what), theme);
}

QString CompHelpRow::text(const l10n::AppLocalizations& l) const
{
    if (const auto* type = std::get_if<HoldType>(&what)) return helpHoldText(*type, l);
    return CompBoulderStatusLook::label(std::get<CompBoulderStatus>(what), l);
}

std::vector<CompHelpRow> compHelpHoldRows()
{
    std::vector<CompHelpRow> rows;
    // The braces build the row from the loop value, whose type picks the variant's alternative.
    for (HoldType type : kHoldTypes) rows.push_back({type});
    return rows;
}

std::vector<CompHelpRow> compHelpStatusRows()
{
    std::vector<CompHelpRow> rows;
    for (CompBoulderStatus status : kCompBoulderStatuses) rows.push_back({status});
    return rows;
}

}  // namespace vrex
