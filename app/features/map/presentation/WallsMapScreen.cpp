/*
 * Shows the walls that have a position as pins on a map, lets one be selected and lays two cards
 * over the map. The provider watch feeds showWalls, which stores the list and derives pins, peek
 * card and overlay geometry from it. A tap on a pin or on the map goes through select, which
 * rebuilds the same pins and peek card from walls_ and selected_, the state they share. The
 * constructor makes the body, the map and the no-walls card before it registers its watches,
 * because their callbacks use those widgets.
 */
#include "features/map/presentation/WallsMapScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/data/WallSpace.h"
#include "core/localization/Localization.h"
#include "core/map/VrexMap.h"
#include "core/theme/ThemeScope.h"
#include "core/walls/OutdoorColors.h"
#include "core/walls/WallProviders.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/VrexCard.h"
#include "features/map/presentation/WallPeekCard.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"

#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace vrex {

namespace {

// The result points into the given vector, so it must not be kept past a change of that vector. It
// is null for no id as well as for an id that is not in the list.
const WallEntity* wallsMapFind(const std::vector<WallEntity>& walls, const std::optional<QString>& id)
{
    if (!id) return nullptr;
    const auto found = std::find_if(walls.begin(), walls.end(), [&](const WallEntity& wall) { return wall.id == *id; });
    return found == walls.end() ? nullptr : &*found;
}

// Later code dereferences lat and lng unchecked and relies on this filter: a wall with only one of
// the two is dropped here.
std::vector<WallEntity> wallsMapPlaced(const WallList& walls)
{
    std::vector<WallEntity> placed;
    for (const WallEntity& wall : walls) {
        if (wall.lat && wall.lng) placed.push_back(wall);
    }
    return placed;
}

}  // namespace

// The parameter has been moved from by the time selected_ is set, so selected_ copies the member
// focusWallId_. That works because focusWallId_ is declared first in the class; swapping the
// declarations would break it. The focus wall therefore starts out selected.
WallsMapScreen::WallsMapScreen(std::optional<QString> focusWallId, QWidget* parent)
    : QWidget(parent), focusWallId_(std::move(focusWallId)), selected_(focusWallId_)
{
    namespace m = wallsMapMetrics;
    setObjectName(QStringLiteral("WallsMapScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title->setMaxLines(1);
    title->setObjectName(QStringLiteral("wallsMapTitle"));
    FrostedAppBar::Options bar;
    bar.titleWidget = title;
    layout->addWidget(new FrostedAppBar(bar, this));

    body_ = new QWidget(this);
    // The map and the cards are children of body_ without a layout, so its resize events are what
    // keeps them in place.
    body_->installEventFilter(this);
    layout->addWidget(body_, 1);

    // The walls may already be known (the walls list watches the same provider): then the map opens
    // on the focus wall at once.
    controller_ = new MapController(this);
    VrexMap::Options options;
    options.controller = controller_;
    options.interactive = true;
    options.onTap = [this](LatLng) { select(std::nullopt); };
    // Only gestures count, so that the camera move in showWalls is not taken for one by the user.
    options.onPositionChanged = [this](LatLng, double, bool byGesture) {
        if (byGesture) userMoved_ = true;
    };
    map_ = new VrexMap(std::move(options), body_);
    map_->setObjectName(QStringLiteral("wallsMap"));

    noWalls_ = new VrexCard(new QWidget, VrexCardOptions{.padding = QMargins(m::emptyCardPadding, m::emptyCardPadding,
                                                                             m::emptyCardPadding, m::emptyCardPadding),
                                                         .radius = m::emptyCardRadius},
                            body_);
    noWalls_->setObjectName(QStringLiteral("wallsMapNoWalls"));
    auto* noWallsLayout = new QVBoxLayout(noWalls_->child());
    noWallsLayout->setContentsMargins(0, 0, 0, 0);
    noWallsText_ = new StyledText(QString(), [](const AppTheme& t) {
        return TextStyle{.size = m::emptyTextSize, .weight = 500, .color = t.colors.textPrimary};
    }, noWalls_->child());
    noWallsLayout->addWidget(noWallsText_);

    watchL10n(this, [this, title](const l10n::AppLocalizations& l) {
        title->setText(l.mapTitle());
        noWallsText_->setText(l.mapNoWalls());
        // A text in another language can need another height, so the card is measured again.
        placeOverlays();
    });

    providers::watch(this, allWallsProvider, [this](const providers::AsyncValue<WallList>& walls) {
        // While loading or after a failure the list counts as empty.
        const WallList* value = walls.valueOrNull();
        // A list held together with an error is not shown either.
        showWalls(value && !walls.hasError() ? wallsMapPlaced(*value) : std::vector<WallEntity>{});
    });
}

WallsMapScreen::~WallsMapScreen() = default;

VrexCard* WallsMapScreen::noWallsCard() const
{
    // isVisibleTo asks whether the card would show once this screen does, so the answer also holds
    // before the screen itself is visible.
    return noWalls_->isVisibleTo(const_cast<WallsMapScreen*>(this)) ? noWalls_ : nullptr;
}

WallPeekCard* WallsMapScreen::peekCard() const { return peek_; }

void WallsMapScreen::select(std::optional<QString> wallId)
{
    // A second tap on the selected pin ends here and leaves its card open.
    if (wallId == selected_) return;
    // The id came by value, so it does not depend on the marker callback that passed it, whose
    // marker refreshPins replaces.
    selected_ = std::move(wallId);
    refreshPins();
    refreshPeek();
}

void WallsMapScreen::showWalls(std::vector<WallEntity> walls)
{
    walls_ = std::move(walls);
    if (!focusPlaced_) {
        // The first camera: the focus wall at zoom 13 when it is on the map, else the default view.
        // A list that arrives later still brings the focus wall into view, unless the user has
        // moved the map meanwhile.
        if (const WallEntity* focus = wallsMapFind(walls_, focusWallId_)) {
            // Set even when the user has moved the map, so the focus is used up by the first list
            // that holds the wall and later updates leave the camera alone.
            focusPlaced_ = true;
            if (!userMoved_) map_->moveTo(LatLng{*focus->lat, *focus->lng}, wallsMapMetrics::focusZoom);
        }
    }
    // selected_ is kept even if its wall is not in the new list: the peek card goes, and comes
    // back if a later list has the wall again.
    refreshPins();
    refreshPeek();
    noWalls_->setVisible(walls_.empty());
    placeOverlays();
}

void WallsMapScreen::refreshPins()
{
    namespace m = wallsMapMetrics;
    std::vector<MapMarker> markers;
    markers.reserve(walls_.size());
    for (const WallEntity& wall : walls_) {
        const bool selected = selected_ && *selected_ == wall.id;
        // Selection wins over the tint: a selected outdoor wall is red, not its own colour.
        const QColor colour = selected               ? brand::errorRed
                              : isOutdoorId(wall.id) ? outdoorTint(wall.tint)
                                                     : brand::blue;
        // The tap callback outlives this loop, so it captures a copy of the id and not the wall.
        const QString id = wall.id;
        MapMarker pin = vrexPin(LatLng{*wall.lat, *wall.lng}, colour, wall.name, [this, id] { select(id); },
                                selected ? m::selectedPinSize : m::pinSize);
        pin.raised = selected;
        markers.push_back(std::move(pin));
    }
    map_->setMarkers(std::move(markers));
}

void WallsMapScreen::refreshPeek()
{
    const WallEntity* wall = wallsMapFind(walls_, selected_);
    // The entities are compared, not just their ids, so a wall that changed gets a new card while
    // an unchanged one keeps its card.
    if (peek_ && (!wall || peek_->wall() != *wall)) {
        // deleteLater waits for the event loop, so the old card is hidden at once. Clearing the
        // pointer lets the next block make the replacement in the same call.
        peek_->hide();
        peek_->deleteLater();
        peek_ = nullptr;
    }
    if (wall && !peek_) {
        peek_ = new WallPeekCard(*wall, body_);
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly.
        peek_->show();
    }
    placeOverlays();
}

void WallsMapScreen::placeOverlays()
{
    namespace m = wallsMapMetrics;
    const QSize size = body_->size();
    map_->setGeometry(QRect(QPoint(0, 0), size));
    // A body 300 wide gives a card of 268; one 20 wide gives 0 instead of -12.
    const int cardWidth = std::max(0, size.width() - 2 * m::emptyCardInset);
    // Wrapped text gets taller as the card gets narrower, so the height is asked for this width
    // where the card supports that.
    const int cardHeight = noWalls_->hasHeightForWidth() ? noWalls_->heightForWidth(cardWidth) : noWalls_->sizeHint().height();
    noWalls_->setGeometry(m::emptyCardInset, m::emptyCardInset, cardWidth, cardHeight);
    noWalls_->raise();
    if (peek_) {
        // Full width less the insets, at most a comfortable card width on a wide window, centred.
        const int width = std::min(m::peekMaxWidth, std::max(0, size.width() - 2 * m::peekInset));
        const int height = peek_->hasHeightForWidth() ? peek_->heightForWidth(width) : peek_->sizeHint().height();
        // A body 800 wide gives a width of 560 at x 120; one 360 wide gives 336 at x 12. The
        // card's lower edge stays 12 above the bottom.
        peek_->setGeometry((size.width() - width) / 2, size.height() - m::peekInset - height, width, height);
        peek_->raise();
    }
}

bool WallsMapScreen::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed: the base class's result is passed on, so body_ still handles its
    // own resize.
    if (watched == body_ && event->type() == QEvent::Resize) placeOverlays();
    return QWidget::eventFilter(watched, event);
}

QWidget* makeWallsMapScreen(const router::RouteState& state)
{
    std::optional<QString> wall = state.query(QStringLiteral("wall"));
    // A blank query value counts as no focus wall; any other value is passed on untrimmed.
    if (wall && wall->trimmed().isEmpty()) wall.reset();
    return new WallsMapScreen(std::move(wall));
}

}  // namespace vrex
