/*
 * Finds the message catalogue for a widget through one process-wide lookup function that is
 * installed from outside. catalogueOf turns a missing or throwing lookup into nullptr, and
 * catalogueOrFallback builds on that to put the Slovak catalogue in its place.
 */
#include "core/widgets/WidgetCatalogue.h"

#include "core/widgets/WidgetsLogging.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"

namespace vrex {

Q_LOGGING_CATEGORY(lcWidgets, "vrex.widgets", QtWarningMsg)

namespace {
CatalogueLookup& installedLookup()
{
    // Created on first use, so installing a lookup does not depend on the order in which static
    // objects are initialised.
    static CatalogueLookup lookup;
    return lookup;
}
}  // namespace

void setCatalogueLookup(CatalogueLookup lookup)
{
    installedLookup() = std::move(lookup);
}

std::shared_ptr<const l10n::AppLocalizations> catalogueOf(const QWidget* widget)
{
    const CatalogueLookup& lookup = installedLookup();
    if (!lookup) return nullptr;
    try {
        return lookup(widget);
    } catch (const std::exception& e) {
        qCWarning(lcWidgets) << "catalogue lookup failed:" << e.what();
        return nullptr;
    }
}

std::shared_ptr<const l10n::AppLocalizations> catalogueOrFallback(const QWidget* widget)
{
    if (auto catalogue = catalogueOf(widget)) return catalogue;
    // Loaded the first time a lookup yields nothing, then shared by later calls.
    static const auto fallback = l10n::lookupAppLocalizations(l10n::Locale(QStringLiteral("sk")));
    return fallback;
}

}  // namespace vrex
