/*
 * Assembles one route's page and is the hub between its blocks. The constructor creates the
 * blocks, links the photo numbers with the photo area, and then subscribes to the scroll position,
 * the view width, the user, the administrator mode and the wall. Later snapshots of the route
 * enter through setRoute, which hands them on and ends in showRoute for what this class decides
 * itself. Scroll, width and photo shape all meet in updateTitle, which tells the bar whether to
 * show the name.
 */
#include "features/routes/presentation/detail/RouteDetailBody.h"

#include "core/account/AccountProviders.h"
#include "core/providers/AdminProviders.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/routes/domain/detail/RouteDetailLayout.h"
#include "features/routes/presentation/detail/RouteAttemptsPanel.h"
#include "features/routes/presentation/detail/RouteBlockColumns.h"
#include "features/routes/presentation/detail/RouteCommunityStatsCard.h"
#include "features/routes/presentation/detail/RouteDescriptionCard.h"
#include "features/routes/presentation/detail/RouteDetailBar.h"
#include "features/routes/presentation/detail/RouteDetailHeader.h"
#include "features/routes/presentation/detail/RouteDetailPhotoArea.h"
#include "features/routes/presentation/detail/RouteMapBlock.h"
#include "features/routes/presentation/detail/RoutePhotoChips.h"
#include "features/routes/presentation/detail/RoutePostCard.h"
#include "features/routes/presentation/detail/comments/RouteCommentsSection.h"
#include "platform/providers/WidgetRef.h"

#include <QScrollBar>
#include <QVBoxLayout>

namespace vrex {

RouteDetailBody::RouteDetailBody(QString wallId, ClimbingRoute route, QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), route_(std::move(route))
{
    setObjectName(QStringLiteral("routeDetailBody"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // 1. The bar, above the page that scrolls.
    bar_ = new RouteDetailBar(wallId_, route_, this);
    outer->addWidget(bar_);
    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(QStringLiteral("routeDetailScroll"));
    outer->addWidget(scroll_, 1);
    columns_ = new RouteBlockColumns;
    // The scroll area holds the columns, while the bar sits beside it in the outer layout and so
    // stays in place as the page moves.
    scroll_->setWidget(columns_);

    // 2. The photos: their numbers, then the area.
    photos_ = new QWidget;
    photos_->setObjectName(QStringLiteral("routeDetailPhotos"));
    auto* photos = new QVBoxLayout(photos_);
    photos->setContentsMargins(0, 0, 0, 0);
    photos->setSpacing(routeDetailBodyMetrics::chipsGap);
    chips_ = new RoutePhotoChips;
    photos->addWidget(chips_);
    photoArea_ = new RouteDetailPhotoArea(wallId_, route_);
    photos->addWidget(photoArea_);
    columns_->addLeft(photos_);
    // The two are linked both ways: choosing a number moves the area, and a move in the area marks
    // its number. The area holds the index, and showRoute reads it from there.
    chips_->setOnChoose([this](int index) { photoArea_->setPhotoIndex(index); });
    photoArea_->setOnPhotoIndexChanged([this](int index) { chips_->setSelected(index); });
    // The photo area's shape is part of the title's limit, so the name may have to appear or go
    // without any scrolling.
    photoArea_->setOnShapeChanged([this] { updateTitle(); });

    // 3. The header, 4. the attempts, 5. the description, 6. the map section.
    header_ = new RouteDetailHeader(wallId_, route_);
    columns_->addRight(header_);
    attempts_ = new RouteAttemptsPanel(route_);
    columns_->addRight(attempts_);
    description_ = new RouteDescriptionCard;
    columns_->addRight(description_);
    map_ = new RouteMapBlock(wallId_, route_);
    columns_->addRight(map_);
    // 7.–9. The community's blocks.
    placeCommunityBlocks();

    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateTitle(); });
    Adaptive::watchViewWidth(this, [this](double width) {
        // Stored before updateTitle, because titleLimit reads it.
        windowWidth_ = width;
        columns_->setWindowWidth(width);
        photoArea_->setWindowWidth(width);
        updateTitle();
    });
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        // The user and the mode arrive separately but the bar takes both at once, so each watcher
        // stores its half and sends the pair. Signed out gives an empty uid.
        viewerUid_ = user ? user->uid : QString();
        bar_->setViewer(viewerUid_, adminMode_);
    });
    providers::watch(this, adminModeEffectiveProvider, [this](bool adminMode) {
        adminMode_ = adminMode;
        bar_->setViewer(viewerUid_, adminMode_);
    });
    providers::watch(this, wallByIdProvider(wallId_), [this](const providers::AsyncValue<std::optional<WallEntity>>& wall) {
        // Three outcomes are kept apart: null while loading without a value or after an error, a
        // pointer to an empty optional when the wall is loaded but absent, and a pointer to a
        // wall. The header needs only a name or none, while the map is also told whether loading
        // has finished.
        const std::optional<WallEntity>* loaded = wall.hasError() ? nullptr : wall.valueOrNull();
        header_->setWallName(loaded && *loaded ? std::optional<QString>((*loaded)->name) : std::nullopt);
        map_->setWall(loaded != nullptr, loaded ? *loaded : std::nullopt);
    });
    // Comes last, as it uses the chips, the photo area, the description and the scroll bar made
    // above.
    showRoute();
}

RouteDetailBody::~RouteDetailBody() = default;

void RouteDetailBody::placeCommunityBlocks()
{
    // One body shows one route (the page is kept by its id), so these cards are made for it once.
    stats_ = new RouteCommunityStatsCard(wallId_, route_.id, route_.grade, route_.authorGrade);
    columns_->addRight(stats_);
    comments_ = new RouteCommentsSection(wallId_, route_.id);
    columns_->addRight(comments_);
    post_ = new RoutePostCard(route_);
    columns_->addRight(post_);
}

void RouteDetailBody::setRoute(ClimbingRoute route)
{
    route_ = std::move(route);
    // The comments take only the ids given at construction, so they are not called here. The photo
    // area must have the new route before showRoute reads its index.
    bar_->setRoute(route_);
    photoArea_->setRoute(route_);
    header_->setRoute(route_);
    attempts_->setRoute(route_);
    map_->setRoute(route_);
    stats_->setGrade(route_.grade, route_.authorGrade);
    post_->setRoute(route_);
    showRoute();
}

void RouteDetailBody::showRoute()
{
    const int photos = static_cast<int>(route_.imageUrls.size());
    chips_->setCount(photos);
    chips_->setSelected(photoArea_->photoIndex());
    // A single photo needs no numbers: 0 or 1 hides the row, 2 shows it.
    chips_->setVisible(photos >= 2);
    // A missing description and an empty one are treated alike: the card gets an empty text and is
    // hidden.
    const bool described = route_.description && !route_.description->isEmpty();
    description_->setDescription(route_.description.value_or(QString()));
    description_->setVisible(described);
    updateTitle();
}

bool RouteDetailBody::twoColumns() const { return columns_->twoColumns(); }

double RouteDetailBody::titleLimit() const { return routeDetailTitleLimit(windowWidth_, photoArea_->areaAspect()); }

void RouteDetailBody::updateTitle()
{
    // The comparison is strict: with a limit of 60 the name is still hidden at 60 and shows at 61.
    bar_->setTitleVisible(scroll_->verticalScrollBar()->value() > titleLimit());
}

}  // namespace vrex
