/*
 * Shows the live route's page from the watched competition and signed-in user, plus the
 * participation answer, which is watched when it can change the page. A change in a watched
 * provider runs the consumer again; it asks compLivePageFor for the page and passes the result to
 * show or showError, which swap the one child widget. Those two set page_, error_ and current_
 * together, and liveBody and legacyResults rely on that when they cast current_. Live and legacy
 * pages already on screen take the new competition in place, so an update need not rebuild them.
 */
#include "features/competitions/presentation/live/CompLiveScreen.h"

#include "core/router/RouteErrorScreen.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/controls/UpdateRequiredScaffold.h"
#include "features/competitions/presentation/live/CompLegacyResults.h"
#include "features/competitions/presentation/live/CompLiveBody.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"
#include "platform/router/Router.h"

#include <QPointer>
#include <QVBoxLayout>

namespace vrex {

namespace {

inline constexpr int liveScreenLoaderSize = 56;

// The location is taken by value so that the coroutine's own frame keeps it alive while the
// replacement is awaited.
QCoro::Task<> replaceLiveWithGate(router::Router* router, QString location)
{
    if (!router) co_return;
    co_await router->replace(location);
}

}  // namespace

CompLiveScreen::CompLiveScreen(QString compId, QWidget* parent) : QWidget(parent), compId_(std::move(compId))
{
    setObjectName(QStringLiteral("compLiveScreen"));
    setAutoFillBackground(true);
    usePageBackground(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        const auto competition = ref.watch(competitionByIdProvider(compId_));
        const std::optional<QString> uid = ref.watch(climberUidProvider);
        if (competition.hasError()) {
            showError(competition.error());
            return;
        }
        // Two levels of absence: a null pointer here means no value has arrived yet, while an
        // empty optional behind it means there is no such competition.
        const auto* loaded = competition.valueOrNull();
        if (!loaded) {
            show(CompLivePage::loading, nullptr);
            return;
        }
        const CompetitionEntity* entity = *loaded ? &**loaded : nullptr;
        const QString user = uid.value_or(QString());
        // Stays empty both while the answer is awaited and when it is not needed; compLivePageFor
        // reads the first as loading and returns before looking at it in the second.
        std::optional<bool> participant;
        if (entity && !user.isEmpty() && compLiveNeedsParticipation(*entity)) {
            const auto joined = ref.watch(isParticipantProvider(ClimberAttemptsArgs{compId_, user}));
            if (const bool* value = joined.valueOrNull()) participant = *value;
            // Not knowing counts as not joined: the gate finds out again and lets them join.
            if (joined.hasError()) participant = false;
        }
        const CompLivePage page = compLivePageFor(entity, user, participant);
        switch (page) {
        case CompLivePage::loading: show(page, nullptr); return;
        case CompLivePage::notAvailable: show(page, new NotAvailableScaffold); return;
        case CompLivePage::updateRequired: show(page, new UpdateRequiredScaffold); return;
        // A loader fills the page until the queued route change takes place.
        case CompLivePage::gate: show(page, nullptr); goToGate(); return;
        case CompLivePage::live:
            // A body belongs to the user it was made for, so it is kept only while the uid
            // matches; a change of user builds a new one.
            if (CompLiveBody* body = liveBody(); body && body->args().uid == user) {
                body->setCompetition(*entity);
                return;
            }
            show(page, new CompLiveBody(*entity, user));
            return;
        case CompLivePage::legacy:
            if (CompLegacyResults* legacy = legacyResults()) {
                legacy->setCompetition(*entity);
                return;
            }
            show(page, new CompLegacyResults(*entity, user));
            return;
        }
    });
}

CompLiveScreen::~CompLiveScreen() = default;

CompLiveBody* CompLiveScreen::liveBody() const
{
    return page_ == CompLivePage::live && !error_ ? qobject_cast<CompLiveBody*>(current_) : nullptr;
}

CompLegacyResults* CompLiveScreen::legacyResults() const
{
    return page_ == CompLivePage::legacy && !error_ ? qobject_cast<CompLegacyResults*>(current_) : nullptr;
}

void CompLiveScreen::show(CompLivePage page, QWidget* widget)
{
    // A loader already on screen stays, so repeated builds while loading do not swap it for
    // another.
    if (!widget && page == CompLivePage::loading && page_ == page && !error_ && current_) return;
    if (!widget) {
        widget = new QWidget;
        auto* centre = new QVBoxLayout(widget);
        centre->addWidget(new ClimberLoader(liveScreenLoaderSize, std::nullopt, widget), 0, Qt::AlignCenter);
    }
    // Deleting a widget also takes it out of its parent's layout, so the column holds one page at
    // a time.
    delete current_;
    current_ = widget;
    page_ = page;
    error_ = false;
    layout()->addWidget(widget);
}

void CompLiveScreen::showError(std::exception_ptr error)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new FrostedAppBar({}, page));
    // Retrying invalidates the provider that the consumer watches, which leads back into the build
    // and replaces this view.
    column->addWidget(new AsyncErrorView(
                          error, [this] { providers::containerOf(this).invalidate(competitionByIdProvider(compId_)); }, page),
                      1);
    delete current_;
    current_ = page;
    // With no page recorded and the error flag set, a later show(loading) cannot return early, so
    // the loader does replace the error view.
    page_.reset();
    error_ = true;
    layout()->addWidget(page);
}

void CompLiveScreen::goToGate()
{
    // Set once and not cleared in this screen: further builds that still land on the gate page
    // must not queue a second replacement.
    if (gateAsked_) return;
    gateAsked_ = true;
    // Not inside the build: the gate takes this page's place.
    router::Router* router = router::Router::maybeOf(this);
    const QString location = compGateLocation(compId_);
    // Queued with this screen as the context object: the call runs after the present build has
    // returned, and Qt drops it if the screen is destroyed first.
    QMetaObject::invokeMethod(
        this, [router, location] { runUnawaited(replaceLiveWithGate(router, location)); }, Qt::QueuedConnection);
}

QWidget* makeCompLiveScreen(const router::RouteState& state)
{
    return new CompLiveScreen(state.param(QStringLiteral("compId")));
}

}  // namespace vrex
