/*
 * Shows the signed-in user's favourite routes as a grid of items, with a skeleton before the first
 * answer and a tappable card when there are none. The constructor builds the widgets first and
 * then starts watching the texts, the user and the favourites, because those callbacks write to
 * the widgets. Each list that arrives goes through showFavorites, which ends the skeleton, reuses
 * items by record id and hands the new order to the grid. A read that fails without a value takes
 * the same path with an empty list.
 */
#include "features/home/presentation/feed/FavoriteRoutesSection.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/Skeletons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/VrexCard.h"
#include "features/home/presentation/common/HomeGrid.h"
#include "features/home/presentation/common/HomeMoreButton.h"
#include "features/home/presentation/common/HomeSectionFrame.h"
#include "features/home/presentation/feed/FavoriteRouteItem.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Router.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

FavoriteRoutesSection::FavoriteRoutesSection(std::optional<int> limit, bool showAges, QWidget* parent)
    : QWidget(parent), limit_(limit), showAges_(showAges)
{
    namespace m = favoriteRoutesMetrics;
    setObjectName(QStringLiteral("favoriteRoutesSection"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Signed out the empty body takes no room.
    const HomeSectionFrame frame = buildHomeSectionFrame(this, m::spacing, [this](QWidget* body) { return buildTop(body); }, [this] {
        if (router::Router* router = router::Router::maybeOf(this)) router->push(QStringLiteral("/home-favorites"));
    });
    body_ = frame.body;
    grid_ = frame.grid;
    more_ = frame.more;

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        emptyText_->setText(l.homeNoFavoriteRoutes());
        empty_->setAccessibleName(l.homeNoFavoriteRoutes());
    });
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        // A user with an empty uid counts as signed out. isShowing reads this flag.
        body_->setVisible(user.has_value() && !user->uid.isEmpty());
    });
    providers::watch(
        this, favoriteRouteRefsProvider,
        [this](const providers::AsyncValue<std::vector<FavoriteRouteRef>>& value) {
            // The value is tried first, so an error state that still carries one keeps its list.
            // While loading without a value neither branch runs and the skeleton stays.
            if (const auto* favorites = value.valueOrNull()) showFavorites(*favorites);
            else if (value.hasError()) showFavorites({});
        },
        [this](std::exception_ptr) { showFavorites({}); });
}

// Runs as the frame's builder and sets the members that the constructor's callbacks and
// showFavorites use later. The skeleton and the empty card share one padded box, so hiding padded_
// takes both away along with their margins.
QWidget* FavoriteRoutesSection::buildTop(QWidget* body)
{
    namespace m = favoriteRoutesMetrics;
    // The skeleton and the empty card sit in the home padding as the grid's cards do.
    padded_ = new QWidget(body);
    auto* padded = padded_;
    padded->setAttribute(Qt::WA_TranslucentBackground);
    auto* paddedColumn = new QVBoxLayout(padded);
    paddedColumn->setSpacing(0);
    skeleton_ = new SkeletonBox(m::skeletonHeight, 20, padded);
    paddedColumn->addWidget(skeleton_);

    emptyBox_ = new QWidget;
    emptyBox_->setAttribute(Qt::WA_TranslucentBackground);
    auto* emptyRow = new QHBoxLayout(emptyBox_);
    emptyRow->setContentsMargins(0, 0, 0, 0);
    emptyRow->setSpacing(m::spacing);
    emptyRow->addWidget(new IconView(glyphIcon(Glyph::favoriteBorder), m::iconSize,
                                     [](const AppTheme& t) { return t.colors.textSecondary; }),
                        0, Qt::AlignVCenter);
    emptyText_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = favoriteRoutesMetrics::textSize, .color = t.colors.textSecondary};
    });
    emptyText_->setObjectName(QStringLiteral("favoriteRoutesEmptyText"));
    // With Ignored the text's own width puts no lower bound on the row, so a long translation
    // can't widen the section; the stretch of 1 gives it what the two icons leave.
    emptyText_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    emptyRow->addWidget(emptyText_, 1, Qt::AlignVCenter);
    emptyRow->addWidget(new IconView(glyphIcon(Glyph::chevronRight), m::iconSize,
                                     [](const AppTheme& t) { return t.colors.textMuted; }),
                        0, Qt::AlignVCenter);
    empty_ = new VrexCard(emptyBox_,
                          VrexCard::Options{.padding = QMargins(m::cardPadding, m::cardPadding, m::cardPadding, m::cardPadding),
                                            .onTap = [this] {
                                                if (router::Router* router = router::Router::maybeOf(this))
                                                    router->go(QStringLiteral("/walls"));
                                            }},
                          padded);
    empty_->setObjectName(QStringLiteral("favoriteRoutesEmpty"));
    paddedColumn->addWidget(empty_);
    // Hidden until showFavorites knows the count, so the skeleton stands alone at first.
    empty_->hide();
    padToHomeSides(padded, paddedColumn);
    return padded;
}

std::vector<FavoriteRouteItem*> FavoriteRoutesSection::items() const
{
    std::vector<FavoriteRouteItem*> items;
    // An entry turns null when its widget is destroyed, so the result can be shorter than shown_.
    for (const auto& item : shown_) {
        if (item) items.push_back(item);
    }
    return items;
}

void FavoriteRoutesSection::showFavorites(const std::vector<FavoriteRouteRef>& favorites)
{
    // isLoading reads the skeleton's hidden flag, so this also ends the loading state.
    skeleton_->hide();
    // With a limit of 3 and 5 favourites this gives 3, with 2 favourites 2. A limit of -1 is
    // raised to 0 before the cast, which would otherwise turn it into a huge unsigned number.
    const size_t count = limit_ ? std::min(favorites.size(), static_cast<size_t>(std::max(0, *limit_))) : favorites.size();
    empty_->setVisible(count == 0);
    // Nothing of the skeleton's place stays above the grid.
    padded_->setVisible(count == 0);
    // Collects this pass's items and then replaces itemsById_, so ids that left the list drop out
    // of the map.
    QHash<QString, QPointer<FavoriteRouteItem>> kept;
    std::vector<QWidget*> items;
    shown_.clear();
    for (size_t i = 0; i < count; ++i) {
        const FavoriteRouteRef& favorite = favorites[i];
        // Skipped records still count toward the limit.
        if (favorite.routeId.isEmpty() || favorite.wallId.isEmpty()) continue;
        // Null for an unknown id or a destroyed widget, and then a new item is made. The same
        // happens when the record now names another route, or when an id comes twice in one list,
        // since one widget can't fill two places in the grid.
        QPointer<FavoriteRouteItem> item = itemsById_.value(favorite.id);
        if (!item || item->routeId() != favorite.routeId || kept.contains(favorite.id))
            item = new FavoriteRouteItem(showAges_, favorite.wallId, favorite.routeId, grid_);
        kept.insert(favorite.id, item);
        shown_.push_back(item);
        items.push_back(item);
    }
    itemsById_ = std::move(kept);
    grid_->setCards(std::move(items));
    // With a limit of 3 the button shows from 4 favourites on; without a limit it stays hidden.
    more_->setVisible(limit_ && static_cast<size_t>(std::max(0, *limit_)) < favorites.size());
    if (!filled_) {
        // Set before the signal, so a slot that asks isFilled gets true and later calls don't emit
        // again.
        filled_ = true;
        Q_EMIT filled();
    }
}

}  // namespace vrex
