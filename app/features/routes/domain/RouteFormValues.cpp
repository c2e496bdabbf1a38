/*
 * Keeps repeats out of the tags and stops campus and all feet both being on, provided changes go
 * through these methods.
 */
#include "features/routes/domain/RouteFormValues.h"

namespace vrex {

bool routeNameMissing(const QString& name)
{
    return name.trimmed().isEmpty();
}

void RouteFormValues::selectTag(const QString& tag, bool selected)
{
    if (!selected) tags.removeAll(tag);
    else if (!tags.contains(tag)) tags.append(tag);
}

void RouteFormValues::setCampus(bool on)
{
    campus = on;
    // Switching campus off leaves allFeet alone, so both may be off.
    if (on) allFeet = false;
}

void RouteFormValues::setAllFeet(bool on)
{
    allFeet = on;
    if (on) campus = false;
}

}  // namespace vrex
