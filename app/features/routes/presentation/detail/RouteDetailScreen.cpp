/*
 * Decides once between a single route page and a pager over the published route order, then keeps
 * that choice for the screen's life. The constructor only subscribes to the order; the first
 * answer fills paging_ and runs decide, which builds either single_ or pager_ with its swipe
 * input. Until then there is no page and only the theme's background is painted.
 */
#include "features/routes/presentation/detail/RouteDetailScreen.h"

#include "core/routes/RouteOrder.h"
#include "core/theme/ThemeScope.h"
#include "features/routes/presentation/detail/RouteDetailPage.h"
#include "features/routes/presentation/detail/RouteDetailPager.h"
#include "features/routes/presentation/detail/RouteSwipeInput.h"
#include "platform/providers/WidgetRef.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vrex {

RouteDetailScreen::RouteDetailScreen(QString wallId, QString routeId, QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), routeId_(std::move(routeId))
{
    setObjectName(QStringLiteral("routeDetailScreen"));
    // The router gives the arriving page the focus; the route keys are taken from there.
    setFocusPolicy(Qt::ClickFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The order is read once, as soon as the screen is in its session; later orders change nothing.
    orderLink_ = providers::watch(this, routeOrderProvider, [this](const std::optional<RouteOrder>& order) {
        // If the callback runs while watch is still being called, orderLink_ is not yet set and
        // the link cannot be dropped below; this check then turns later orders away.
        if (decided_) return;
        paging_ = routePagingFor(order, wallId_, routeId_);
        decide();
        if (orderLink_) orderLink_->deleteLater();
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

RouteDetailScreen::~RouteDetailScreen() = default;

void RouteDetailScreen::decide()
{
    decided_ = true;
    if (!paging_.isPaging()) {
        single_ = new RouteDetailPage(wallId_, routeId_, this);
        layout()->addWidget(single_);
        return;
    }
    // The builder outlives this function and is called again whenever the pager needs another
    // page, so it captures its own copies of the lists. Both are read at the same index, so they
    // must stay equal in length and order. Pages are made without a parent because the pager
    // adopts them.
    const QStringList routeIds = paging_.routeIds;
    const QStringList wallIds = paging_.wallIds;
    pager_ = new RouteDetailPager(static_cast<int>(routeIds.size()), paging_.initialIndex,
                                  [routeIds, wallIds](int index) -> QWidget* {
                                      return new RouteDetailPage(wallIds.at(index), routeIds.at(index));
                                  },
                                  this);
    layout()->addWidget(pager_);
    input_ = new RouteSwipeInput(pager_, this);
}

RouteDetailPage* RouteDetailScreen::currentPage() const
{
    if (single_) return single_;
    if (!pager_) return nullptr;
    // The current page can change with each movement of the pager, so it is looked up on every
    // call and not stored.
    return qobject_cast<RouteDetailPage*>(pager_->page(pager_->currentIndex()));
}

void RouteDetailScreen::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), colorsOf(this).background);
}

}  // namespace vrex
