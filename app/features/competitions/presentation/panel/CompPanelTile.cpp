/*
 * Turns one competition into a tappable card around a CompListRow. The row gets its status colour
 * on construction and its texts from the language watch, through the functions of CompPanelRules;
 * the getters read them back from the row. A tap pushes the path that compPanelPathOf picks for
 * the competition.
 */
#include "features/competitions/presentation/panel/CompPanelTile.h"

#include "app/l10n/AppLocalizations.h"
#include "core/competitions/widgets/CompListRow.h"
#include "core/competitions/widgets/CompPanelPaths.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "features/competitions/presentation/panel/CompPanelRules.h"
#include "platform/router/Router.h"

namespace vrex {

namespace tm = compPanelTileMetrics;

// The base is initialised before competition_, so the status is read before the parameter is moved
// from. The tap handler only stores this and reads competition_ later, on a tap.
CompPanelTile::CompPanelTile(CompetitionEntity competition, QWidget* parent)
    : VrexCard(new CompListRow(compStatusColour(competition.status)),
               {.padding = QMargins(tm::padding, tm::padding, tm::padding, tm::padding),
                .margin = QMargins(tm::shadowRoom, tm::shadowRoom, tm::shadowRoom, tm::shadowRoom),
                .onTap = [this] { open(); }},
               parent),
      competition_(std::move(competition))
{
    setObjectName(QStringLiteral("compPanelTile"));
    setProperty("compId", competition_.id);
    // child() is the row given to VrexCard above, hence the static cast; the watch below needs
    // row_.
    row_ = static_cast<CompListRow*>(child());
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        const QString title = compPanelTileTitle(l, competition_.name, [this](const QString& name) { return censorFor(this, name); });
        row_->setTexts(title, compPanelTileSubtitle(l, competition_, shortDate(this, competition_.createdAt)));
        // The accessible name is the censored title, not the raw name.
        setAccessibleName(title);
    });
}

QString CompPanelTile::title() const
{
    return row_->title();
}

QString CompPanelTile::subtitle() const
{
    return row_->subtitle();
}

QColor CompPanelTile::statusColour() const
{
    return row_->colour();
}

void CompPanelTile::open()
{
    if (auto* router = router::Router::maybeOf(this)) router->push(compPanelPathOf(competition_));
}

}  // namespace vrex
