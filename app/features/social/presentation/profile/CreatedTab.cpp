/*
 * Shows one person's created routes as exactly one of four views: an error with retry, a loader,
 * an empty text or a searchable card list. The feed, the climb scope, the shield, the view width
 * and the language each call rebuild(), which filters the feed's latest routes again and picks the
 * view. A list already on screen is fed new routes in place; in the other cases the layout is
 * emptied and filled afresh. listed() runs the same filter on demand, so it agrees with what
 * rebuild() shows.
 */
#include "features/social/presentation/profile/CreatedTab.h"

#include "core/profile/widgets/MadeRoutesFeed.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/walls/ClimbScopeBar.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/utils/FsParse.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/Adaptive.h"
#include "core/routes/RouteOrder.h"
#include "core/routes/ClimbingRoute.h"
#include "core/routes/RouteProviders.h"
#include "core/routes/widgets/cards/RouteCard.h"
#include "core/profile/widgets/FilteredCreatedList.h"
#include "core/profile/widgets/MadeRouteRows.h"
#include "features/social/presentation/profile/CreatedRoutes.h"
#include "platform/providers/WidgetRef.h"

#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace vrex::userProfile {

namespace {

// Takes items from the front until the layout is empty. Stretches have no widget, so only their
// layout item is deleted. Widgets go through deleteLater because a rebuild can start inside a
// callback of one of them, such as the retry of the error view.
void createdTabClear(QVBoxLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            // Out of sight at once: the list that takes its place may be transparent over it.
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

// The route card of a route document.
RouteCardData createdRouteCardData(const firestore::DocumentSnapshot& route)
{
    return RouteCardData::of(ClimbingRoute::fromMap(route.id(), route.data()));
}

}  // namespace

CreatedTab::CreatedTab(QString userId, QWidget* parent) : QWidget(parent), userId_(std::move(userId))
{
    setObjectName(QStringLiteral("createdTab"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    feed_ = new profile::MadeRoutesFeed(this, userId_, createdTabMetrics::madeRoutesLimit, [this] { rebuild(); });
    providers::watch(this, effectiveClimbScopeProvider, [this](ClimbScope scope) {
        // scope_ starts as ClimbScope::all, so a first answer of all changes nothing and needs no
        // rebuild.
        if (scope == scope_) return;
        scope_ = scope;
        rebuild();
    });
    providers::watch(this, contentShieldProvider, [this](const ContentShield& shield) {
        if (shield == shield_) return;
        shield_ = shield;
        rebuild();
    });
    Adaptive::watchViewWidth(this, [this](double width) {
        // Comparing whole pixels keeps small width changes from rebuilding: margins of 15.6 and
        // 16.4 both round to 16.
        const int side = static_cast<int>(std::lround(contentSidePaddingFor(width)));
        if (side == side_) return;
        side_ = side;
        rebuild();
    });
    watchL10n(this, [this](const l10n::AppLocalizations&) { rebuild(); });
    // An answer that came while the feed was still being constructed found feed_ null and drew
    // nothing, so this call makes sure a first view exists.
    rebuild();
}

int CreatedTab::streamsMade() const
{
    return feed_->streamsMade();
}

std::optional<bool> CreatedTab::streamOutdoor() const
{
    return feed_->streamOutdoor();
}

std::optional<std::vector<firestore::DocumentSnapshot>> CreatedTab::listed() const
{
    // No value means the feed has no routes yet; an empty vector means it has some but the filter
    // left none.
    if (!feed_->routes()) return std::nullopt;
    return filterCreatedRoutes(*feed_->routes(), scope_, shield_);
}

void CreatedTab::rebuild()
{
    // The watches made before the feed answer at once; the feed's own first answer rebuilds.
    if (!feed_) return;
    const std::optional<std::vector<firestore::DocumentSnapshot>>& routes = feed_->routes();
    const std::exception_ptr error = feed_->error();
    std::optional<std::vector<firestore::DocumentSnapshot>> shown;
    if (routes) shown = filterCreatedRoutes(*routes, scope_, shield_);
    // The list stays while it is shown, so what was typed and the sort stay with it.
    if (list_ && shown && !shown->empty() && listSide_ == side_) {
        list_->setRoutes(std::move(*shown));
        return;
    }
    // The old list lives on until its deferred deletion, and the QPointer would still find it.
    // Clearing it first keeps the next rebuild from feeding routes to a list that is on its way
    // out.
    list_ = nullptr;
    createdTabClear(layout_);
    // An error takes over the view only while there are no routes; an error that comes with routes
    // leaves them on screen.
    if (error && !routes) {
        layout_->addStretch(1);
        layout_->addWidget(new AsyncErrorView(error, [this] { feed_->restart(); }, this), 0,
                           Qt::AlignCenter);
        layout_->addStretch(1);
        return;
    }
    if (!routes) {
        layout_->addStretch(1);
        layout_->addWidget(new ClimberLoader(ClimberLoader::defaultSize, std::nullopt, this), 0, Qt::AlignCenter);
        layout_->addStretch(1);
        return;
    }
    layout_->addWidget(new ClimbScopeBar(QMargins(side_, createdTabMetrics::topGap, side_, 0), this));
    // The returns above leave only the case where routes exist, so shown holds a value from here
    // on.
    if (shown->empty()) {
        auto* empty = new StyledText(l10nOf(this)->userNoCreated(), [](const AppTheme& t) {
            return t.text.bodyMedium.withColor(t.colors.textSecondary);
        }, this);
        empty->setObjectName(QStringLiteral("userNoCreated"));
        empty->setAlignment(Qt::AlignHCenter);
        layout_->addStretch(1);
        layout_->addWidget(empty);
        layout_->addStretch(1);
        return;
    }
    const auto builder = [](QWidget*, const firestore::DocumentSnapshot& route,
                            const std::vector<firestore::DocumentSnapshot>& all) -> QWidget* {
        // The tap handler needs the card, which does not exist until its constructor returns. The
        // shared slot is filled right after, and as a QPointer it turns null if the card is
        // deleted. The route order is computed from the routes passed to the builder when the card
        // is made, not at the tap.
        auto opened = std::make_shared<QPointer<RouteCard>>();
        auto* card = new RouteCard(createdRouteCardData(route), [opened, order = profile::madeRouteOrder(all)] {
            if (*opened) publishRouteOrder(*opened, order);
        });
        *opened = card;
        return card;
    };
    listSide_ = side_;
    list_ = new profile::FilteredCreatedList(
        std::move(*shown), QMargins(side_, createdTabMetrics::topGap, side_, createdTabMetrics::bottomGap), builder, this);
    layout_->addWidget(list_, 1);
}

}  // namespace vrex::userProfile
