/*
 * Shows the people connected with a wall as a virtualized list, with loading and message views in
 * the same page. The provider's answer picks the view through showLoading, showMessage or
 * showList. Row heights are set here, not by the tiles: a tile reports its state, tileChanged
 * notes in absent_ whether it has a record, and layItems turns uids_ and absent_ into keyed rows.
 * Relayouts asked for by tiles are queued, while a new list is laid out at once.
 */
#include "features/walls/presentation/people/WallClimbersScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/data/WallSpace.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/layout/ListPage.h"
#include "features/walls/data/people/WallClimberIds.h"
#include "features/walls/presentation/people/ClimberRow.h"
#include "features/walls/presentation/people/ClimberTile.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"

#include <QPointer>

#include <algorithm>

namespace vrex {

WallClimbersScreen::WallClimbersScreen(QString wallId, QWidget* parent) : QWidget(parent), wallId_(std::move(wallId))
{
    namespace m = wallClimbersMetrics;
    setObjectName(QStringLiteral("wallClimbersScreen"));
    // One message page says the list is empty or could not be read (the icon only when empty).
    page_ = ListPage::filling(this, {.name = QStringLiteral("wallClimbers"),
                          .body = ListPage::Body::virtualized,
                          .spacing = {.sideInset = m::sideInset, .top = m::listPadding, .bottom = m::listPadding},
                          .empty = ListMessageLook{.icon = glyphIcon(Glyph::groups),
                                                   .iconSize = m::emptyIconSize,
                                                   .gap = m::emptyGap,
                                                   .textSize = m::emptyTextSize,
                                                   .padding = m::emptyPadding},
                          .loaderSize = m::loaderSize});
    VirtualizedList* list = page_->list();
    list->setDelegate({.make =
                           [this, list](int index, QWidget*) -> QWidget* {
                               auto* tile = new ClimberTile(uids_.at(index), index > 0, list->content());
                               // The guarded pointer becomes null if the tile is destroyed, so the
                               // handler never touches a dead one.
                               const QPointer<ClimberTile> guarded = tile;
                               connect(tile, &ClimberTile::stateChanged, this, [this, guarded] {
                                   if (guarded) tileChanged(guarded);
                               });
                               // The record may already be known (a profile read before).
                               tileChanged(tile);
                               return tile;
                           },
                       .refresh =
                           [](QWidget* widget, int index) {
                               // When the list changes, a tile that stays can move to another
                               // index, and only index 0 goes without a divider.
                               static_cast<ClimberTile*>(widget)->setDividerAbove(index > 0);
                           }});

    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        page_->setTitle(isOutdoorId(wallId_) ? l.climbersInArea() : l.climbersOnThisWall());
        page_->setEmptyText(l.climbersOnThisWallEmpty());
    });

    // Started last, since its callbacks need page_ and the list's delegate in place. Both error
    // paths end in the same message without the icon.
    providers::watch(
        this, wallClimberIdsProvider(wallId_),
        [this](const providers::AsyncValue<QStringList>& ids) {
            ids.when([this](const QStringList& list) { showList(list); },
                     [this](std::exception_ptr) { showMessage(false); }, [this] { showLoading(); });
        },
        [this](std::exception_ptr) { showMessage(false); });
}

WallClimbersScreen::~WallClimbersScreen() = default;

StyledText* WallClimbersScreen::titleText() const { return page_->titleText(); }
HitArea* WallClimbersScreen::backButton() const { return page_->backButton(); }
ClimberLoader* WallClimbersScreen::loader() const { return page_->loader(); }
StyledText* WallClimbersScreen::messageText() const { return page_->emptyText(); }
IconView* WallClimbersScreen::emptyIcon() const { return page_->emptyIcon(); }
QWidget* WallClimbersScreen::messagePage() const { return page_->emptyPage(); }
VirtualizedList* WallClimbersScreen::list() const { return page_->list(); }

std::vector<ClimberTile*> WallClimbersScreen::tiles() const
{
    std::vector<ClimberTile*> out;
    // The cast holds because the delegate's make function creates nothing but ClimberTile widgets.
    for (QWidget* widget : page_->list()->itemWidgets()) out.push_back(static_cast<ClimberTile*>(widget));
    return out;
}

void WallClimbersScreen::showLoading()
{
    state_ = State::loading;
    page_->showLoading();
}

void WallClimbersScreen::showMessage(bool empty)
{
    state_ = empty ? State::empty : State::error;
    page_->setEmptyIconShown(empty);
    page_->showEmpty();
}

void WallClimbersScreen::showList(QStringList uids)
{
    // In uid order, not by name: the names arrive row by row.
    std::sort(uids.begin(), uids.end());
    if (uids.isEmpty()) {
        uids_.clear();
        showMessage(true);
        return;
    }
    const QSet<QString> listed(uids.cbegin(), uids.cend());
    // Forgets absent people who have left the list but keeps the others, so their rows don't open
    // up and close again. With absent b and d and a new list a, b, c, only b remains.
    absent_.intersect(listed);
    uids_ = std::move(uids);
    // Set before layItems, which returns early in any other state.
    state_ = State::list;
    layItems();
    page_->showContent();
}

void WallClimbersScreen::tileChanged(ClimberTile* tile)
{
    // Loading counts as present because it takes the same height as a shown row; only a change to
    // or from absent needs a new layout. The delegate also calls this directly, as a signal sent
    // from the tile's constructor comes before the connection.
    const bool wasAbsent = absent_.contains(tile->uid());
    const bool isAbsent = tile->state() == ClimberTile::State::absent;
    if (wasAbsent == isAbsent) return;
    if (isAbsent) {
        absent_.insert(tile->uid());
    } else {
        absent_.remove(tile->uid());
    }
    layItemsSoon();
}

// A tile tells of its record while the list places it: lay the items out again after that.
void WallClimbersScreen::layItemsSoon()
{
    // However many tiles report before the event loop runs, one layout is queued for them all.
    if (layingSoon_) return;
    layingSoon_ = true;
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before the layout, so that a tile changing during it can queue another.
        layingSoon_ = false;
        layItems();
    }, Qt::QueuedConnection);
}

void WallClimbersScreen::layItems()
{
    // A queued call may arrive after the page has gone to loading or a message; showList lays the
    // rows out itself when a list returns.
    if (state_ != State::list) return;
    std::vector<ListRow> rows;
    rows.reserve(std::size_t(uids_.size()));
    for (qsizetype i = 0; i < uids_.size(); ++i) {
        const QString& uid = uids_.at(i);
        const ClimberTile::State shown = absent_.contains(uid) ? ClimberTile::State::absent : ClimberTile::State::shown;
        // For a, b, c with b absent, the heights are 64, 1 and 65. The uid as key identifies a
        // person's row when its index shifts.
        rows.push_back(ListRow{.key = uid, .height = ClimberTile::heightFor(shown, i > 0)});
    }
    page_->setRows(std::move(rows));
}

QWidget* makeWallClimbersScreen(const router::RouteState& state)
{
    // Created without a parent, so the caller has to take ownership.
    return new WallClimbersScreen(state.param(QStringLiteral("wallId")));
}

}  // namespace vrex
