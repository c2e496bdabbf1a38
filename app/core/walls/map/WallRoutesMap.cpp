/*
 * Shows a wall's plan with markers for its placed routes, and filters them by status and tag. The
 * routes and the climber's records arrive from two providers; each callback stores its list and
 * calls showRoutes, which derives the placed routes, the tags and the visible routes afresh and
 * passes them to the marker stack and the chips. Chip taps change the shared filters and take the
 * same path. The plan's picture follows a separate path that only sets the proportions of the box
 * around the stack.
 */
#include "core/walls/map/WallRoutesMap.h"

#include "app/l10n/AppLocalizations.h"
#include "core/ascents/AscentProviders.h"
#include "core/localization/Localization.h"
#include "core/routes/RouteProviders.h"
#include "core/utils/RouteTagUtils.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/map/WallMapBox.h"
#include "core/walls/map/WallMapChip.h"
#include "core/walls/map/WallMapStack.h"
#include "core/walls/map/WallMapViewer.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TextRoot.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/controls/ZoomPanView.h"
#include "core/widgets/images/ImageProviders.h"
#include "platform/providers/WidgetRef.h"

#include <QVBoxLayout>

namespace vrex {

namespace {

QString wallMapStatusLabel(const l10n::AppLocalizations& l, MapStatus status)
{
    // There is no default case, so a compiler that checks enum switches can point out a status
    // added without a label. The empty text below serves values outside the enum.
    switch (status) {
    case MapStatus::notTried: return l.wallFilterNeverTried();
    case MapStatus::inProgress: return l.wallFilterInProgress();
    case MapStatus::notSent: return l.wallFilterNotSent();
    case MapStatus::sent: return l.wallFilterSent();
    }
    return QString();
}

}  // namespace

// The widgets are built first and the listeners attached last, because the callbacks use the
// stack, the box and the chips without null checks. Only title_, zoom_ and tagsRow_ may stay null:
// the first without a title, the second inline, the third while no tag chip is shown.
WallRoutesMap::WallRoutesMap(WallEntity wall, std::optional<QString> highlightRouteId, bool fullscreen, bool showTitle,
                             QWidget* parent)
    : QWidget(parent), wall_(std::move(wall)), highlightRouteId_(std::move(highlightRouteId)), fullscreen_(fullscreen)
{
    namespace m = wallRoutesMapLook;
    setObjectName(QStringLiteral("wallRoutesMap"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (showTitle) {
        title_ = new StyledText(QString(), [](const AppTheme& t) { return sectionTitleStyle(t); });
        title_->setObjectName(QStringLiteral("wallMapTitle"));
        column->addWidget(title_);
        column->addSpacing(m::titleGap);
    }

    // The count and the chips, shown while a route is placed.
    chips_ = new QWidget;
    chips_->setObjectName(QStringLiteral("wallMapChips"));
    auto* chipColumn = new QVBoxLayout(chips_);
    chipColumn->setContentsMargins(0, 0, 0, m::chipsGap);
    chipColumn->setSpacing(0);
    count_ = new StyledText(QString(), [](const AppTheme& t) {
        return t.text.bodySmall.withSize(m::countSize).withColor(t.colors.textSecondary);
    });
    count_->setObjectName(QStringLiteral("wallMapCount"));
    chipColumn->addWidget(count_);
    chipColumn->addSpacing(m::countGap);
    std::vector<QWidget*> statusItems;
    // Chips are added in the order of allMapStatuses, and the same index is used later to find,
    // label and mark them. Both lists must keep the same order and length.
    for (const MapStatus status : allMapStatuses) {
        auto* chip = new WallMapChip(QString(), false, [this, status] { toggleStatus(status); });
        chip->setObjectName(QStringLiteral("wallMapStatusChip"));
        statusChips_.push_back(chip);
        statusItems.push_back(chip);
    }
    statusRow_ = new WrapRow(statusItems, m::chipSpacing, m::chipRunSpacing);
    chipColumn->addWidget(statusRow_);
    tagsHost_ = new QWidget;
    auto* tagsColumn = new QVBoxLayout(tagsHost_);
    tagsColumn->setContentsMargins(0, m::chipRunSpacing, 0, 0);
    tagsColumn->setSpacing(0);
    chipColumn->addWidget(tagsHost_);
    column->addWidget(chips_);
    chips_->hide();

    // The plan's ratio, once per view; the same picture is drawn stretched under the markers.
    plan_ = cachedImageProvider(wall_.mapImageUrl.value_or(QString()));
    std::function<void()> onOpen;
    // Left empty in the full-screen form, so a tap there does not open a second viewer over the
    // first.
    if (!fullscreen_) onOpen = [this] { openFullScreen(); };
    stack_ = new WallMapStack({.wallId = wall_.id, .plan = plan_, .interactive = fullscreen_,
                               .highlightRouteId = highlightRouteId_, .onOpen = onOpen});
    QWidget* content = stack_;
    if (fullscreen_) {
        zoom_ = new ZoomPanView(stack_, {.minScale = m::minZoom, .maxScale = m::maxZoom, .boundaryMargin = 0});
        zoom_->setObjectName(QStringLiteral("wallMapZoom"));
        // The scale is read from the view at each change, so the stack works with the current one.
        connect(zoom_, &ZoomPanView::transformChanged, this, [this] { stack_->setZoom(zoom_->scale()); });
        content = zoom_;
    }
    box_ = new WallMapBox(content, fullscreen_, [this](QSize size) { stack_->setBoxSize(QSizeF(size)); });
    // Full screen, the stretch of 1 gives the box the height left over; inline it gets no extra
    // share.
    column->addWidget(box_, fullscreen_ ? 1 : 0);
    if (!fullscreen_) column->addStretch(0);
    // The box is built before listening, so it is ready whenever the picture is delivered. A ratio
    // outside the limits is clamped: 4 becomes 3 and 0.2 becomes 0.4. A picture that fails to load
    // gives a square box, so the box does not stay pending.
    planListener_ = plan_->listen(
        [this](const QImage& image) {
            ratio_ = clampedMapRatio(planRatioOf(image.size()));
            box_->setRatio(*ratio_);
        },
        [this](std::exception_ptr) {
            ratio_ = 1.0;
            box_->setRatio(1.0);
        });

    // Status chips are relabelled in place, but tag chips get their label when built and so are
    // built again. showChips must follow, because the new chips have to be given their choices
    // back from filters_.
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        if (title_) title_->setText(l.wallMap());
        for (std::size_t i = 0; i < statusChips_.size(); ++i) statusChips_[i]->setLabel(wallMapStatusLabel(l, allMapStatuses[i]));
        rebuildTagChips();
        showChips();
    });
    providers::watch(this, wallRoutesProvider(wall_.id), [this](const providers::AsyncValue<std::vector<ClimbingRoute>>& value) {
        // An error empties the list even if an earlier value is still carried along, and a first
        // load without a value counts as no routes. The records below are treated the same way.
        const std::vector<ClimbingRoute>* routes = value.hasError() ? nullptr : value.valueOrNull();
        routes_ = routes ? *routes : std::vector<ClimbingRoute>{};
        showRoutes();
    });
    providers::watch(this, userRouteStatsProvider, [this](const providers::AsyncValue<std::vector<RouteStat>>& value) {
        const std::vector<RouteStat>* records = value.hasError() ? nullptr : value.valueOrNull();
        records_ = records ? *records : std::vector<RouteStat>{};
        showRoutes();
    });
    // Brings the stack and the chips into a consistent state even if neither provider has
    // delivered yet.
    showRoutes();
}

WallRoutesMap::~WallRoutesMap() = default;

QWidget* WallRoutesMap::mapBox() const { return box_; }

WallMapChip* WallRoutesMap::statusChip(MapStatus status) const
{
    for (std::size_t i = 0; i < allMapStatuses.size(); ++i) {
        if (allMapStatuses[i] == status) return statusChips_[i];
    }
    return nullptr;
}

WallMapChip* WallRoutesMap::tagChip(const QString& tag) const
{
    // Both lengths are checked because tags_ can be longer than tagChips_: without a catalogue the
    // tags are known but no chips are built.
    for (std::size_t i = 0; i < tagChips_.size() && i < std::size_t(tags_.size()); ++i) {
        if (tags_[qsizetype(i)] == tag) return tagChips_[i];
    }
    return nullptr;
}

void WallRoutesMap::toggleStatus(MapStatus status)
{
    filters_.toggleStatus(status);
    showRoutes();
}

// A filter change leaves routes_ alone, so the tags stay equal and showRoutes does not rebuild the
// chips. This matters because the call comes from a chip's own callback, and the tag passed in
// lives in that callback.
void WallRoutesMap::stepTag(const QString& tag)
{
    filters_.stepTag(tag);
    showRoutes();
}

// Recomputes everything derived from routes_, records_ and filters_; call it after changing any of
// them. Tags are taken from the placed routes, not the visible ones, so a tag keeps its chip even
// when the filters leave none of its routes.
void WallRoutesMap::showRoutes()
{
    const QStringList oldTags = tags_;
    placed_ = placedMapRoutes(routes_);
    tags_ = mapTagsOf(placed_);
    // The records provider is not given a wall, so the wall's id is passed here to pick the
    // records that belong to it.
    const QHash<QString, RouteStat> records = mapRecordsByRoute(records_, wall_.id);
    visible_ = visibleMapRoutes(placed_, filters_, records, highlightRouteId_);
    stack_->setRoutes(visible_);
    // Rebuilding just on a real change of tags keeps the chips in place while filters are tapped.
    // showChips comes after it, so that it marks the current chips.
    if (tags_ != oldTags) rebuildTagChips();
    showChips();
}

void WallRoutesMap::rebuildTagChips()
{
    // The old chip pointers are dropped along with the row that held them, before any early
    // return, so none is used afterwards.
    delete tagsRow_;
    tagsRow_ = nullptr;
    tagChips_.clear();
    const std::shared_ptr<const l10n::AppLocalizations> l = catalogueOrFallback(this);
    if (tags_.isEmpty() || !l) {
        // Hiding the host also removes its top margin, which would otherwise leave a gap under the
        // status chips.
        tagsHost_->hide();
        return;
    }
    const RouteTagStringsOf<l10n::AppLocalizations> strings(*l);
    std::vector<QWidget*> items;
    for (const QString& tag : tags_) {
        const bool generator = RouteTagUtils::isGeneratorTag(tag);
        const QString label = generator ? l->routeGeneratorTag() : RouteTagUtils::localizedLabel(strings, tag);
        // The tag is captured by copy, since the callback outlives this loop and tags_ may be
        // replaced meanwhile.
        auto* chip = new WallMapChip(label, generator, [this, tag] { stepTag(tag); });
        chip->setObjectName(QStringLiteral("wallMapTagChip"));
        tagChips_.push_back(chip);
        items.push_back(chip);
    }
    tagsRow_ = new WrapRow(items, wallRoutesMapLook::chipSpacing, wallRoutesMapLook::chipRunSpacing);
    tagsHost_->layout()->addWidget(tagsRow_);
    tagsHost_->show();
}

void WallRoutesMap::showChips()
{
    const bool any = !placed_.empty();
    chips_->setVisible(any);
    // Hidden chips are not updated; showRoutes calls this again as soon as a route is placed.
    if (!any) return;
    // The count is of placed routes, whatever the filters: with 12 placed and 5 visible it is
    // given 12.
    if (const auto l = catalogueOrFallback(this)) count_->setText(l->wallMapRoutesCount(qint64(placed_.size())));
    for (std::size_t i = 0; i < statusChips_.size(); ++i) {
        // The filters hold a single status, so at most one status chip is marked as included,
        // while each tag below has a choice of its own.
        statusChips_[i]->setChoice(filters_.status == allMapStatuses[i] ? MapTagChoice::included : MapTagChoice::neutral);
    }
    for (std::size_t i = 0; i < tagChips_.size() && i < std::size_t(tags_.size()); ++i) {
        tagChips_[i]->setChoice(filters_.choiceOf(tags_[qsizetype(i)]));
    }
}

void WallRoutesMap::openFullScreen()
{
    // The viewer builds its own map from the wall and the highlighted route. The filters chosen
    // here are not passed on, and those chosen there do not come back.
    runUnawaited(showWallMapViewer(this, wall_, highlightRouteId_));
}

}  // namespace vrex
