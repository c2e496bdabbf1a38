/*
 * Chooses which map card a route page shows and keeps it in step with the route and the wall. Both
 * setters store their value and call showSection(), which works out the section anew and either
 * refreshes the present card or replaces it. The cards get callbacks that lead back here, so a tap
 * or a save uses the route held at that moment, not the one the card was made with.
 */
#include "features/routes/presentation/detail/RouteMapBlock.h"

#include "core/utils/UncaughtErrors.h"
#include "core/walls/map/WallMapViewer.h"
#include "features/routes/presentation/detail/RouteMapCards.h"
#include "features/routes/presentation/detail/RouteMapSave.h"
#include "platform/climbing/OutdoorId.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

RouteMapBlock::RouteMapBlock(QString wallId, ClimbingRoute route, QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), route_(std::move(route))
{
    setObjectName(QStringLiteral("routeMapBlock"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    showSection();
}

void RouteMapBlock::setRoute(ClimbingRoute route)
{
    route_ = std::move(route);
    showSection();
}

void RouteMapBlock::setWall(bool wallLoaded, std::optional<WallEntity> wall)
{
    wallLoaded_ = wallLoaded;
    wall_ = std::move(wall);
    showSection();
}

std::function<void()> RouteMapBlock::openAction()
{
    if (!wallLoaded_ || !wall_ || section_.kind != RouteMapSection::Kind::showPlace) return {};
    // The viewer shows the wall's current plan, so a card drawn on another plan gets no open
    // action.
    if (wall_->mapImageUrl.value_or(QString()) != section_.planUrl) return {};
    // Reads wall_ and route_ at the tap. That holds because a change of either runs showSection(),
    // which renews the action or drops the card.
    return [this] { runUnawaited(showWallMapViewer(this, *wall_, route_.id)); };
}

void RouteMapBlock::showSection()
{
    const RouteMapSection next =
        routeMapSectionFor(route_, wallLoaded_, wall_ ? wall_->mapImageUrl : std::optional<QString>());
    // Keeping the card for the same kind and plan matters most for the marking card: a new one
    // would lose a point picked but not yet saved.
    const bool sameCard = card_ && next.kind == section_.kind && next.planUrl == section_.planUrl;
    section_ = next;
    if (sameCard) {
        if (auto* place = qobject_cast<RouteMapCard*>(card_)) {
            place->setPosition(section_.position);
            // The wall may have arrived or gone since, so the action is renewed even when the card
            // stays.
            place->setOnOpen(openAction());
        }
        return;
    }
    delete card_;
    card_ = nullptr;
    switch (section_.kind) {
    case RouteMapSection::Kind::none:
        break;
    case RouteMapSection::Kind::markStart: {
        // The callback can outlive the block, so it holds a guarded pointer and returns a task
        // that ends at once when the block is gone.
        QPointer<RouteMapBlock> self(this);
        card_ = new RouteMarkOnMapCard(section_.planUrl, [self](double x, double y) -> QCoro::Task<> {
            // The route as shown when the climber saved, in the session the page is in.
            if (!self) return []() -> QCoro::Task<> { co_return; }();
            return saveRouteMapPlace(self, self->route_, x, y);
        });
        break;
    }
    case RouteMapSection::Kind::showPlace:
        card_ = new RouteMapCard(climbing::isOutdoorId(wallId_), section_.planUrl, section_.position, openAction());
        break;
    }
    if (card_) layout()->addWidget(card_);
    setVisible(card_ != nullptr);
}

}  // namespace vrex
