#include "features/routes/presentation/detail/RouteDetailPage.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/GoneScreen.h"
#include "features/routes/data/detail/RouteDocumentProvider.h"
#include "features/routes/presentation/detail/RouteDetailBody.h"
#include "features/routes/presentation/detail/RouteDetailGone.h"
#include "platform/providers/WidgetRef.h"

#include <QStackedLayout>
#include <QVBoxLayout>

namespace vrex {

RouteDetailPage::RouteDetailPage(QString wallId, QString routeId, QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), routeId_(std::move(routeId))
{
    setObjectName(QStringLiteral("routeDetailPage"));
    // The pager hands the keyboard's place to the route it turns to.
    setFocusPolicy(Qt::ClickFocus);
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    showLoading();

    new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        const auto document = ref.watch(routeDocumentProvider(wallId_, routeId_));
        const std::optional<AppUser> user = ref.watch(currentUserProvider);
        const bool adminMode = ref.watch(adminModeEffectiveProvider);
        const ContentShield shield = ref.watch(contentShieldProvider);
        if (document.isLoading() && !document.hasValue()) {
            if (shown_) return;  // a reload keeps what shows until it answers
            showLoading();
            return;
        }
        // A stream that failed counts as a route that is not there.
        std::optional<ClimbingRoute> route;
        // On an error route stays empty, as it does when the document's value holds no route, so
        // both reach routePageCaseFor as nullopt.
        if (!document.hasError()) {
            if (const std::optional<ClimbingRoute>* value = document.valueOrNull()) route = *value;
        }
        // The document lies on the page's wall, whatever an older document says of its wall.
        if (route && route->wallId.isEmpty()) route->wallId = wallId_;
        // A signed-out viewer goes in as an empty uid. The case is worked out anew on every run,
        // so a change of user, admin mode or shield can switch the view while the document stays
        // the same.
        const RoutePageCase shown = routePageCaseFor(route, wallId_, user ? user->uid : QString(), adminMode, shield);
        if (shown == RoutePageCase::route) {
            showRoute(*route);
        } else {
            showGone(shown);
        }
    });
    // The stand-in's texts follow the language.
    watchL10n(this, [this](const l10n::AppLocalizations&) {
        if (shown_ && *shown_ != RoutePageCase::route) {
            // showGone returns early when the same case is already up, so shown_ is cleared first;
            // the comparison then fails and a new GoneScreen is built with the new texts.
            const RoutePageCase again = *shown_;
            shown_.reset();
            showGone(again);
        }
    });
}

RouteDetailPage::~RouteDetailPage() = default;

RouteDetailBody* RouteDetailPage::body() const { return body_; }

GoneScreen* RouteDetailPage::goneScreen() const { return gone_; }

void RouteDetailPage::present(QWidget* view)
{
    if (current_ && current_ != view) {
        QWidget* old = current_;
        // The old view leaves the stack at once but is destroyed only from the event loop, so a
        // handler of that view that led here can still finish.
        stack_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    current_ = view;
    if (stack_->indexOf(view) < 0) stack_->addWidget(view);
    stack_->setCurrentWidget(view);
}

void RouteDetailPage::showLoading()
{
    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("routeDetailLoading"));
    auto* column = new QVBoxLayout(loading);
    column->addStretch(1);
    column->addWidget(new ClimberLoader(ClimberLoader::defaultSize), 0, Qt::AlignHCenter);
    column->addStretch(1);
    shown_.reset();
    body_ = nullptr;
    gone_ = nullptr;
    present(loading);
}

void RouteDetailPage::showRoute(const ClimbingRoute& route)
{
    if (body_ && shown_ == RoutePageCase::route) {
        body_->setRoute(route);
        return;
    }
    shown_ = RoutePageCase::route;
    gone_ = nullptr;
    body_ = new RouteDetailBody(wallId_, route);
    present(body_);
}

void RouteDetailPage::showGone(RoutePageCase shown)
{
    if (gone_ && shown_ == shown) return;
    shown_ = shown;
    body_ = nullptr;
    gone_ = new GoneScreen(routeGoneContent(this, shown, wallId_, *l10nOf(this)));
    gone_->setObjectName(QStringLiteral("routeDetailGone"));
    present(gone_);
}

}  // namespace vrex
