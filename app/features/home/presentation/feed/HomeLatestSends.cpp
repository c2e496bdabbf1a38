/*
 * Shows the latest sends as a grid of tiles under an optional title. The constructor builds the
 * frame, hides its body and then watches the list for the given limit and window. Each list that
 * arrives goes to showSends, which shows the body or hides it when there are no sends. Both an
 * answer and a failure mark the section filled, once.
 */
#include "features/home/presentation/feed/HomeLatestSends.h"

#include "features/home/data/feed/LatestSends.h"
#include "features/home/presentation/common/HomeGrid.h"
#include "features/home/presentation/common/HomeMoreButton.h"
#include "features/home/presentation/common/HomeSectionFrame.h"
#include "features/home/presentation/feed/SendTile.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace homeLatestSendsMetrics {
inline constexpr int spacing = 8;
}  // namespace homeLatestSendsMetrics

HomeLatestSends::HomeLatestSends(int limit, bool longWindow, QWidget* title, QWidget* parent)
    : QWidget(parent), limit_(std::max(0, limit)), longWindow_(longWindow), title_(title)
{
    setObjectName(QStringLiteral("homeLatestSends"));
    setAttribute(Qt::WA_TranslucentBackground);
    const HomeSectionFrame frame = buildHomeSectionFrame(this, homeLatestSendsMetrics::spacing, [this](QWidget*) { return title_; }, [this] {
        if (router::Router* router = router::Router::maybeOf(this)) router->push(QStringLiteral("/home-sends"));
    });
    body_ = frame.body;
    grid_ = frame.grid;
    more_ = frame.more;
    body_->hide();
    // A failing list leaves the last one shown (at first nothing); the home shows no error for it.
    providers::watch(
        this, latestSendsProvider(limit_, longWindow_),
        [this](const providers::AsyncValue<std::vector<RouteStat>>& value) {
            if (const auto* sends = value.valueOrNull()) showSends(*sends);
            // Comes after showSends, so the tiles are in place when filled goes out. Loading
            // without a value doesn't count as an answer.
            if (value.hasValue() || value.hasError()) markFilled();
        },
        [this](std::exception_ptr) { markFilled(); });
}

void HomeLatestSends::markFilled()
{
    if (filled_) return;
    filled_ = true;
    Q_EMIT filled();
}

std::vector<SendTile*> HomeLatestSends::tiles() const
{
    std::vector<SendTile*> tiles;
    for (const auto& tile : shown_) {
        if (tile) tiles.push_back(tile);
    }
    return tiles;
}

bool HomeLatestSends::isShowing() const { return !body_->isHidden(); }

void HomeLatestSends::showSends(const std::vector<RouteStat>& sends)
{
    if (sends.empty()) {
        body_->hide();
        return;
    }
    const size_t count = std::min(sends.size(), static_cast<size_t>(limit_));
    QHash<QString, QPointer<SendTile>> kept;
    std::vector<QWidget*> cards;
    shown_.clear();
    for (size_t i = 0; i < count; ++i) {
        const RouteStat& send = sends[i];
        // Climber "u1" on route "r7" gives "u1_r7", so two climbers on the same route keep
        // separate tiles.
        const QString key = send.uid + QLatin1Char('_') + send.routeId;
        QPointer<SendTile> tile = tilesByKey_.value(key);
        // A tile takes its record when it is made, so a changed record needs a new tile. A key
        // that comes twice also gets a second one, as a widget has one place in the grid.
        if (!tile || !(tile->record() == send) || kept.contains(key)) tile = new SendTile(send, longWindow_, grid_);
        kept.insert(key, tile);
        shown_.push_back(tile);
        cards.push_back(tile);
    }
    tilesByKey_ = std::move(kept);
    grid_->setCards(std::move(cards));
    // The list was asked for with this limit, so a full one hints at more: with a limit of 6, 6
    // sends show the button and 5 don't.
    more_->setVisible(!longWindow_ && sends.size() >= static_cast<size_t>(limit_));
    body_->show();
}

}  // namespace vrex
