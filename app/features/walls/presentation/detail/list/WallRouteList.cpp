#include "features/walls/presentation/detail/list/WallRouteList.h"

#include "app/l10n/AppLocalizations.h"
#include "core/sponsored/SponsoredProviders.h"
#include "core/account/AccountProviders.h"
#include "core/ascents/AscentProviders.h"
#include "core/data/WallSpace.h"
#include "core/localization/Localization.h"
#include "core/providers/AdminProviders.h"
#include "core/routes/widgets/cards/PendingRouteCards.h"
#include "core/social/shield/ShieldProviders.h"
#include "core/utils/RouteTagUtils.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/walls/OutdoorColors.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/Skeletons.h"
#include "core/widgets/VrexCard.h"
#include "features/walls/data/detail/WallRouteListFeed.h"
#include "features/walls/presentation/detail/list/RouteListChipRow.h"
#include "features/walls/presentation/detail/list/RouteListChips.h"
#include "features/walls/presentation/detail/list/RouteListControlsRow.h"
#include "features/walls/presentation/detail/list/RouteListErrorNote.h"
#include "features/walls/presentation/detail/list/RouteListFooters.h"
#include "features/walls/presentation/detail/list/RouteListSheets.h"
#include "features/walls/presentation/detail/list/RouteSectorHeader.h"
#include "features/walls/presentation/detail/list/WallRouteCardList.h"
#include "features/walls/presentation/detail/list/WallRouteTile.h"
#include "platform/firestore/Firestore.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Location.h"
#include "platform/router/Router.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThreadPool>
#include <QVBoxLayout>

namespace vrex {

namespace routeListSize = wallRouteListMetrics;

namespace {

QCoro::Task<> routeListAskSort(QPointer<WallRouteList> list, RouteListSort current, bool groupingOffered,
                               std::function<void(RouteListSort)> apply)
{
    QCoro::Task<std::optional<RouteListSort>> sheet = showRouteSortSheet(list, current, groupingOffered);
    const std::optional<RouteListSort> chosen = co_await whileAlive(list, std::move(sheet));
    if (chosen) apply(*chosen);
}

// The grouping value goes to the sheet only where grouping is offered.
QCoro::Task<> routeListAskFilter(QPointer<WallRouteList> list, RouteListFilters filters, bool groupingOffered,
                                 bool grouped, std::function<void(const RouteFilterSheetResult&)> apply)
{
    QCoro::Task<std::optional<RouteFilterSheetResult>> sheet = showRouteFilterSheet(
        list, std::move(filters), groupingOffered ? std::optional<bool>(grouped) : std::optional<bool>());
    const std::optional<RouteFilterSheetResult> result = co_await whileAlive(list, std::move(sheet));
    if (result) apply(*result);
}

// A plan of a big area holds thousands of routes, and freeing them takes a good part of a frame:
// the last holder lets go here, wherever that is (the list, a card list, a folded group), and the
// routes are freed on a worker. A plan is plain values: nothing in it belongs to a thread.
void routeListPlanFreedElsewhere(const RouteListPlan* plan)
{
    // No pool once the application is closing down: freed here then.
    if (QThreadPool* pool = QThreadPool::globalInstance()) {
        pool->start([plan] { delete plan; });
        return;
    }
    delete plan;
}

}  // namespace

WallRouteList::WallRouteList(QString wallId, WallEntity wall, std::optional<QString> sectorId,
                             std::optional<QString> initialTag, QWidget* parent)
    : QWidget(parent),
      wallId_(std::move(wallId)),
      wall_(std::move(wall)),
      sectorId_(std::move(sectorId)),
      choices_(RouteListPlace{isOutdoorId(wallId_), sectorId_.has_value()}, initialTag),
      feed_(std::make_unique<WallRouteListFeed>(firestore::Firestore::instance(), wallId_))
{
    setObjectName(QStringLiteral("wallRouteList"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    skeletons_ = new QWidget;
    skeletons_->setObjectName(QStringLiteral("routeListSkeletons"));
    auto* skeletonColumn = new QVBoxLayout(skeletons_);
    skeletonColumn->setContentsMargins(0, 0, 0, 0);
    skeletonColumn->setSpacing(0);
    for (int i = 0; i < routeListSize::skeletonCount; ++i) skeletonColumn->addWidget(new SkeletonWallCard);
    column_->addWidget(padded(skeletons_, 0));

    controls_ = new RouteListControlsRow(
        choices_.sortIsDefault(), static_cast<int>(choices_.filterModes().size()), [this] { showSortSheet(); },
        [this] { showFilterSheet(); });
    controlsWrap_ = padded(controls_, routeListSize::controlsBottom);
    column_->addWidget(controlsWrap_);

    chipsWrap_ = padded(nullptr, routeListSize::chipsBottom);
    column_->addWidget(chipsWrap_);

    pending_ = new PendingRouteCards(wallId_);
    column_->addWidget(padded(pending_, 0));

    errorNote_ = new RouteListErrorNote([this] { feed_->retry(); });
    errorNoteWrap_ = padded(errorNote_, routeListErrorNoteMetrics::bottom);
    column_->addWidget(errorNoteWrap_);

    errorWrap_ = padded(nullptr, 0);
    column_->addWidget(errorWrap_);

    empty_ = new RouteListEmptyText(false);
    column_->addWidget(empty_);

    cards_ = new WallRouteCardList;
    column_->addWidget(cards_);

    groups_ = new QWidget;
    groups_->setObjectName(QStringLiteral("routeListGroups"));
    auto* groupColumn = new QVBoxLayout(groups_);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    groupColumn->setSpacing(0);
    // Headers and groups stay packed at the top while the column is still taller than they need
    // (a search just narrowed them): a group's place then depends only on the parts above it.
    groupColumn->addStretch(1);
    column_->addWidget(groups_);

    loadMore_ = new RouteLoadMoreRow([this] { requestLoadMore(); });
    loadMoreWrap_ = padded(loadMore_, 0);
    column_->addWidget(loadMoreWrap_);
    // Likewise the parts above the groups keep their heights while the list is taller than it needs.
    column_->addStretch(1);

    for (QWidget* part : {controlsWrap_, chipsWrap_, pending_->parentWidget(), errorNoteWrap_, errorWrap_,
                          static_cast<QWidget*>(empty_), static_cast<QWidget*>(cards_), groups_, loadMoreWrap_}) {
        part->hide();
    }

    feed_->setOnChanged([this] { requestBuild(); });
    consumer_ = new providers::Consumer(this, [this](providers::WidgetRef& ref) { build(ref); });
}

WallRouteList::~WallRouteList()
{
    // The reads stop before the parts they would update go.
    feed_.reset();
}

QWidget* WallRouteList::padded(QWidget* child, int bottom)
{
    auto* wrap = new QWidget;
    wrap->setProperty("padBottom", bottom);
    auto* layout = new QVBoxLayout(wrap);
    layout->setContentsMargins(side_, 0, side_, bottom);
    layout->setSpacing(0);
    if (child) layout->addWidget(child);
    paddedParts_.push_back(wrap);
    return wrap;
}

void WallRouteList::applySide()
{
    for (QWidget* wrap : paddedParts_) {
        wrap->layout()->setContentsMargins(side_, 0, side_, wrap->property("padBottom").toInt());
    }
    cards_->setSidePadding(side_);
    for (const GroupSection& section : sections_) {
        QLayout* headerColumn = section.header->parentWidget()->layout();
        const QMargins margins = headerColumn->contentsMargins();
        headerColumn->setContentsMargins(side_, margins.top(), side_, margins.bottom());
        if (section.rows) section.rows->setSidePadding(side_);
    }
}

void WallRouteList::setSearch(bool searching, QString query)
{
    if (searching == searching_ && query == query_) return;
    searching_ = searching;
    query_ = std::move(query);
    requestBuild();
}

void WallRouteList::requestLoadMore()
{
    if (showing_ != Showing::routes) return;
    if (choices_.loadMore(plan_->canLoadMore, plan_->rowCount())) requestBuild();
}

void WallRouteList::setColumns(int columns, int sidePadding)
{
    columns = std::max(1, columns);
    if (columns == columns_ && sidePadding == side_) return;
    const bool sideChanged = sidePadding != side_;
    columns_ = columns;
    side_ = sidePadding;
    if (sideChanged) applySide();
    requestBuild();
}

void WallRouteList::requestBuild()
{
    consumer_->markNeedsBuild();
}

void WallRouteList::build(providers::WidgetRef& ref)
{
    adminMode_ = ref.watch(adminModeEffectiveProvider);
    const std::optional<AppUser> user = ref.watch(currentUserProvider);
    viewerUid_ = user ? user->uid : QString();
    shield_ = ref.watch(contentShieldProvider);
    sponsored_ = watchSponsoredListPlan(ref, SponsoredPlacement::routes, {std::nullopt, wallId_, wall_.lat, wall_.lng});
    myRecords_.clear();
    // The climber's records only while a personal filter needs them.
    if (!choices_.filterModes().empty()) {
        const auto records = ref.watch(userRouteStatsProvider);
        if (const std::vector<RouteStat>* value = records.valueOrNull()) myRecords_ = *value;
    }
    layOut();
}

void WallRouteList::layOut()
{
    ++builds_;
    feed_->setLimit(WallRouteListRules::firestoreLimit(choices_, searching_));
    feed_->setPopularityWanted(choices_.needsPopularityStats());
    const RouteListLoad& load = feed_->load();

    const std::shared_ptr<const l10n::AppLocalizations> catalogue = l10nOf(this);
    const RouteTagStringsOf<l10n::AppLocalizations> tagStrings(*catalogue);
    RouteListPlanInputs inputs;
    inputs.wallId = wallId_;
    inputs.sectorId = sectorId_;
    inputs.sectors = wall_.sectors;
    inputs.searching = searching_;
    inputs.query = query_;
    inputs.adminMode = adminMode_;
    inputs.viewerUid = viewerUid_;
    inputs.shield = shield_;
    inputs.myRecords = WallRouteListRules::myRecordsOf(myRecords_, wallId_);
    inputs.totals = feed_->totals();
    if (searching_) inputs.search = &searchCache_.indexFor(load, tagStrings, localeOf(this).toString());
    inputs.columns = columns_;
    inputs.placement = sponsored_.isEmpty() ? ListPlacement{} : sponsored_.settings;
    plan_ = std::shared_ptr<const RouteListPlan>(new RouteListPlan(routeListPlan(load, choices_, inputs)),
                                                 routeListPlanFreedElsewhere);
    const RouteListPlan& plan = *plan_;

    switch (load.kind()) {
    case RouteListLoad::Kind::loading: showing_ = Showing::loading; break;
    case RouteListLoad::Kind::failed: showing_ = Showing::failed; break;
    case RouteListLoad::Kind::routes: showing_ = Showing::routes; break;
    }
    const bool withRoutes = showing_ == Showing::routes;
    skeletons_->parentWidget()->setVisible(showing_ == Showing::loading);

    errorWrap_->setVisible(showing_ == Showing::failed);
    if (showing_ == Showing::failed && shownError_ != load.error()) {
        shownError_ = load.error();
        delete errorView_;
        errorView_ = new AsyncErrorView(load.error(), [this] { feed_->retry(); });
        errorWrap_->layout()->addWidget(errorView_);
    }
    if (showing_ != Showing::failed) shownError_ = nullptr;

    controlsWrap_->setVisible(withRoutes && plan.showControls);
    controls_->setSortIsDefault(choices_.sortIsDefault());
    controls_->setActiveFilters(static_cast<int>(choices_.filterModes().size()));
    if (withRoutes) {
        showChips();
    } else {
        chipsWrap_->hide();
    }
    pending_->parentWidget()->setVisible(withRoutes);
    errorNoteWrap_->setVisible(withRoutes && load.error());
    if (withRoutes && load.error()) errorNote_->setError(load.error());

    const bool empty = plan.shown.empty();
    empty_->setVisible(withRoutes && empty);
    empty_->setSearching(searching_);
    const bool flat = withRoutes && !empty && !plan.grouped;
    const bool grouped = withRoutes && !empty && plan.grouped;
    cards_->setVisible(flat);
    if (flat) showCards();
    groups_->setVisible(grouped);
    if (grouped) {
        showGroups();
    } else if (builtGroups_) {
        for (const GroupSection& section : sections_) {
            section.header->parentWidget()->deleteLater();
            if (section.rows) section.rows->deleteLater();
        }
        sections_.clear();
        headers_.clear();
        builtGroups_.reset();
    }
    loadMoreWrap_->setVisible(withRoutes && !empty && plan.canLoadMore);
    if (withRoutes) publishOrderLater();
    settleLayouts();
    if (withRoutes && (grouped || !searching_)) warmGroupsLater();
}

void WallRouteList::warmGroupsLater()
{
    if (warming_) return;
    warming_ = true;
    QMetaObject::invokeMethod(this, [this] { warmGroups(); }, Qt::QueuedConnection);
}

void WallRouteList::warmGroups()
{
    warming_ = false;
    if (showing_ != Showing::routes) return;
    if (!searching_) {
        // The search's index over these routes, made before the first letter needs it.
        const std::shared_ptr<const l10n::AppLocalizations> catalogue = l10nOf(this);
        const RouteTagStringsOf<l10n::AppLocalizations> tagStrings(*catalogue);
        searchCache_.indexFor(feed_->load(), tagStrings, localeOf(this).toString());
    }
    if (!shows(groups_) || sections_.empty() || !plan_->grouped || plan_->groups.empty()) return;
    GroupSection& first = sections_.front();
    if (first.rows && !first.rows->isParked()) return;
    if (!first.rows) {
        first.rows = groupRows(plan_->groups.front(), plan_->groupRows.front());
        first.rows->park();
        auto* column = static_cast<QVBoxLayout*>(groups_->layout());
        column->insertWidget(column->indexOf(first.header->parentWidget()) + 1, first.rows);
    }
    // One row a turn: the page stays quick while it makes them.
    if (first.rows->warmUp()) {
        warmGroupsLater();
        return;
    }
    // Then the other groups' lists, empty and folded, one a turn: the first search finds every
    // group's list in the column as a cleared search leaves them, and only fills them.
    auto* column = static_cast<QVBoxLayout*>(groups_->layout());
    for (std::size_t i = 1; i < sections_.size() && i < plan_->groups.size(); ++i) {
        GroupSection& section = sections_[i];
        if (section.rows) continue;
        section.rows = groupRows(plan_->groups[i], plan_->groupRows[i]);
        section.rows->park();
        column->insertWidget(column->indexOf(section.header->parentWidget()) + 1, section.rows);
        warmGroupsLater();
        return;
    }
}

void WallRouteList::settleLayouts()
{
    // What a build changed is laid out before the next frame, in one go: the columns nested in the
    // page (groups in the list, the list in the page, the page in its scroll area) each ask for
    // their layout in a later turn of the event loop, and each turn would paint a frame, the first
    // with the groups and their cards still where they were. The card lists' own placing waits in
    // their queues and runs in between; nothing else queued runs here.
    constexpr int passes = 6;  // the nesting depth from a group's rows to the window, with margin
    for (int pass = 0; pass < passes; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(cards_, QEvent::MetaCall);
        for (const GroupSection& section : sections_) {
            if (section.rows) QCoreApplication::sendPostedEvents(section.rows, QEvent::MetaCall);
        }
    }
}

void WallRouteList::showChips()
{
    const bool any = !plan_->ruleChips.isEmpty() || !plan_->tagChips.isEmpty();
    chipsWrap_->setVisible(any);
    if (!any) return;
    if (chipRow_ && builtRuleChips_ == plan_->ruleChips && builtTagChips_ == plan_->tagChips) {
        for (RouteRuleChip* chip : chipRow_->findChildren<RouteRuleChip*>()) chip->setChoice(choices_.ruleChoice(chip->rule()));
        for (RouteListTagChip* chip : chipRow_->findChildren<RouteListTagChip*>()) chip->setChoice(choices_.tagChoice(chip->tag()));
        return;
    }
    builtRuleChips_ = plan_->ruleChips;
    builtTagChips_ = plan_->tagChips;
    std::vector<QWidget*> chips;
    for (const QString& rule : plan_->ruleChips) {
        chips.push_back(new RouteRuleChip(rule, choices_.ruleChoice(rule), [this, rule] {
            choices_.tapRule(rule);
            requestBuild();
        }));
    }
    for (const QString& tag : plan_->tagChips) {
        chips.push_back(new RouteListTagChip(tag, choices_.tagChoice(tag), [this, tag] {
            choices_.tapTag(tag);
            requestBuild();
        }));
    }
    if (chipRow_) {
        chipRow_->hide();
        chipRow_->deleteLater();
    }
    chipRow_ = new RouteListChipRow(std::move(chips));
    chipsWrap_->layout()->addWidget(chipRow_);
}

void WallRouteList::showCards()
{
    WallRouteCardListContent content;
    content.wallId = wallId_;
    content.routes = std::shared_ptr<const std::vector<ClimbingRoute>>(plan_, &plan_->shown);
    content.rows = plan_->rows;
    content.columns = columns_;
    content.revealFromRow = choices_.revealFromRow();
    content.adminMode = adminMode_;
    content.sponsored = sponsored_;
    // The same wall picks the same campaigns on every visit.
    content.seed = seedOf(wallId_);
    cards_->setContent(std::move(content));
}

WallRouteCardList* WallRouteList::groupRows(const WallRouteListRules::RouteSectorGroup& group,
                                            const std::vector<std::vector<Mixed>>& rows)
{
    // The same lazy list as the flat view: a search opens every group of a big area at once, and
    // only the rows near what the page shows are built.
    auto* list = new WallRouteCardList;
    list->setObjectName(QStringLiteral("routeGroupRows"));
    list->setSidePadding(side_);
    list->setContent(groupContent(group, rows));
    return list;
}

WallRouteCardListContent WallRouteList::groupContent(const WallRouteListRules::RouteSectorGroup& group,
                                                     const std::vector<std::vector<Mixed>>& rows)
{
    WallRouteCardListContent content;
    content.wallId = wallId_;
    // The whole shown list, the group's rows pointing at its own part of it.
    content.routes = std::shared_ptr<const std::vector<ClimbingRoute>>(plan_, &plan_->shown);
    content.rows = rows;
    for (std::vector<Mixed>& row : content.rows) {
        for (Mixed& slot : row) {
            if (!slot.isAd()) slot.itemIndex += group.first;
        }
    }
    content.columns = columns_;
    content.adminMode = adminMode_;
    if (!groupRowEstimate_) groupRowEstimate_ = std::make_shared<WallRouteCardListRowEstimate>();
    content.rowEstimate = groupRowEstimate_;
    content.poolSize = wallRouteListMetrics::groupPoolSize;
    return content;
}

void WallRouteList::showGroups()
{
    const RouteListPlan& plan = *plan_;
    auto signature = std::make_tuple(plan.groups, columns_, adminMode_);
    auto* column = static_cast<QVBoxLayout*>(groups_->layout());
    // Each list shown in a column lays the column out at once (twenty times when a search opens
    // every group): the column is laid out once, after all of them.
    column->setEnabled(false);
    const auto layOutOnce = qScopeGuard([column] {
        column->setEnabled(true);
        column->invalidate();
    });
    // The same sectors in the same order (a fold, a keystroke of the search, the search opening every
    // group): the headers stay (their arrows turn, their counts and fold actions follow) and each open
    // group's list takes its new routes in place, so its built cards are reused instead of made and
    // deleted anew.
    bool sameGroups = builtGroups_ && std::get<1>(*builtGroups_) == columns_ && std::get<2>(*builtGroups_) == adminMode_ &&
                      std::get<0>(*builtGroups_).size() == plan.groups.size();
    if (sameGroups) {
        const auto& before = std::get<0>(*builtGroups_);
        for (std::size_t i = 0; i < before.size() && sameGroups; ++i) {
            sameGroups = before[i].key == plan.groups[i].key && before[i].sector == plan.groups[i].sector;
        }
    }
    if (sameGroups) {
        const auto& before = std::get<0>(*builtGroups_);
        for (std::size_t i = 0; i < sections_.size(); ++i) {
            const WallRouteListRules::RouteSectorGroup& group = plan.groups[i];
            GroupSection& section = sections_[i];
            if (before[i].foldable != group.foldable) section.header->setOnToggle(toggleOf(group));
            section.header->setExpanded(group.expanded);
            section.header->setRouteCount(group.count);
            if (group.expanded && !section.rows) {
                section.rows = groupRows(group, plan.groupRows[i]);
                column->insertWidget(column->indexOf(section.header->parentWidget()) + 1, section.rows);
            } else if (group.expanded) {
                section.rows->setContent(groupContent(group, plan.groupRows[i]));
            } else if (section.rows && !section.rows->isParked()) {
                // Folded (a search cleared): the list keeps its cards, out of sight, for the next open.
                section.rows->park();
            }
        }
        builtGroups_ = std::move(signature);
        return;
    }
    for (const GroupSection& section : sections_) {
        section.header->parentWidget()->hide();
        section.header->parentWidget()->deleteLater();
        if (section.rows) {
            section.rows->hide();
            section.rows->deleteLater();
        }
    }
    sections_.clear();
    headers_.clear();
    // Another shape of rows (columns, admin badges) may have another height.
    groupRowEstimate_.reset();
    const auto l = l10nOf(this);
    const QColor tint = outdoorTint(wall_.tint);
    for (std::size_t i = 0; i < plan.groups.size(); ++i) {
        const WallRouteListRules::RouteSectorGroup& group = plan.groups[i];
        RouteSectorHeaderData data;
        data.name = group.sector ? group.sector->name : l->outdoorOtherSector();
        data.routeCount = group.count;
        data.expanded = group.expanded;
        data.tint = tint;
        if (group.sector) {
            const QString location = QStringLiteral("/walls/") + wallId_ + QStringLiteral("?sector=") +
                                     router::encodeQueryComponent(group.sector->id) + QStringLiteral("&from=area");
            const QPointer<WallRouteList> self(this);
            data.onOpen = [self, location] {
                if (!self) return;
                if (auto* router = router::Router::maybeOf(self)) router->push(location);
            };
        }
        data.onToggle = toggleOf(group);
        auto* header = new RouteSectorHeader(std::move(data));
        auto* wrap = new QWidget;
        wrap->setObjectName(QStringLiteral("routeGroupHeader"));
        auto* headerColumn = new QVBoxLayout(wrap);
        headerColumn->setContentsMargins(side_, i == 0 ? 0 : routeListSize::headerTop, side_, routeListSize::headerBottom);
        headerColumn->addWidget(header);
        // Before the closing stretch.
        column->insertWidget(column->count() - 1, wrap);
        GroupSection section{header, nullptr};
        if (group.expanded) {
            section.rows = groupRows(group, plan.groupRows[i]);
            column->insertWidget(column->count() - 1, section.rows);
        }
        sections_.push_back(section);
        headers_.push_back(header);
    }
    builtGroups_ = std::move(signature);
}

std::function<void()> WallRouteList::toggleOf(const WallRouteListRules::RouteSectorGroup& group)
{
    if (!group.foldable) return {};
    return [this, key = group.key] {
        choices_.toggleSector(key);
        requestBuild();
    };
}

void WallRouteList::publishOrderLater()
{
    // After the build, so no provider changes while the page lays out; skipped once the list is gone.
    QMetaObject::invokeMethod(
        this,
        [this, order = plan_->order] {
            const std::optional<RouteOrder> current = providers::read(this, routeOrderProvider);
            if (!WallRouteListRules::orderDiffers(current, order)) return;
            providers::read(this, routeOrderProvider.notifier())->setState(order);
            ++orderWrites_;
        },
        Qt::QueuedConnection);
}

void WallRouteList::showSortSheet()
{
    const QPointer<WallRouteList> self(this);
    runUnawaited(routeListAskSort(self, choices_.sortMode(), choices_.place().groupingOffered(), [self](RouteListSort sort) {
        if (!self) return;
        self->choices_.setSortMode(sort);
        self->requestBuild();
    }));
}

void WallRouteList::showFilterSheet()
{
    const QPointer<WallRouteList> self(this);
    runUnawaited(routeListAskFilter(self, choices_.filterModes(), choices_.place().groupingOffered(), choices_.grouped(), [self](const RouteFilterSheetResult& result) {
        if (!self) return;
        self->choices_.applyFilterSheet(result);
        self->requestBuild();
    }));
}

RouteListControlsRow* WallRouteList::controlsRow() const
{
    return controls_;
}

std::vector<WallRouteTile*> WallRouteList::tiles() const
{
    if (shows(cards_)) return cards_->tiles();
    std::vector<WallRouteTile*> tiles;
    if (!shows(groups_)) return tiles;
    for (const GroupSection& section : sections_) {
        if (!section.rows || section.rows->isParked()) continue;
        for (WallRouteTile* tile : section.rows->tiles()) tiles.push_back(tile);
    }
    return tiles;
}

bool WallRouteList::shows(const QWidget* part)
{
    if (!part) return false;
    for (const QWidget* up = part; up; up = up->parentWidget()) {
        if (up->isHidden()) return false;
        if (qobject_cast<const WallRouteList*>(up)) return true;
    }
    return true;
}

void WallRouteList::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The card lists know what shows from where they sit in the page.
    if (shows(cards_)) cards_->relayout();
    if (shows(groups_)) {
        for (const GroupSection& section : sections_) {
            if (section.rows && !section.rows->isParked()) section.rows->relayout();
        }
    }
}

}  // namespace vrex
