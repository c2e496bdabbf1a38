/*
 * Maps the two looks of the route forms' empty photo section onto the settings of the shared
 * AddPhotoPanel, which does the rest. The settings are computed before the base class is
 * constructed, which is why they come from a free function and not from a method.
 */
#include "features/routes/presentation/form/RouteAddPhotoPanel.h"

#include "app/l10n/AppLocalizations.h"

namespace vrex {

namespace {

// `outdoor` only affects the large panel's title; the edit box ignores it.
AddPhotoPanelLook routeAddPhotoLook(RouteAddPhotoPanel::Look look, bool outdoor)
{
    namespace m = routeAddPhotoPanelMetrics;
    AddPhotoPanelLook panel;
    panel.large = look == RouteAddPhotoPanel::Look::createPanel;
    if (panel.large) {
        panel.objectName = QStringLiteral("routePhotoPanel");
        panel.height = m::largeHeight;
        panel.glyph = Glyph::addAPhoto;
        panel.iconSize = m::largeIcon;
        // Captured by value, because the title callback is kept in the returned look and outlives
        // this call's parameters.
        panel.title = [outdoor](const l10n::AppLocalizations& l) {
            return outdoor ? l.routePhotoTheBoulder() : l.routePhotoTheWall();
        };
    } else {
        panel.objectName = QStringLiteral("routeAddPhotoBox");
        panel.height = m::boxHeight;
        panel.glyph = Glyph::addPhotoAlternate;
        panel.iconSize = m::boxIcon;
        panel.title = [](const l10n::AppLocalizations& l) { return l.addPhoto(); };
    }
    return panel;
}

}  // namespace

RouteAddPhotoPanel::RouteAddPhotoPanel(Look look, bool outdoor, std::function<void()> onTap, QWidget* parent)
    : AddPhotoPanel(routeAddPhotoLook(look, outdoor), std::move(onTap), parent)
{
}

}  // namespace vrex
