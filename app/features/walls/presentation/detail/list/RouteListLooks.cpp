/*
 * Turns sort orders, personal filters and chip states into labels, icons and colours, through
 * switches that keep no state. Labels are read from the AppLocalizations passed in, so a caller
 * has to ask again after a language change. A value that matches no case falls through to the
 * return after the switch.
 */
#include "features/walls/presentation/detail/list/RouteListLooks.h"

#include "app/l10n/AppLocalizations.h"

namespace vrex {

QString routeListSortLabel(const l10n::AppLocalizations& l, RouteListSort sort)
{
    // There is no default case, which lets a compiler warn when a new order has no label here.
    switch (sort) {
    case RouteListSort::bySector: return l.sortBySector();
    case RouteListSort::newest: return l.sortNewest();
    case RouteListSort::oldest: return l.sortOldest();
    case RouteListSort::hardest: return l.sortHardest();
    case RouteListSort::easiest: return l.sortEasiest();
    case RouteListSort::mostPopular: return l.wallSortMostPopular();
    case RouteListSort::mostAttempted: return l.wallSortMostAttempts();
    }
    // Reached only by a value outside the cases, such as a cast integer. The label then reads as
    // newest, while routeListSortGlyph answers with the general sort icon.
    return l.sortNewest();
}

Glyph routeListSortGlyph(RouteListSort sort)
{
    switch (sort) {
    case RouteListSort::bySector: return Glyph::viewAgenda;
    case RouteListSort::newest: return Glyph::fiberNew;
    case RouteListSort::oldest: return Glyph::history;
    case RouteListSort::hardest: return Glyph::arrowUpward;
    case RouteListSort::easiest: return Glyph::arrowDownward;
    case RouteListSort::mostPopular: return Glyph::whatshot;
    case RouteListSort::mostAttempted: return Glyph::repeat;
    }
    return Glyph::sort;
}

QString routeListFilterLabel(const l10n::AppLocalizations& l, RouteListFilter filter)
{
    switch (filter) {
    case RouteListFilter::notTried: return l.wallFilterNeverTried();
    case RouteListFilter::inProgress: return l.wallFilterInProgress();
    case RouteListFilter::notSent: return l.wallFilterNotSent();
    case RouteListFilter::sent: return l.wallFilterSent();
    }
    return l.wallFilterSent();
}

Glyph routeListFilterGlyph(RouteListFilter filter)
{
    switch (filter) {
    case RouteListFilter::notTried: return Glyph::block;
    case RouteListFilter::inProgress: return Glyph::pending;
    case RouteListFilter::notSent: return Glyph::flag;
    case RouteListFilter::sent: return Glyph::checkCircleOutline;
    }
    // The fallback is the icon that the filter pill itself carries.
    return Glyph::tune;
}

QColor chipChoiceColour(const AppColors& colours, ChipChoice choice)
{
    switch (choice) {
    case ChipChoice::excluded: return brand::errorRed;
    case ChipChoice::selected: return colours.accent;
    case ChipChoice::neutral: return colours.textSecondary;
    }
    // An unknown choice looks the same as a neutral chip.
    return colours.textSecondary;
}

}  // namespace vrex
