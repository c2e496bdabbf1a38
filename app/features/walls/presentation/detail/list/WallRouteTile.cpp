/*
 * Shows one route as a card and, in admin mode, lays a round delete badge over it. The tile keeps
 * the wall and route ids itself: a tap on the badge reads them at that moment and hands them to
 * deleteRouteFromList, which asks, deletes and shows a note on failure. Sizes come from the card
 * alone, because the badge is a child outside the layout and is moved by hand on each resize.
 */
#include "features/walls/presentation/detail/list/WallRouteTile.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/routes/RouteProviders.h"
#include "core/routes/RouteRepository.h"
#include "core/routes/widgets/cards/RouteCard.h"
#include "core/routes/widgets/cards/RouteCardData.h"
#include "core/theme/AppColors.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/Icons.h"
#include "core/widgets/VrexNote.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"

#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace tileSize = wallRouteTileMetrics;

RouteCardData wallRouteCardData(const QString& wallId, const ClimbingRoute& route)
{
    RouteCardData data = RouteCardData::of(route);
    data.wallId = wallId;
    // Cleared after the card data is taken from the route, so no wall name is left whatever of()
    // filled in.
    data.wallName = std::nullopt;
    return data;
}

RouteDeleteBadge::RouteDeleteBadge(std::function<void()> onTap, QWidget* parent) : KeyTapDetector(parent)
{
    setObjectName(QStringLiteral("routeDeleteBadge"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(tileSize::badgeSize, tileSize::badgeSize);
    setRingRadius(tileSize::badgeRingRadius);
    setCursor(Qt::PointingHandCursor);
    setOnTap(std::move(onTap));
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        setAccessibleName(l.delete_button());
        setToolTip(l.delete_button());
    });
}

QSize RouteDeleteBadge::sizeHint() const
{
    return {tileSize::badgeSize, tileSize::badgeSize};
}

void RouteDeleteBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brand::errorRed);
    painter.drawEllipse(QRectF(rect()));
    if (isPressed() || isHovered()) {
        // Pressed wins over hovered: a held badge gets the 0.18 veil, a merely hovered one 0.10.
        painter.setBrush(withOpacity(brand::white, isPressed() ? 0.18 : 0.10));
        painter.drawEllipse(QRectF(rect()));
    }
    // (26 - 14) / 2 = 6, so the cross is drawn in the 14 pixel square from 6 to 20 on both axes.
    const double inset = (tileSize::badgeSize - tileSize::badgeIconSize) / 2.0;
    paintGlyph(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), Glyph::close, brand::white);
}

WallRouteTile::WallRouteTile(QString wallId, const ClimbingRoute& route, bool adminMode, QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), routeId_(route.id)
{
    setObjectName(QStringLiteral("wallRouteTile"));
    // Uses wallId_, since the parameter has already been moved from. The card has no parent until
    // the layout takes it in below.
    card_ = new RouteCard(wallRouteCardData(wallId_, route));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(card_);
    setSizePolicy(card_->sizePolicy());
    setAdminMode(adminMode);
}

bool WallRouteTile::setRoute(const ClimbingRoute& route)
{
    // Must follow the route shown: the badge reads routeId_ when tapped, so a stale id would
    // delete the route this tile showed before.
    routeId_ = route.id;
    return card_->setData(wallRouteCardData(wallId_, route));
}

void WallRouteTile::setAdminMode(bool adminMode)
{
    // The badge's existence is the record of admin mode, so asking for the current mode again
    // keeps the same badge.
    if (adminMode == (badge_ != nullptr)) return;
    if (!adminMode) {
        delete badge_;
        badge_ = nullptr;
        return;
    }
    // deleting_ belongs to the tile, not to the badge, so its state outlives a badge that is
    // removed and made again.
    badge_ = new RouteDeleteBadge(deleting_.wrap([this]() -> QCoro::Task<> {
                                      return deleteRouteFromList(this, wallId_, routeId_);
                                  }),
                                  this);
    placeBadge();
    // Qt does not show a child added to a parent that is already visible, so the badge is shown
    // explicitly.
    badge_->show();
    badge_->raise();
}

bool WallRouteTile::hasHeightForWidth() const
{
    return card_->hasHeightForWidth();
}

int WallRouteTile::heightForWidth(int width) const
{
    return card_->heightForWidth(width);
}

QSize WallRouteTile::sizeHint() const
{
    return card_->sizeHint();
}

QSize WallRouteTile::minimumSizeHint() const
{
    return card_->minimumSizeHint();
}

void WallRouteTile::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void WallRouteTile::placeBadge()
{
    if (!badge_) return;
    // For a tile 300 wide the badge starts at x = 300 - 4 - 26 = 270, which leaves 4 pixels on its
    // right.
    badge_->move(width() - tileSize::badgeInset - tileSize::badgeSize, tileSize::badgeInset);
    badge_->raise();
}

// The ids are taken by value, so they live in the coroutine's frame even if the tile that passed
// them is gone.
QCoro::Task<void> deleteRouteFromList(QWidget* context, QString wallId, QString routeId)
{
    // Awaited by callers too, so the context is held and checked after each wait.
    QPointer<QWidget> place = context;
    if (!place) co_return;
    const auto l = l10nOf(context);
    const VrexConfirmOptions question{.body = l->irreversibleAction(), .cancelLabel = l->cancel(), .destructive = true};
    const bool yes = co_await showVrexConfirm(context, l->delete_button(), l->delete_route_confirmation(), question);
    if (!yes || !place) co_return;
    // Read only after the yes, while the context still exists; the shared pointer then keeps the
    // repository alive through the deletion.
    const std::shared_ptr<RouteRepository> routes = read(place.data(), routeRepositoryProvider);
    std::exception_ptr failure;
    try {
        co_await routes->deleteRoute(wallId, routeId);
    } catch (...) {
        failure = std::current_exception();
    }
    // A failed deletion ends normally for an awaiting caller: the exception goes no further than
    // the note, and without a context it is dropped.
    if (!failure || !place) co_return;
    router::showNote(vrexNote(userErrorText(place.data(), failure), {.error = true}));
}

}  // namespace vrex
