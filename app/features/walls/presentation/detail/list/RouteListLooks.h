#pragma once

// How the route list's sort orders, personal filters and chip states look: their labels in the
// user's language, their icons and the colour of a chip's state.
#include "core/theme/AppColors.h"
#include "core/widgets/Icons.h"
#include "features/walls/domain/detail/RouteListModes.h"

#include <QString>

namespace vrex {

namespace l10n {
class AppLocalizations;
}

QString routeListSortLabel(const l10n::AppLocalizations& l, RouteListSort sort);
Glyph routeListSortGlyph(RouteListSort sort);

QString routeListFilterLabel(const l10n::AppLocalizations& l, RouteListFilter filter);
Glyph routeListFilterGlyph(RouteListFilter filter);

// An excluded chip in the error red, a selected one in the accent, a neutral one in the secondary
// text colour.
QColor chipChoiceColour(const AppColors& colours, ChipChoice choice);

}  // namespace vrex
