/*
 * Turns the pinned records and the wall list into one of four states: hidden, an empty box, the
 * find card or a strip of tiles. The consumer in the row's constructor decides what is known and
 * calls present(), which drops the old widgets and builds new ones when the state differs from the
 * one shown. The side padding is remembered apart from the widgets, so it can be set before or
 * after they exist. The filled flag and signal tell the page once that the row no longer waits for
 * its first answer.
 */
#include "features/home/presentation/screen/HomeLikedWallsRow.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/moderation/ProfanityFilterProvider.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/Favorites.h"
#include "core/walls/WallAutoCover.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/SidewaysStrip.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/images/ImageStates.h"
#include "core/widgets/images/StickyPhoto.h"
#include "core/widgets/images/VrexNetworkImage.h"
#include "core/widgets/TextFit.h"
#include "features/home/presentation/screen/FindBoulderCard.h"
#include "features/home/presentation/screen/HomeLinks.h"
#include "platform/links/RouteLinks.h"
#include "platform/providers/WidgetRef.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace {

// The picture and the name's shade, clipped to the tile's corners.
class HomeWallTileFace final : public QWidget {
public:
    explicit HomeWallTileFace(QWidget* parent = nullptr) : QWidget(parent) { setAttribute(Qt::WA_TranslucentBackground); }
    void setPicture(QWidget* picture)
    {
        // The picture must not be null. It goes below its siblings so that the shade and the name
        // stay visible over it.
        picture_ = picture;
        picture_->setParent(this);
        picture_->lower();
        place();
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place()
    {
        // The mask is in the widget's own coordinates, so it is cut again at each resize together
        // with the picture's geometry; a stale one would clip to the old size.
        const double r = homeLikedWallsMetrics::tileRadius;
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), r, r);
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
        if (picture_) picture_->setGeometry(rect());
    }
    QWidget* picture_ = nullptr;
};

// The dark shade at the foot of the picture, under the name.
class HomeWallTileShade final : public QWidget {
public:
    explicit HomeWallTileShade(QWidget* parent = nullptr) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Runs from the widget's top to its foot at the current height: the veil's opacity is 0 at
        // the top, 0.3 halfway and 0.6 at the foot.
        QLinearGradient shade(0, 0, 0, height());
        shade.setColorAt(0, withAlpha(onPhoto::veil, 0));
        shade.setColorAt(1, withOpacity(onPhoto::veil, homeLikedWallsMetrics::shade));
        painter.fillRect(rect(), shade);
    }
};

// Picks the widget by what is known of the wall. A pin whose wall is not in the list has just its
// stored URL to load; a listed wall with a blank URL gets its generated cover; otherwise the
// wall's own photo candidates are used, with the generated cover as fallback. The widget has no
// parent yet: setPicture() gives it one.
QWidget* homeWallTilePicture(const HomePinnedWall& pinned, QColor accent)
{
    namespace m = homeLikedWallsMetrics;
    if (!pinned.wall) {
        VrexNetworkImageOptions options;
        options.url = pinned.pictureUrl;
        options.fit = BoxFit::cover;
        options.decodeWidth = m::decodeWidth;
        options.placeholder = [] { return defaultImagePlaceholder(); };
        options.errorWidget = [] { return defaultImagePlaceholder(); };
        return new VrexNetworkImage(std::move(options));
    }
    if (pinned.pictureUrl.trimmed().isEmpty()) return WallAutoCover::forWall(*pinned.wall, accent);
    StickyPhotoOptions photo;
    photo.candidates = pinned.wall->ownPhotoCandidates();
    photo.placeholder = [] { return defaultImagePlaceholder(); };
    // The wall is copied into the callback, since the pin passed by reference may be gone by the
    // time the fallback is needed.
    photo.fallback = [wall = *pinned.wall, accent]() -> QWidget* { return WallAutoCover::forWall(wall, accent); };
    photo.fit = BoxFit::cover;
    photo.decodeWidth = m::decodeWidth;
    return new StickyPhoto(std::move(photo));
}

}  // namespace

HomeWallTile::HomeWallTile(const HomePinnedWall& pinned, QWidget* parent)
    : VrexCard(new HomeWallTileFace, VrexCard::Options{.radius = homeLikedWallsMetrics::tileRadius}, parent), wallId_(pinned.wallId)
{
    namespace m = homeLikedWallsMetrics;
    setObjectName(QStringLiteral("homeWallTile"));
    setFixedSize(m::tileWidth, m::tileHeight);
    // The cast holds because the constructor's base call above passed a HomeWallTileFace as the
    // card's child.
    auto* face = static_cast<HomeWallTileFace*>(child());
    picture_ = homeWallTilePicture(pinned, colorsOf(parent).accent);
    face->setPicture(picture_);
    auto* column = new QVBoxLayout(face);
    column->setContentsMargins(0, 0, 0, 0);
    column->addStretch(1);
    auto* shade = new HomeWallTileShade(face);
    auto* shadeColumn = new QVBoxLayout(shade);
    // The top padding is doubled (20 px against 10 on the other sides), so the shade has begun to
    // darken before the first line of the name.
    shadeColumn->setContentsMargins(m::namePadding, m::namePadding * 2, m::namePadding, m::namePadding);
    name_ = new StyledText(pinned.name, [](const AppTheme& t) { return t.text.titleMedium.withColor(brand::white); }, shade);
    name_->setObjectName(QStringLiteral("homeWallTileName"));
    allowElide(name_);  // a long wall name in a tile ends in "…"
    name_->setMaxLines(2);
    shadeColumn->addWidget(name_);
    column->addWidget(shade);
    setAccessibleName(pinned.name);
    // Only an id that is a plain path segment opens a page: a stored id never leads elsewhere.
    if (links::isSafeId(wallId_)) setOnTap(TapGuard::wrap(homePushAction(this, QStringLiteral("/walls/") + wallId_)));
}

HomeLikedWallsRow::HomeLikedWallsRow(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("homeLikedWallsRow"));
    outer_ = new QHBoxLayout(this);
    outer_->setContentsMargins(0, 0, 0, 0);
    hide();
    auto* consumer = new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        const std::optional<AppUser> user = ref.watch(currentUserProvider);
        if (!user || user->uid.isEmpty()) {
            present(false, std::nullopt);
            return;
        }
        // The wall list is watched even before the pins have a value, and it does not hold them
        // back: without it the tiles are made against an empty list, and its arrival runs this
        // again.
        const auto walls = ref.watch(allWallsProvider);
        const auto docs = ref.watch(pinnedWallDocsProvider);
        if (!docs.hasValue()) {
            present(true, std::nullopt);
            // A failed first read keeps the strip's room: that is all it will show.
            if (docs.hasError()) markFilled();
            return;
        }
        // One shared empty list lets the choice below yield a reference, so the wall list is not
        // copied at each rebuild.
        static const WallList noWalls;
        const auto l = l10nOf(this);
        present(true, homePinnedWalls(*docs.valueOrNull(), walls.valueOrNull() ? *walls.valueOrNull() : noWalls,
                                      [this](const QString& text) { return censorFor(this, text); }, l->wallFallbackName()));
        markFilled();
    });
    watchL10n(this, [consumer](const l10n::AppLocalizations&) { consumer->markNeedsBuild(); });
}

void HomeLikedWallsRow::markFilled()
{
    // The flag is set before the signal, so a listener that asks isFilled() gets true. It also
    // serves those who connect after the signal was sent.
    if (filled_) return;
    filled_ = true;
    Q_EMIT filled();
}

void HomeLikedWallsRow::setSidePadding(double side)
{
    side_ = static_cast<int>(std::lround(side));
    // The find card is inset by the row's own margins, the strip by margins inside its scrolled
    // content, so the strip itself spans the full width and its tiles can slide to the window's
    // edge.
    if (find_) outer_->setContentsMargins(side_, 0, side_, 0);
    if (content_) content_->layout()->setContentsMargins(side_, 0, side_, homeLikedWallsMetrics::shadowRoom);
}

void HomeLikedWallsRow::clear()
{
    // The old widgets are hidden at once but deleted later, from the event loop, so one that is
    // still handling an event is not destroyed under it. The tiles go with the strip, which holds
    // their content widget.
    for (QWidget* w : {static_cast<QWidget*>(find_), static_cast<QWidget*>(strip_)}) {
        if (!w) continue;
        outer_->removeWidget(w);
        w->hide();
        w->deleteLater();
    }
    find_ = nullptr;
    strip_ = nullptr;
    content_ = nullptr;
    tiles_.clear();
    outer_->setContentsMargins(0, 0, 0, 0);
}

void HomeLikedWallsRow::present(bool signedIn, std::optional<std::vector<HomePinnedWall>> pinned)
{
    namespace m = homeLikedWallsMetrics;
    // The consumer also reruns for changes that leave the pins equal; returning here keeps the
    // tiles and the scroll position. The presented_ flag lets the first call through, whose
    // signed-out state would equal the members' initial values.
    if (presented_ && signedIn == signedInShown_ && pinned == shown_) return;
    presented_ = true;
    signedInShown_ = signedIn;
    shown_ = pinned;
    clear();
    waiting_ = signedIn && !pinned;
    if (!signedIn) {
        setMinimumHeight(0);
        hide();
        return;
    }
    if (!pinned) {
        // Keeps the strip's room, so the page does not jump when the pins arrive.
        setMinimumHeight(m::tileHeight + m::shadowRoom);
        show();
        return;
    }
    setMinimumHeight(0);
    if (pinned->empty()) {
        find_ = new FindBoulderCard(this);
        outer_->addWidget(find_);
        outer_->setContentsMargins(side_, 0, side_, 0);
        show();
        return;
    }
    strip_ = new SidewaysStrip(this);
    strip_->setObjectName(QStringLiteral("homeLikedWallsStrip"));
    // 132 px of tile and 4 px for its shadow make 136, the same height the waiting state reserves.
    strip_->setFixedHeight(m::tileHeight + m::shadowRoom);
    strip_->setWidgetResizable(true);
    content_ = new QWidget;
    content_->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(content_);
    row->setContentsMargins(side_, 0, side_, m::shadowRoom);
    row->setSpacing(m::gap);
    for (const HomePinnedWall& wall : *pinned) {
        // The tile is made with the row as its parent because its constructor reads the theme
        // colours through that parent, and content_ is not in the page yet. Adding it to the
        // layout then moves it into content_.
        auto* tile = new HomeWallTile(wall, this);
        tiles_.push_back(tile);
        row->addWidget(tile);
    }
    row->addStretch(1);
    strip_->setWidget(content_);
    outer_->addWidget(strip_);
    show();
}

}  // namespace vrex
