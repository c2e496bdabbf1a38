#pragma once

#include "core/widgets/GoneScreen.h"
#include "features/routes/domain/detail/RoutePageCase.h"

#include <QString>

class QWidget;

namespace vrex {

namespace l10n {
class AppLocalizations;
}

// The page that stands in for a route that is not shown (every case but `route`): a route gone
// from its wall (or area, by the wall id) leads back there or home; an author the viewer blocked
// leads home or to the blocked users; a route the viewer reported leads home. `context` is the
// page the screen shows on, asked for its router when a button is used.
GoneScreen::Content routeGoneContent(QWidget* context, RoutePageCase shown, const QString& wallId,
                                     const l10n::AppLocalizations& l);

}  // namespace vrex
