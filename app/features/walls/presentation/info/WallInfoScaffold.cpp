/*
 * Builds its rows once, in a fixed order, then keeps them current along separate paths. A new wall
 * goes through setWall to applyWall, which rebuilds the location card, plan and opening hours
 * where their data changed and ends in relabel. A language change runs relabel alone. A change of
 * user or administrator state fills viewer_ and runs refreshViewer, which decides about the banner
 * and photo buttons. The creator's record arrives in showAuthor and stays in authorRecord_, so
 * that relabel can write the author line again. Tap handlers read wall_ at the moment of the tap
 * and so act on the wall last set.
 */
#include "features/walls/presentation/info/WallInfoScaffold.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/map/WallLocationCard.h"
#include "core/providers/AdminProviders.h"
#include "core/social/shield/ReportSheet.h"
#include "core/support/SupportTiers.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/AuthorNames.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/OutdoorColors.h"
#include "core/walls/map/WallRoutesMap.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/layout/Adaptive.h"
#include "features/walls/domain/info/WallInfoRules.h"
#include "features/walls/presentation/detail/hero/AddWallPhotoButtons.h"
#include "features/walls/presentation/info/WallInfoPieces.h"
#include "features/walls/presentation/info/WallLocationPicking.h"
#include "features/walls/presentation/info/WallOpeningHoursCard.h"
#include "features/walls/presentation/info/WallOwnerSection.h"
#include "features/walls/presentation/info/WallStatsSection.h"
#include "features/walls/presentation/placelink/GooglePlaceLinkSheet.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"
#include "platform/router/SafeNavigation.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The light accent box that asks the creator (or an administrator) to mark the wall on the map.
class MissingLocationBanner final : public KeyTapDetector {
public:
    explicit MissingLocationBanner(QWidget* parent = nullptr) : KeyTapDetector(parent)
    {
        // The box has rounded corners, so the area outside them must let the page show through.
        // The accent is read in paintEvent, which is why a theme change needs nothing more than a
        // repaint.
        setAttribute(Qt::WA_TranslucentBackground);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = wallInfoScaffoldMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath box;
        box.addRoundedRect(QRectF(rect()), m::bannerRadius, m::bannerRadius);
        const QColor accent = themeOf(this)->colors.accent;
        // Pressed is tested before hovered, because a box under a pressing mouse is hovered too.
        // With the base of 0.10 the fill is 0.16 when pressed, 0.13 when hovered and 0.10 at rest.
        const double opacity = isPressed() ? m::bannerFillOpacity * 1.6 : isHovered() ? m::bannerFillOpacity * 1.3 : m::bannerFillOpacity;
        painter.fillPath(box, withOpacity(accent, opacity));
    }
};

// The wall plan of the page: the routes map of a wall that has a plan, else the button that opens
// the editor to add one.
QWidget* wallInfoPlanSection(const WallEntity& wall, WallInfoScaffold* page, ActionButton** addMap)
{
    namespace m = wallInfoScaffoldMetrics;
    // An empty URL counts as no plan. This branch leaves *addMap untouched, so the caller has to
    // clear its pointer before the call.
    if (wall.mapImageUrl && !wall.mapImageUrl->isEmpty()) {
        auto* plan = new WallRoutesMap(wall);
        plan->setObjectName(QStringLiteral("wallInfoPlan"));
        return plan;
    }
    // The label stays empty here; relabel fills it through the pointer handed back in addMap.
    // Neither branch sets a parent, so the caller must do that.
    auto* button = new ActionButton(QString(), [page] { page->openEditor(); }, [](const AppTheme& t) { return t.textButton; });
    button->setObjectName(QStringLiteral("wallInfoAddMap"));
    button->setIcon(glyphIcon(Glyph::locationOn), m::planButtonIconSize);
    *addMap = button;
    return button;
}

// The indoor wall's button that adds the signed-in user's photos to it.
QWidget* wallInfoAddPhotosButton(const WallEntity& wall)
{
    // Made without a parent; the constructor puts it under column_.
    auto* button = new AddIndoorPhotoSoftButton(wall, nullptr);
    button->setObjectName(QStringLiteral("wallInfoAddPhotos"));
    return button;
}

}  // namespace

// The order here matters: first the rows, then the watches, then applyWall and refreshViewer.
// Those two and relabel write to most rows without a null check, so a row they use must exist
// before the first of them runs.
WallInfoScaffold::WallInfoScaffold(WallEntity wall, QWidget* parent) : QWidget(parent), wall_(std::move(wall))
{
    namespace m = wallInfoScaffoldMetrics;
    setObjectName(QStringLiteral("wallInfoScaffold"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // 1. The app bar.
    auto* arrow = new IconView(glyphIcon(Glyph::arrowBack), m::backIconSize, [](const AppTheme& t) { return t.appBar.foreground; });
    auto* back = new HitArea(arrow, [this] { router::popOrGo(this, QStringLiteral("/walls")); }, QString(),
                             FrostedAppBar::leadingSize);
    back->setObjectName(QStringLiteral("wallInfoBack"));
    back_ = back;
    title_ = new StyledText(QString(), [](const AppTheme& t) { return t.appBar.title; });
    title_->setObjectName(QStringLiteral("wallInfoTitle"));
    title_->setMaxLines(1);
    bar_ = new FrostedAppBar({.titleWidget = title_, .leading = back}, this);
    outer->addWidget(bar_);

    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(QStringLiteral("wallInfoScroll"));
    column_ = new QWidget;
    items_ = new QVBoxLayout(column_);
    // Left and right start at 0 because updateMargins sets them from the available width.
    items_->setContentsMargins(0, m::topPadding, 0, m::bottomPadding);
    items_->setSpacing(m::itemGap);
    scroll_->setWidget(column_);
    // The bar sits outside the scroll area and stays in place while the list moves. The stretch of
    // 1 gives the list all the height the bar leaves.
    outer->addWidget(scroll_, 1);

    // 2. The missing-location banner.
    {
        auto* banner = new MissingLocationBanner(column_);
        banner->setObjectName(QStringLiteral("wallInfoLocationBanner"));
        auto* row = new QHBoxLayout(banner);
        row->setContentsMargins(m::bannerPadding);
        row->setSpacing(m::bannerGap);
        row->addWidget(new IconView(glyphIcon(Glyph::locationOn), m::bannerIconSize, [](const AppTheme& t) { return t.colors.accent; },
                                    banner),
                       0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(6);
        bannerText_ = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = wallInfoScaffoldMetrics::bannerTextSize, .color = t.colors.textPrimary};
        }, banner);
        bannerAction_ = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = wallInfoScaffoldMetrics::bannerActionSize,
                             .weight = wallInfoScaffoldMetrics::bannerActionWeight,
                             .color = t.colors.accent};
        }, banner);
        bannerAction_->setObjectName(QStringLiteral("wallInfoLocationBannerAction"));
        texts->addWidget(bannerText_);
        texts->addWidget(bannerAction_);
        row->addLayout(texts, 1);
        // A tap handler cannot wait for a coroutine, so the task is started and left to finish by
        // itself.
        banner->setOnTap([this] { runUnawaited(markOnMap()); });
        // Hidden until refreshViewer has judged the wall and the viewer together. A hidden widget
        // takes no room in the layout, so no gap is left at the top.
        banner->hide();
        banner_ = banner;
        items_->addWidget(banner_);
    }

    // 3. The location card: placed by applyWall.
    locationSlot_ = new QVBoxLayout;
    // The slot holds a place in the column for a piece that is deleted and made again: the new
    // card lands between the banner and the facts instead of at the end. An empty slot adds no
    // gap.
    locationSlot_->setContentsMargins(0, 0, 0, 0);
    items_->addLayout(locationSlot_);

    // 4.–6. The facts.
    {
        auto* lines = new QVBoxLayout;
        lines->setSpacing(m::lineGap);
        address_ = new WallInfoLine(glyphIcon(Glyph::locationOn), QString(), column_);
        address_->setObjectName(QStringLiteral("wallInfoAddress"));
        lines->addWidget(address_);
        rock_ = new WallInfoLine(glyphIcon(Glyph::landscape), QString(), column_);
        rock_->setObjectName(QStringLiteral("wallInfoRock"));
        lines->addWidget(rock_);
        sectors_ = new WallInfoLine(glyphIcon(Glyph::list), QString(), column_);
        sectors_->setObjectName(QStringLiteral("wallInfoSectors"));
        lines->addWidget(sectors_);
        items_->addLayout(lines);
    }

    // 7. Who climbs here, and the numbers.
    climbers_ = new ClimbersOnWallButton(wall_, column_);
    items_->addWidget(climbers_);
    // Takes the id alone and is not told about later walls, so setWall is meant for new versions
    // of the same wall. Another id needs a new scaffold, as WallInfoScreen makes one.
    stats_ = new WallStatsSection(wall_.id, column_);
    items_->addWidget(stats_);

    // 8. The wall plan and 9. the opening hours: placed by applyWall.
    planSlot_ = new QVBoxLayout;
    planSlot_->setContentsMargins(0, 0, 0, 0);
    items_->addLayout(planSlot_);
    hoursSlot_ = new QVBoxLayout;
    hoursSlot_->setContentsMargins(0, 0, 0, 0);
    items_->addLayout(hoursSlot_);

    // 10. The owner's tools.
    owner_ = new WallOwnerSection(wall_, column_);
    items_->addWidget(owner_);

    // 11. Editing.
    edit_ = new VrexSoftButton(QString(), [this] { openEditor(); }, glyphIcon(Glyph::edit), {}, column_);
    edit_->setObjectName(QStringLiteral("wallInfoEdit"));
    items_->addWidget(edit_);

    // 12. An indoor wall's photos.
    if (!wall_.isOutdoor()) {
        // Both photo buttons stay null for an outdoor area, so relabel and refreshViewer check
        // them before use.
        addPhotos_ = wallInfoAddPhotosButton(wall_);
        addPhotos_->setParent(column_);
        items_->addWidget(addPhotos_);
        googlePhotos_ = new VrexSoftButton(
            QString(), [this]() -> QCoro::Task<> { return showGooglePlaceLinkSheet(this, wall_); }, glyphIcon(Glyph::map), {},
            column_);
        googlePhotos_->setObjectName(QStringLiteral("wallInfoGooglePhotos"));
        items_->addWidget(googlePhotos_);
    }

    // 13. Reporting.
    report_ = new VrexSoftButton(
        QString(),
        [this]() -> QCoro::Task<> { return report(); },
        glyphIcon(Glyph::flag), {}, column_);
    report_->setObjectName(QStringLiteral("wallInfoReport"));
    items_->addWidget(report_);

    // 14. The author.
    {
        authorRow_ = new QWidget(column_);
        authorRow_->setAttribute(Qt::WA_TranslucentBackground);
        auto* row = new QHBoxLayout(authorRow_);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(wallInfoMetrics::lineGap);
        row->addWidget(new IconView(glyphIcon(Glyph::person), wallInfoMetrics::lineIconSize,
                                    [](const AppTheme& t) { return t.colors.textSecondary; }, authorRow_),
                       0, Qt::AlignVCenter);
        author_ = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = wallInfoMetrics::lineTextSize, .color = t.colors.textSecondary};
        }, authorRow_);
        author_->setObjectName(QStringLiteral("wallInfoAuthor"));
        author_->setMaxLines(1);
        // Maximum keeps the text from growing wider than its content, so a badge inserted after it
        // sits right beside the name. The stretch below takes the rest of the row.
        author_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        row->addWidget(author_, 0, Qt::AlignVCenter);
        row->addStretch(1);
        items_->addWidget(authorRow_);
    }

    // 15. The creation date.
    {
        auto* createdRow = new QWidget(column_);
        createdRow->setAttribute(Qt::WA_TranslucentBackground);
        auto* row = new QHBoxLayout(createdRow);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(wallInfoMetrics::lineGap);
        row->addWidget(new IconView(glyphIcon(Glyph::event), wallInfoMetrics::lineIconSize,
                                    [](const AppTheme& t) { return t.colors.textSecondary; }, createdRow),
                       0, Qt::AlignVCenter);
        created_ = new StyledText(QString(), [](const AppTheme& t) {
            return TextStyle{.size = wallInfoMetrics::lineTextSize, .color = t.colors.textSecondary};
        }, createdRow);
        created_->setObjectName(QStringLiteral("wallInfoCreated"));
        row->addWidget(created_, 1, Qt::AlignVCenter);
        items_->addWidget(createdRow);
    }
    // Takes the spare height when the list is shorter than the view; without it the rows would be
    // spread apart.
    items_->addStretch(1);

    // The callbacks from here on touch the rows built above, so these registrations have to stay
    // below them.
    Adaptive::watchViewWidth(this, [this](double) { updateMargins(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { relabel(); });
    // This watch and the two after it each write their own part of viewer_ and then judge the
    // whole again, so the values may arrive in any order. Signing out clears the uid.
    providers::watch(this, currentUserProvider, [this](const std::optional<AppUser>& user) {
        viewer_.uid = user ? std::optional<QString>(user->uid) : std::nullopt;
        refreshViewer();
    });
    providers::watch(this, adminModeEffectiveProvider, [this](const bool& on) {
        viewer_.adminModeEffective = on;
        refreshViewer();
    });
    providers::watch(this, adminAccessAllowedProvider, [this](const bool& allowed) {
        viewer_.adminAccessAllowed = allowed;
        refreshViewer();
    });
    // Without a creator id there is no record to look up; authorRecord_ stays empty and relabel
    // still writes the line.
    if (!isBlank(wall_.creatorId)) {
        // Without the record (not there, not readable) the stored name stands.
        providers::watch(
            this, userByIdProvider(wall_.creatorId),
            [this](const providers::AsyncValue<std::optional<AppUser>>& user) {
                // There are two levels of absence: the pointer is null on an error or while no
                // value is there, and the optional behind it is empty when there is no such user.
                // Both reach showAuthor as nullopt.
                const std::optional<AppUser>* record = user.hasError() ? nullptr : user.valueOrNull();
                showAuthor(record ? *record : std::nullopt);
            },
            [this](std::exception_ptr) { showAuthor(std::nullopt); });
    }
    // With no earlier wall to compare, each changeable piece counts as changed and is built for
    // the first time. This also sets the first texts through relabel.
    applyWall(std::nullopt);
    refreshViewer();
}

WallInfoScaffold::~WallInfoScaffold() = default;

void WallInfoScaffold::setWall(const WallEntity& wall)
{
    // An equal wall changes nothing, so list updates that concern other walls cost no rebuild
    // here.
    if (wall == wall_) return;
    // Copied before wall_ is overwritten, because applyWall compares the old and new values to
    // find what to rebuild.
    const WallEntity before = wall_;
    wall_ = wall;
    applyWall(before);
    refreshViewer();
}

void WallInfoScaffold::applyWall(const std::optional<WallEntity>& before)
{
    // Pieces that depend on a changed part are made again; the rest is told.
    const std::optional<WallPoint> point = wallPointOf(wall_);
    const std::optional<WallPoint> oldPoint = before ? wallPointOf(*before) : std::nullopt;
    // True on the first run, when a point appears or goes away, and when either coordinate
    // differs. Two walls without a point compare as unchanged: the test of point stops before
    // oldPoint is read.
    const bool pointChanged = !before || point.has_value() != oldPoint.has_value() ||
                              (point && (point->latitude != oldPoint->latitude || point->longitude != oldPoint->longitude));
    if (pointChanged) {
        // Deleting a widget also takes it out of its layout, and deleting null on the first run
        // does nothing. The pointer is cleared because a wall without a point gets no new card.
        delete locationCard_;
        locationCard_ = nullptr;
        if (point) {
            locationCard_ = new WallLocationCard(wall_.id, LatLng{point->latitude, point->longitude}, column_);
            locationSlot_->addWidget(locationCard_);
        }
    }
    // The photo room counts the wall's current photos.
    if (auto* addPhotos = qobject_cast<AddIndoorPhotoSoftButton*>(addPhotos_)) addPhotos->setWall(wall_);
    const auto hasPlan = [](const WallEntity& w) { return w.mapImageUrl && !w.mapImageUrl->isEmpty(); };
    // The URL is compared as well as hasPlan, so swapping one plan image for another rebuilds the
    // map although both walls have a plan.
    if (!before || hasPlan(*before) != hasPlan(wall_) || before->mapImageUrl != wall_.mapImageUrl) {
        delete plan_;
        // The old button was plan_ itself and is now deleted. If the new piece is a map, nothing
        // sets addMap_ again, and relabel would write to a dead button without this line.
        addMap_ = nullptr;
        plan_ = wallInfoPlanSection(wall_, this, &addMap_);
        plan_->setParent(column_);
        // The button keeps its own width at the left edge, while the map gets no alignment and so
        // fills the width of the slot.
        planSlot_->addWidget(plan_, 0, addMap_ ? Qt::AlignLeft : Qt::Alignment());
    }
    if (!before || before->openingHours != wall_.openingHours) {
        delete openingHours_;
        openingHours_ = nullptr;
        // A wall without hours shows no card at all, and the slot stays empty.
        if (!wall_.openingHours.isEmpty()) {
            openingHours_ = new WallOpeningHoursCard(wall_.openingHours, column_);
            hoursSlot_->addWidget(openingHours_);
        }
    }
    climbers_->setWall(wall_);
    rock_->setVisible(wall_.rock.has_value());
    sectors_->setVisible(!wall_.sectors.empty());
    // Comes last, because a new "add map" button has no label yet and the rock and sectors lines
    // need the new wall's values.
    relabel();
}

void WallInfoScaffold::relabel()
{
    // Writes each translated text from wall_ and authorRecord_ alone, so it can run at any time
    // after the rows exist, for a new language as well as for a new wall.
    const auto l = l10nOf(this);
    const bool outdoor = wall_.isOutdoor();
    title_->setText(outdoor ? l->areaInfoTitle() : l->wallInfoTitle());
    back_->setToolTip(l->commonBack());
    back_->setAccessibleName(l->commonBack());
    bannerText_->setText(outdoor ? l->areaMapAddLocationBanner() : l->mapAddLocationBanner());
    bannerAction_->setText(l->mapSetLocation());
    banner_->setAccessibleName(l->mapSetLocation());
    address_->setText(wallAddressLine(wall_));
    // Without a rock the line keeps its old text, which does not show because applyWall has hidden
    // it.
    if (wall_.rock) rock_->setText(l->outdoorRock() + QStringLiteral(": ") + rockLabel(this, *wall_.rock));
    sectors_->setText(l->outdoorSectorsCount(static_cast<qint64>(wall_.sectors.size())));
    if (addMap_) addMap_->setLabel(outdoor ? l->areaAddMap() : l->wallAddMap());
    edit_->setLabel(l->edit_info());
    if (googlePhotos_) googlePhotos_->setLabel(wall_.linkedPlaceId() ? l->googleMapsPhotosLinked() : l->googleMapsPhotosAdd());
    report_->setLabel(l->reportAction());
    created_->setText(l->wallCreatedDate() + QStringLiteral(": ") + shortDate(this, wall_.createdAt));
    showAuthor(authorRecord_);
}

void WallInfoScaffold::showAuthor(const std::optional<AppUser>& user)
{
    // Stored first, so that a later relabel can repeat the line with the same record.
    authorRecord_ = user;
    author_->setText(l10nOf(this)->wallAuthor() + QStringLiteral(": ") + wallAuthorName(wall_, user));
    const SupportTier* tier =
        user ? supportTierForUser(user->supportTierCents, user->supportTierId) : nullptr;
    const SupportTierBadge* shown = qobject_cast<SupportTierBadge*>(badge_);
    // The same tier keeps its badge, so a language change or a new version of the record does not
    // rebuild it. If the tier differs or is gone, the old badge is deleted below.
    if (shown && tier && shown->tier().id == tier->id) return;
    delete badge_;
    badge_ = nullptr;
    if (!tier) return;
    auto* badge = new SupportTierBadge(*tier, wallInfoScaffoldMetrics::tierBadgeSize, authorRow_);
    badge->setObjectName(QStringLiteral("wallInfoAuthorBadge"));
    auto* row = static_cast<QHBoxLayout*>(authorRow_->layout());
    // Index 2 lies after the icon (0) and the name (1) and before the stretch. It holds only
    // because the old badge has already left the row.
    row->insertWidget(2, badge, 0, Qt::AlignVCenter);
    badge_ = badge;
}

void WallInfoScaffold::refreshViewer()
{
    // Until the session's values arrive the viewer is signed out: nothing of theirs shows.
    banner_->setVisible(showsMissingLocationBanner(wall_, viewer_));
    // These decisions need both the wall and the viewer, so this runs after a change of either
    // one.
    const WallInfoPhotoButtons buttons = wallInfoPhotoButtons(wall_, viewer_);
    if (addPhotos_) addPhotos_->setVisible(buttons.addPhotos);
    if (googlePhotos_) googlePhotos_->setVisible(buttons.googlePhotos);
}

void WallInfoScaffold::openEditor()
{
    // Outside a router there is nowhere to go, and the tap does nothing.
    router::Router* router = router::Router::maybeOf(this);
    if (!router) return;
    // The id is encoded so that a slash in it cannot split the path: id "w1" gives /walls/w1/edit.
    // The wall travels along as the route's extra.
    router->push(QStringLiteral("/walls/") + router::encodePathSegment(wall_.id) + QStringLiteral("/edit"), wall_);
}

QCoro::Task<> WallInfoScaffold::report()
{
    // The sheet confirms a sent report itself.
    co_await showReportSheet(this, ReportTarget::wall, wallReportPath(wall_));
}

QCoro::Task<> WallInfoScaffold::markOnMap()
{
    // The wall is passed by value, so a setWall while the picker is open does not touch the
    // running task. A successful save invalidates the wall list, and the new place comes back
    // through WallInfoScreen and setWall.
    return pickAndSaveWallLocation(this, wall_);
}

void WallInfoScaffold::updateMargins()
{
    const int side = static_cast<int>(contentSidePadding(this));
    // Starts from the current margins so that the top and bottom set in the constructor survive.
    QMargins margins = items_->contentsMargins();
    margins.setLeft(side);
    margins.setRight(side);
    items_->setContentsMargins(margins);
}

void WallInfoScaffold::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateMargins();
}

}  // namespace vrex
