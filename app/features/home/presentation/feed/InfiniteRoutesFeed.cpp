/*
 * Shows the newest routes as a grid of cards, with placeholders until the pager has loaded, a
 * message when nothing is left to show and, without a limit, further pages as the last row comes
 * into view. The signed-in user decides the pager: a new uid drops the old one and starts another.
 * Changes of the pager, the shield or the administrator mode end in refresh(), which works out the
 * whole view from the current state. It may queue checkEnd(), which asks the pager for more, and
 * the pager's next change leads back to refresh().
 */
#include "features/home/presentation/feed/InfiniteRoutesFeed.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/Skeletons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexNote.h"
#include "features/home/data/feed/RoutesFeedPager.h"
#include "features/home/domain/feed/FeedVisibility.h"
#include "features/home/domain/feed/RouteFeedCardData.h"
#include "features/home/presentation/common/HomeGrid.h"
#include "features/home/presentation/common/HomeMoreButton.h"
#include "features/home/presentation/common/HomeSectionFrame.h"
#include "features/home/presentation/feed/HomeTileViewer.h"
#include "features/home/presentation/feed/RouteFeedCard.h"
#include "platform/firestore/Firestore.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Modals.h"
#include "platform/router/Router.h"

#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

InfiniteRoutesFeed::InfiniteRoutesFeed(std::optional<int> limit, bool showAges, QWidget* parent)
    : QWidget(parent), limit_(limit), showAges_(showAges)
{
    namespace m = infiniteFeedMetrics;
    setObjectName(QStringLiteral("infiniteRoutesFeed"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m::spacing);

    skeletons_ = new QWidget(this);
    skeletons_->setObjectName(QStringLiteral("infiniteFeedSkeletons"));
    skeletons_->setAttribute(Qt::WA_TranslucentBackground);
    auto* bars = new QVBoxLayout(skeletons_);
    bars->setSpacing(m::spacing);
    for (int i = 0; i < m::skeletonCount; ++i) bars->addWidget(new SkeletonBox(m::skeletonHeight, 20, skeletons_));
    padToHomeSides(skeletons_, bars);
    column->addWidget(skeletons_);

    const auto messageStyle = [](const AppTheme& t) {
        return TextStyle{.size = infiniteFeedMetrics::messageSize, .color = t.colors.textSecondary};
    };
    empty_ = new StyledText(QString(), messageStyle, this);
    empty_->setObjectName(QStringLiteral("infiniteFeedEmpty"));
    empty_->setAlignment(Qt::AlignHCenter);
    column->addWidget(empty_);

    grid_ = new HomeGrid({}, this);
    column->addWidget(grid_);
    more_ = new HomeMoreButton([this] {
        if (router::Router* router = router::Router::maybeOf(this)) router->push(QStringLiteral("/home-latest"));
    }, this);
    column->addWidget(more_);

    endRow_ = new QWidget(this);
    endRow_->setObjectName(QStringLiteral("infiniteFeedEnd"));
    endRow_->setAttribute(Qt::WA_TranslucentBackground);
    endRow_->setMinimumHeight(m::endRowHeight);
    auto* endLayout = new QVBoxLayout(endRow_);
    loader_ = new ClimberLoader(m::loaderSize, std::nullopt, endRow_);
    endLayout->addWidget(loader_, 0, Qt::AlignCenter);
    done_ = new StyledText(QString(), messageStyle, endRow_);
    done_->setObjectName(QStringLiteral("infiniteFeedDone"));
    done_->setAlignment(Qt::AlignHCenter);
    endLayout->addWidget(done_, 0, Qt::AlignVCenter);
    column->addWidget(endRow_);

    empty_->hide();
    more_->hide();
    endRow_->hide();

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        empty_->setText(l.homeNoRoutesYet());
        done_->setText(l.homeAllDone());
    });
    // The shield only decides which loaded documents are visible, so the pager is kept and the
    // list is filtered again.
    providers::watch(this, contentShieldProvider, [this](const ContentShield& shield) {
        if (shield == shield_) return;
        shield_ = shield;
        refresh();
    });
    watchHomeViewer(this, [this](const HomeViewer& viewer) {
        // Compared before viewer_ is overwritten. Another uid needs another pager, while a change
        // of administrator mode only needs the loaded routes filtered again.
        const bool newUser = viewer.uid != viewer_.uid;
        viewer_ = viewer;
        if (newUser) signedIn(viewer.uid);
        else refresh();
    });
}

// Defined here because the header only forward-declares RoutesFeedPager, and unique_ptr needs the
// full type to delete it. Members are destroyed in reverse order, so pagerListener_ goes before
// pager_; keep them declared in that order.
InfiniteRoutesFeed::~InfiniteRoutesFeed() = default;

std::vector<RouteFeedCard*> InfiniteRoutesFeed::cards() const
{
    std::vector<RouteFeedCard*> cards;
    // A QPointer turns null when its card is destroyed, so such entries are skipped. Gaps for
    // routes without a wall id are not in this list.
    for (const auto& card : shownCards_) {
        if (card) cards.push_back(card);
    }
    return cards;
}

void InfiniteRoutesFeed::signedIn(const QString& uid)
{
    // The listener handle is given up before the pager it belongs to. The cards go too, so none of
    // the former user's cards is reused for the next one.
    pagerListener_ = {};
    pager_.reset();
    cardsByPath_.clear();
    shownCards_.clear();
    grid_->setCards({});
    if (!uid.isEmpty()) {
        pager_ = std::make_unique<RoutesFeedPager>(firestore::Firestore::instance(), uid);
        // Added before the first request, so that no change it causes is missed.
        pagerListener_ = pager_->addListener([this] {
            reportFailure();
            refresh();
        });
        pager_->requestMore();
    }
    refresh();
}

void InfiniteRoutesFeed::reportFailure()
{
    const auto& failure = pager_->state().failure;
    // A failure can still be in the state when the pager reports some other change. Its serial
    // tells the two apart: with reportedFailure_ at 0, serial 1 shows a note, and the next call
    // finds 1 equal to 1 and returns.
    if (!failure || failure->serial == reportedFailure_) return;
    reportedFailure_ = failure->serial;
    const auto l = l10nOf(this);
    switch (failure->note) {
    case RoutesFeedPager::Failure::Note::WithReason:
        router::showNote(vrexNote(l->homeRoutesLoadFailedWith(userErrorText(this, failure->error)), {.error = true}));
        break;
    case RoutesFeedPager::Failure::Note::Plain:
        router::showNote(vrexNote(l->homeRoutesLoadFailed(), {.error = true}));
        break;
    case RoutesFeedPager::Failure::Note::None: break;
    }
}

void InfiniteRoutesFeed::refresh()
{
    // Without a pager, that is with nobody signed in, the feed stays on its placeholders.
    const bool loaded = pager_ && pager_->state().loaded;
    skeletons_->setVisible(!loaded);
    if (!loaded) {
        shown_ = Shown::loading;
        empty_->hide();
        grid_->hide();
        more_->hide();
        endRow_->hide();
        return;
    }
    // filled_ is never set back, so the signal goes out once even if the user changes later. The
    // timer is bound to this widget and does not fire after its destruction.
    if (!filled_) {
        filled_ = true;
        // After this refresh has placed the cards.
        QTimer::singleShot(0, this, [this] { Q_EMIT filled(); });
    }
    const RoutesFeedPager::State& state = pager_->state();
    const std::vector<firestore::DocumentSnapshot> visible =
        visibleFeedRoutes(state.docs, shield_, viewer_.adminMode, viewer_.uid);
    // Nothing visible is not yet empty while more pages are expected: the filter may have dropped
    // a whole page. That case goes on as a list with a hidden grid, and without a limit the end
    // row stays shown to fetch the next page.
    if (visible.empty() && !state.hasMore) {
        shown_ = Shown::empty;
        empty_->show();
        grid_->setCards({});
        cardsByPath_.clear();
        shownCards_.clear();
        more_->hide();
        endRow_->hide();
        return;
    }
    shown_ = Shown::list;
    empty_->hide();
    // A negative limit is raised to 0 before the cast, which would otherwise turn it into a huge
    // count. With 8 visible routes, a limit of 5 gives 5 and a limit of -1 gives 0.
    const size_t count = limit_ ? std::min(visible.size(), static_cast<size_t>(std::max(0, *limit_))) : visible.size();
    const auto l = l10nOf(this);
    // Collects the cards of this pass by path. It replaces cardsByPath_ at the end, so a route
    // that left the list is forgotten there.
    QHash<QString, QPointer<RouteFeedCard>> kept;
    std::vector<QWidget*> cards;
    shownCards_.clear();
    for (size_t i = 0; i < count; ++i) {
        const firestore::DocumentSnapshot& route = visible[i];
        const QString wallId = feedRouteWallId(route);
        if (wallId.isEmpty()) {
            // Keeps its place in the grid, showing nothing.
            auto* gap = new QWidget(grid_);
            gap->setAttribute(Qt::WA_TranslucentBackground);
            cards.push_back(gap);
            continue;
        }
        const QString path = route.reference().path();
        const RouteFeedCardData data = RouteFeedCardData::of(*route.rawData(), wallId, route.id(), l->routeFallbackName());
        QPointer<RouteFeedCard> card = cardsByPath_.value(path);
        // A card is reused once per pass. If a path comes up twice, the second place gets a card
        // of its own, since one widget cannot stand in two places.
        if (card && !kept.contains(path)) card->setData(data);
        else card = new RouteFeedCard(data, showAges_, grid_);
        kept.insert(path, card);
        shownCards_.push_back(card);
        cards.push_back(card);
    }
    cardsByPath_ = std::move(kept);
    grid_->setCards(std::move(cards));
    grid_->setVisible(count > 0);
    if (limit_) {
        // With a limit of 5, the button shows for 8 visible routes, and for exactly 5 only if the
        // pager expects more.
        more_->setVisible(count < visible.size() || state.hasMore);
        endRow_->hide();
        return;
    }
    more_->hide();
    endRow_->show();
    loader_->setVisible(state.hasMore);
    done_->setVisible(!state.hasMore);
    // Several refreshes before the timer fires share one check. The flag is cleared before
    // checkEnd(), so a refresh caused by that check can queue the next.
    if (state.hasMore && !checkQueued_) {
        // After the layout settled, so the last row's place is known.
        checkQueued_ = true;
        QTimer::singleShot(0, this, [this] {
            checkQueued_ = false;
            checkEnd();
        });
    }
}

bool InfiniteRoutesFeed::endRowInView() const
{
    if (!endRow_->isVisible()) return false;
    // The last row's rectangle, cut by every widget it sits in (a scroll area's viewport too).
    QRect shown(endRow_->mapTo(endRow_->window(), QPoint(0, 0)), endRow_->size());
    // All rectangles are in window coordinates, and the window itself is the last to cut. A row at
    // y 760 with height 64 in an area ending at 800 keeps 40 pixels and counts as in view; at y
    // 900 nothing is left.
    for (const QWidget* above = endRow_->parentWidget(); above; above = above->parentWidget()) {
        shown &= QRect(above->mapTo(endRow_->window(), QPoint(0, 0)), above->size());
        if (above->isWindow()) break;
    }
    return !shown.isEmpty();
}

void InfiniteRoutesFeed::checkEnd()
{
    if (limit_ || !pager_) return;
    const RoutesFeedPager::State& state = pager_->state();
    // The first page is asked for by signedIn(), so this waits until it is loaded. A running
    // request blocks another one, however often scrolling calls this.
    if (!state.loaded || !state.hasMore || state.loading) return;
    if (endRowInView()) pager_->requestMore();
}

}  // namespace vrex
