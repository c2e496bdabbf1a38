/*
 * Builds the page of one wall and keeps it in step with the wall list, the user and the pin state.
 * A consumer created in the constructor picks one of four views on each run, and present swaps it
 * into a stacked layout. The wall view is built once by buildPage and then updated piece by piece:
 * showHeader, showCompetition and showList each remember what they last built from and return
 * early when that is unchanged. Scrolls and the menu's Find go to the shared search controller,
 * and applyWidth spreads the width-dependent padding and columns.
 */
#include "features/walls/presentation/detail/WallDetailScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/localization/Localization.h"
#include "core/theme/AppColors.h"
#include "core/platform/mac/MacActions.h"
#include "core/routes/GeneratorTried.h"
#include "core/theme/SharedColors.h"
#include "core/utils/UncaughtErrors.h"
#include "core/walls/Favorites.h"
#include "core/walls/WallProviders.h"
#include "core/walls/map/WallMapViewer.h"
#include "core/widgets/AsyncErrorView.h"
#include "core/widgets/ClimberLoader.h"
#include "core/widgets/CollapsingHeaderPage.h"
#include "core/widgets/ErrorTexts.h"
#include "core/widgets/BarePage.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/Icons.h"
#include "core/widgets/ScrollNotifications.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/VrexNote.h"
#include "features/walls/domain/detail/WallDetailLayout.h"
#include "core/sponsored/widgets/SponsoredListCard.h"
#include "platform/async/Stream.h"
#include "platform/providers/Providers.h"
#include "features/walls/presentation/detail/RouteSearchBar.h"
#include "features/walls/presentation/detail/RouteSearchController.h"
#include "features/walls/presentation/detail/WallDetailSeams.h"
#include "features/walls/presentation/detail/WallDetailTitleRow.h"
#include "features/walls/presentation/detail/hero/PhotoChrome.h"
#include "features/walls/presentation/detail/hero/WallHeroActionRow.h"
#include "features/walls/presentation/detail/hero/WallHeroContent.h"
#include "features/walls/presentation/info/CompetitionLabel.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/Location.h"
#include "platform/router/Modals.h"
#include "platform/router/PageHost.h"
#include "platform/router/RouteState.h"
#include "platform/router/Router.h"
#include "platform/router/SafeNavigation.h"

#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

namespace vrex {

namespace wallScreenM = wallDetailScreenMetrics;

namespace {

// The parameters are taken by value because the coroutine outlives the call that started it. The
// page may be gone when the await fails, so it is tested before the note is shown; without a page
// the error is dropped.
QCoro::Task<> wallDetailToggleFavorite(QPointer<WallDetailScreen> page, QString uid, QString wallId, bool favorite,
                                       std::optional<QString> cover, QString name)
{
    try {
        co_await toggleWallFavorite(uid, wallId, favorite, cover, name, page.data());
    } catch (...) {
        if (page) router::showNote(vrexNote(userErrorText(page, std::current_exception()), {.error = true}));
    }
}

QString wallDetailPath(const QString& wallId)
{
    return QStringLiteral("/walls/") + router::encodePathSegment(wallId);
}


}  // namespace

// The header's background: the hero filling it, the action row 16 from its right and bottom.
class WallDetailScreen::HeroStack : public QWidget {
public:
    HeroStack() { setObjectName(QStringLiteral("wallHeroStack")); }

    // Takes over the two widgets and schedules the previous ones for deletion, except a piece that
    // is passed in again. Either may be null. The actions are raised so that the hero, which
    // covers the whole area, does not hide them.
    void setPieces(QWidget* hero, QWidget* actions)
    {
        for (QWidget* old : {hero_.data(), actions_.data()}) {
            if (old && old != hero && old != actions) old->deleteLater();
        }
        hero_ = hero;
        actions_ = actions;
        for (QWidget* piece : {hero, actions}) {
            if (!piece) continue;
            piece->setParent(this);
            // setParent hides a widget in Qt, so each piece has to be shown again.
            piece->show();
        }
        if (actions) actions->raise();
        // The stack may already have its final size, in which case no resize event would come to
        // place the new pieces.
        place();
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(); }

private:
    void place()
    {
        if (hero_) hero_->setGeometry(rect());
        if (actions_) {
            const QSize size = actions_->sizeHint();
            // The row keeps its size hint and is measured from the bottom right corner: in a 400 x
            // 300 stack, a 120 x 40 row with the margin of 16 starts at 264, 244.
            actions_->setGeometry(width() - wallScreenM::actionMargin - size.width(), height() - wallScreenM::actionMargin - size.height(),
                                  size.width(), size.height());
        }
    }

    // Guarded pointers, so place skips a piece that was deleted elsewhere.
    QPointer<QWidget> hero_;
    QPointer<QWidget> actions_;
};

WallDetailScreen::WallDetailScreen(QString wallId, std::optional<QString> initialTag, std::optional<QString> sectorId,
                                   QWidget* parent)
    : QWidget(parent), wallId_(std::move(wallId)), initialTag_(std::move(initialTag)), sectorId_(std::move(sectorId))
{
    setObjectName(QStringLiteral("wallDetailScreen"));
    // The search controller and the stack come before the consumer below, whose callback uses
    // both.
    search_ = new RouteSearchController(this);
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    showLoading();

    QPointer<WallDetailScreen> self(this);
    findListener_ = MacActions::find().addListener([self] {
        if (self) self->findRequested();
    });
    // The order of the tests matters: an error wins over a list that is still held, then comes
    // loading, and only a settled or refreshing list is searched for the wall. All three values
    // are watched before the first return, so each run depends on the same providers.
    new providers::Consumer(this, [this](providers::WidgetRef& ref) {
        const auto walls = ref.watch(allWallsProvider);
        const std::optional<AppUser> user = ref.watch(currentUserProvider);
        const bool favorite = ref.watch(isWallFavoriteProvider(wallId_));
        if (walls.hasError()) {
            showError(walls.error());
            return;
        }
        const WallList* list = walls.valueOrNull();
        // A refresh keeps the wall on screen while the new list loads. Any other loading goes back
        // to the loader, even when an older list is still there.
        if (!list || (walls.isLoading() && !walls.isRefreshing())) {
            showLoading();
            return;
        }
        for (const WallEntity& wall : *list) {
            if (wall.id == wallId_) {
                showWall(wall, user, favorite);
                return;
            }
        }
        showNotFound();
    });
}

WallDetailScreen::~WallDetailScreen() = default;

WallDetailScreen* WallDetailScreen::fromRoute(const router::RouteState& state)
{
    std::optional<QString> tag = state.query(QStringLiteral("tag"));
    if (!tag) {
        // The text handed over with the navigation counts only when the query has no tag.
        if (const auto* text = state.extra.as<QString>()) tag = *text;
    }
    return new WallDetailScreen(state.param(QStringLiteral("wallId")), tag, state.query(QStringLiteral("sector")));
}

QString WallDetailScreen::heroKey() const
{
    // Uses the resolved sector, not the requested id, so it matches the key that showHeader puts
    // on the hero.
    return wallHeroKey(wallId_, sector_);
}

int WallDetailScreen::columns() const
{
    return wallColumns(width());
}

// Makes view the current one and disposes of the one before. Calling it again with the view
// already shown only updates showing_, which is what happens on each update of a shown wall.
void WallDetailScreen::present(QWidget* view, Showing showing)
{
    showing_ = showing;
    if (current_ == view) return;
    if (current_) {
        QWidget* old = current_;
        stack_->removeWidget(old);
        old->hide();
        old->deleteLater();
        if (old == page_) {
            // These records describe widgets inside the page being dropped. Left set, they would
            // make the show methods return early and leave the next page without its header, label
            // or list.
            builtHeader_.reset();
            builtList_.reset();
            shownCompetition_.reset();
        }
    }
    current_ = view;
    stack_->addWidget(view);
    stack_->setCurrentWidget(view);
}

void WallDetailScreen::showLoading()
{
    // showing_ starts as loading before any view exists, so current_ is tested too; otherwise the
    // constructor's call would show nothing.
    if (showing_ == Showing::loading && current_) return;
    auto* loading = new QWidget;
    loading->setObjectName(QStringLiteral("wallDetailLoading"));
    auto* column = new QVBoxLayout(loading);
    column->addStretch(1);
    column->addWidget(new ClimberLoader(wallScreenM::loaderSize), 0, Qt::AlignHCenter);
    column->addStretch(1);
    wall_.reset();
    sector_.reset();
    present(loading, Showing::loading);
}

void WallDetailScreen::showError(std::exception_ptr error)
{
    // There is no early return here as in the other two plain views: each error gets a new view,
    // since it may differ from the last.
    wall_.reset();
    sector_.reset();
    present(makeBarePage(new AsyncErrorView(error), QStringLiteral("wallDetailError")), Showing::error);
}

void WallDetailScreen::showNotFound()
{
    if (showing_ == Showing::notFound && current_) return;
    wall_.reset();
    sector_.reset();
    auto* text = new StyledText(QString(), [](const AppTheme& t) { return t.text.bodyLarge; });
    text->setObjectName(QStringLiteral("wallNotFound"));
    watchL10n(text, [text](const l10n::AppLocalizations& l) { text->setText(l.wallNotFound()); });
    present(makeBarePage(text, QStringLiteral("wallDetailNotFound")), Showing::notFound);
}

void WallDetailScreen::showWall(const WallEntity& wall, const std::optional<AppUser>& user, bool favorite)
{
    // Without a matching sector this is empty, and the pieces below are built for the whole wall.
    const std::optional<WallSector> sector = wall.sectorById(sectorId_);
    // The members are set before the pieces are updated, because showPin and the tap handlers read
    // them rather than the arguments.
    wall_ = wall;
    sector_ = sector;
    user_ = user;
    favorite_ = favorite;
    if (!page_) buildPage();
    showHeader(wall, sector);
    showCompetition(wall);
    showList(wall, sector);
    showPin();
    titleRow_->setSignedIn(user.has_value());
    present(page_, Showing::wall);
    // Runs last, once the bar, title row and list exist to receive the padding and columns.
    applyWidth();
}

void WallDetailScreen::buildPage()
{
    const auto chromeIcon = [](Glyph glyph) {
        return new IconView(glyphIcon(glyph), wallScreenM::chromeIconSize, [](const AppTheme&) { return onPhoto::ink; });
    };
    back_ = new HitArea(new PhotoChrome(chromeIcon(Glyph::arrowBack)),
                        [this] { router::popOrGo(this, QStringLiteral("/walls")); }, QString(),
                        wallScreenM::chromeSize);
    back_->setObjectName(QStringLiteral("wallBack"));
    pinIcon_ = chromeIcon(Glyph::pushPin);
    pinIcon_->setAngle(wallScreenM::pinAngle);
    // Starts without a tap action; showPin sets it according to whether someone is signed in.
    pin_ = new HitArea(new PhotoChrome(pinIcon_), nullptr, QString(), wallScreenM::chromeSize);
    pin_->setObjectName(QStringLiteral("wallPin"));
    watchL10n(back_, [this](const l10n::AppLocalizations& l) {
        if (back_) {
            back_->setLabel(l.commonBack());
            back_->setToolTip(l.commonBack());
        }
        if (pin_) {
            pin_->setLabel(l.wallPinTooltip());
            pin_->setToolTip(l.wallPinTooltip());
        }
    });

    CollapsingHeaderPage::Options options;
    options.leading = back_;
    options.trailing = pin_;
    page_ = new CollapsingHeaderPage(options);
    page_->setObjectName(QStringLiteral("wallDetailPage"));
    heroStack_ = new HeroStack;
    page_->setBackground(heroStack_);
    // The result of onScroll is not needed, as it never stops a notification.
    connect(page_->notifications(), &ScrollNotifications::notified, search_,
            [this](const ScrollNotification& notification) { search_->onScroll(notification); });

    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("wallDetailBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    competition_ = new QWidget;
    competition_->setObjectName(QStringLiteral("wallCompetitionSection"));
    competitionLayout_ = new QVBoxLayout(competition_);
    competitionLayout_->setContentsMargins(0, wallScreenM::competitionTop, 0, 0);
    // Hidden while there is no label, so that its top margin of 14 takes no room in the column.
    competition_->hide();
    column->addWidget(competition_);
    // side_ may still be 0 or come from an earlier resize; applyWidth at the end of showWall
    // brings it up to date.
    searchBar_ = new RouteSearchBar(search_, side_);
    column->addWidget(searchBar_);
    // Both open a page: one tap at a time (TapGuard).
    titleRow_ = new WallDetailTitleRow(
        search_, TapGuard::wrap([this] { openNewRoute(); }), TapGuard::wrap([this] { openGenerator(); }));
    column->addWidget(titleRow_);
    listSlot_ = new QWidget;
    listLayout_ = new QVBoxLayout(listSlot_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    column->addWidget(listSlot_);
    auto* end = new QWidget;
    end->setFixedHeight(wallScreenM::endSpace);
    column->addWidget(end);
    page_->setBody(body);
}

void WallDetailScreen::showHeader(const WallEntity& wall, const std::optional<WallSector>& sector)
{
    // A run caused by the user or the pin alone ends here, leaving the hero untouched.
    if (builtHeader_ && builtHeader_->first == wall && builtHeader_->second == sector) return;
    builtHeader_ = std::make_pair(wall, sector);
    // Worked out before the options below, which pass it on so the hero's title keeps clear of the
    // action row.
    heroInset_ = wallHeroActions(wall, sector).titleRightInset();
    QPointer<WallDetailScreen> self(this);
    const QString areaId = wall.id;
    WallHeroOptions hero{.wall = wall,
                         .sector = sector,
                         .backToArea = [self, areaId] {
                             if (self) self->backToArea(areaId);
                         },
                         .rightInset = heroInset_};
    // The same hero and row follow a changed wall in place (the hero keeps its page and the photos it
    // dropped); another wall, or a first build, gets new ones.
    auto* shownHero = qobject_cast<WallHeroContent*>(hero_.data());
    auto* shownActions = qobject_cast<WallHeroActionRow*>(actions_.data());
    // Both pieces must still be there to be updated in place; if either is missing, the pair is
    // made anew and handed to the stack.
    if (shownHero && shownActions) {
        shownHero->setOptions(std::move(hero));
        shownActions->setWall(wall, sector);
    } else {
        auto* content = new WallHeroContent(std::move(hero));
        auto* row = new WallHeroActionRow(
            wall, sector,
            [self] {
                // The wall is read at the time of the tap, so the viewer gets the latest one, and
                // nothing opens once wall_ has been reset.
                if (self && self->wall_) runUnawaited(showWallMapViewer(self, *self->wall_));
            },
            TapGuard::wrap([self] {
                if (self) self->openInfo();
            }));
        hero_ = content;
        actions_ = row;
        heroStack_->setPieces(content, row);
    }
    hero_->setProperty("heroKey", wallHeroKey(wall.id, sector));
}

void WallDetailScreen::showCompetition(const WallEntity& wall)
{
    // An empty id counts as no competition.
    const std::optional<QString> competitionId =
        wall.competitionId && !wall.competitionId->isEmpty() ? wall.competitionId : std::nullopt;
    const std::optional<std::pair<QString, QString>> shown =
        competitionId ? std::optional(std::make_pair(*competitionId, wall.name)) : std::nullopt;
    // The outer optional tells whether anything was decided yet, the inner one whether there is a
    // label. On the first call without a competition the outer is empty, so the section is hidden
    // and an empty inner value stored; the next such call returns here. The wall's name is part of
    // the comparison, so a rename rebuilds the label.
    if (shownCompetition_ && *shownCompetition_ == shown) return;
    shownCompetition_ = shown;
    // takeAt hands over the layout item but does not delete its widget, so both are disposed of
    // separately.
    while (QLayoutItem* item = competitionLayout_->takeAt(0)) {
        if (QWidget* old = item->widget()) old->deleteLater();
        delete item;
    }
    if (!shown) {
        competition_->hide();
        return;
    }
    competitionLayout_->addWidget(new CompetitionLabel(wall), 0, Qt::AlignLeft);
    competition_->show();
}

void WallDetailScreen::showList(const WallEntity& wall, const std::optional<WallSector>& sector)
{
    const std::optional<QString> sectorId = sector ? std::optional<QString>(sector->id) : std::nullopt;
    // The list is rebuilt when the resolved sector or the wall's sectors change. Other changes,
    // such as a new name, leave it in place and so keep its state.
    if (builtList_ && builtList_->first == sectorId && builtList_->second == wall.sectors) return;
    builtList_ = std::make_pair(sectorId, wall.sectors);
    if (list_) {
        listLayout_->removeWidget(list_);
        list_->deleteLater();
    }
    list_ = wallRouteList(WallRouteListInputs{
        .wallId = wallId_, .wall = wall, .sectorId = sectorId, .initialTag = initialTag_, .search = search_});
    // Set before the list enters the layout, so that it is first laid out with the right columns.
    setWallRouteListColumns(list_, columns(), static_cast<int>(std::lround(wallSide(width()))));
    listLayout_->addWidget(list_);
}

void WallDetailScreen::showPin()
{
    const bool favorite = favorite_;
    const bool signedIn = user_.has_value();
    // The colour function holds copies of both flags, so it has to be replaced whenever they
    // change. A pinned wall keeps its colour whether or not the user is signed in.
    pinIcon_->setColourOf([favorite, signedIn](const AppTheme&) {
        if (favorite) return wallScreenM::pinnedColour;
        return signedIn ? onPhoto::ink : withOpacity(onPhoto::ink, wallScreenM::disabledOpacity);
    });
    // An empty function takes the tap away from a signed-out viewer.
    pin_->setOnTap(user_ ? std::function<void()>([this] { togglePin(); }) : std::function<void()>());
}

void WallDetailScreen::togglePin()
{
    if (!user_ || !wall_) return;
    // favorite_ is not flipped here; it changes when the watched provider reports the new state
    // through showWall.
    runUnawaited(wallDetailToggleFavorite(this, user_->uid, wallId_, favorite_, wall_->coverPhotoUrl(), wall_->name));
}

void WallDetailScreen::openInfo()
{
    if (!wall_) return;
    // The wall travels along with the navigation as its extra value.
    if (auto* router = router::Router::maybeOf(this)) router->push(wallDetailPath(wallId_) + QStringLiteral("/info"), *wall_);
}

void WallDetailScreen::openNewRoute()
{
    auto* router = router::Router::maybeOf(this);
    if (!router) return;
    QString location = wallDetailPath(wallId_) + QStringLiteral("/add-route");
    // Takes the sector that was found, so an unknown id from the address is not passed on. Wall w1
    // with sector s2 gives /walls/w1/add-route?sector=s2.
    if (sector_) location += QStringLiteral("?sector=") + router::encodeQueryComponent(sector_->id);
    router->push(location);
}

void WallDetailScreen::openGenerator()
{
    // Marked before the router is looked up, so it counts even when there is none to push to.
    markGeneratorTried(this);
    if (auto* router = router::Router::maybeOf(this)) router->push(wallDetailPath(wallId_) + QStringLiteral("/generator"));
}

void WallDetailScreen::backToArea(const QString& areaId)
{
    auto* router = router::Router::maybeOf(this);
    if (!router) return;
    const router::Location here = router::Location::parse(router->location());
    // Both tests are needed: the mark in the address says the area lies below, but a page opened
    // directly with that address has nothing to pop.
    if (here.queryParameter(QStringLiteral("from")) == QStringLiteral("area") && router->canPop()) {
        router->pop();
        return;
    }
    router->replace(wallDetailPath(areaId));
}

void WallDetailScreen::findRequested()
{
    // Only the page on top of its navigator (or one outside any) opens its search.
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* host = qobject_cast<router::PageHost*>(up)) {
            // Only the nearest host decides, and one without a navigator counts as not on top.
            // With no host among the parents the loop runs out and the search opens.
            if (!host->navigator() || host->navigator()->top() != host->entry()) return;
            break;
        }
    }
    search_->showAndFocus();
}

void WallDetailScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

// Safe to call before the page is built: then only side_ is stored, for buildPage to use later.
void WallDetailScreen::applyWidth()
{
    side_ = wallSide(width());
    if (searchBar_) searchBar_->setSidePadding(side_);
    if (titleRow_) titleRow_->setSidePadding(side_);
    if (list_) setWallRouteListColumns(list_, columns(), static_cast<int>(std::lround(side_)));
    // competitionLayout_ is a plain pointer that dies with the page, so the guarded page_ is
    // tested with it.
    if (competitionLayout_ && page_) {
        // Layout margins are whole pixels, so the padding is rounded, with halves going up: 15.5
        // gives 16. The search bar and title row take the unrounded value.
        const int side = static_cast<int>(std::lround(side_));
        competitionLayout_->setContentsMargins(side, wallScreenM::competitionTop, side, 0);
    }
}

}  // namespace vrex
