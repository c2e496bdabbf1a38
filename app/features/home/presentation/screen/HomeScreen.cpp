/*
 * Lays out the home page as one scrolled column under a floating app bar and keeps it in step with
 * the user, language, refresh tick and window width. The constructor makes just the frame; the
 * first show runs build(), which makes the sections from top to bottom and then registers the
 * watches. Changes are mostly met by making a section anew and putting it in the old one's place
 * through replace(). Sections report when they are filled, and checkFilled() marks the page filled
 * once, when a user is known and the six lists it asks are ready.
 */
#include "features/home/presentation/screen/HomeScreen.h"

#include "app/l10n/AppLocalizations.h"
#include "core/account/AccountProviders.h"
#include "core/competitions/widgets/CoOrganizedCompsCard.h"
#include "core/holds/scan_ui/HoldModuleCard.h"
#include "core/localization/Localization.h"
#include "core/navigation/ShellNav.h"
#include "core/theme/ThemeScope.h"
#include "core/update/UpdateNotices.h"
#include "core/utils/StartupMarks.h"
#include "core/widgets/FittedScrollArea.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/TapGuard.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/layout/Adaptive.h"
#include "core/widgets/layout/WebDownloadBanner.h"
#include "features/home/domain/feed/HomeLayout.h"
#include "features/home/presentation/common/HomeSectionTitle.h"
#include "features/home/presentation/feed/FavoriteRoutesSection.h"
#include "features/home/presentation/feed/HomeLatestSends.h"
#include "features/home/presentation/feed/HomeProjectsSection.h"
#include "features/home/presentation/feed/InfiniteRoutesFeed.h"
#include "features/home/presentation/polls/HomePollSection.h"
#include "features/home/presentation/screen/GettingStartedCard.h"
#include "features/home/presentation/screen/HomeBellButton.h"
#include "features/home/presentation/screen/HomeCompactStats.h"
#include "features/home/presentation/screen/HomeGreetingTitle.h"
#include "features/home/presentation/screen/HomeLikedWallsRow.h"
#include "features/home/presentation/screen/HomeLinks.h"
#include "features/home/presentation/screen/HomeReadableWidth.h"
#include "features/home/presentation/screen/HomeRunningCompetitions.h"
#include "features/home/presentation/screen/HomeWeekLine.h"
#include "features/home/presentation/sponsored/HomeSponsoredSlot.h"
#include "platform/providers/WidgetRef.h"
#include "platform/router/RouteState.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace vrex {

namespace {

// The name serves twice, as the slot's own and as the end of its object name: "myWalls" gives
// "homeSponsored-myWalls".
HomeSponsoredSlot* homeSlot(const char* name, QWidget* parent)
{
    auto* slot = new HomeSponsoredSlot(QString::fromLatin1(name), parent);
    slot->setObjectName(QStringLiteral("homeSponsored-") + QString::fromLatin1(name));
    return slot;
}

}  // namespace

HomeScreen::HomeScreen(QWidget* parent) : QWidget(parent)
{
    namespace m = homeScreenMetrics;
    setObjectName(QStringLiteral("HomeScreen"));
    usePageBackground(this);

    greeting_ = new HomeGreetingTitle;
    bell_ = new HomeBellButton;
    bell_->hide();
    scroll_ = new PlainScrollArea(this);
    scroll_->setObjectName(QStringLiteral("homeScroll"));
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("homeContent"));
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->setAlignment(Qt::AlignTop);

    scroll_->setWidget(content_);

    bar_ = new FrostedAppBar(FrostedAppBar::Options{.titleWidget = greeting_, .actions = {bell_}}, this);
    bar_->setObjectName(QStringLiteral("homeAppBar"));
    // The bar lies over the scroll area instead of above it, so the column starts with an empty
    // strip of the bar's height plus some room; without it the first section would begin behind
    // the bar.
    topRoom_ = gap(bar_->preferredHeight() + m::topRoom);

}

// The order matters beyond the look of the page: the watches at the end call setUid(), setSide()
// and the make functions, which use the section members directly, so a new section must be made
// before them.
void HomeScreen::build()
{
    namespace m = homeScreenMetrics;
    built_ = true;
    // 1-2: the banners.
    // Every section is made in its place (a holder before its child): a section finds its session
    // through its parents while it is made, so one hidden until its data comes still hears of it,
    // and one whose data is there at once shows before the column lays it out, never while it is
    // being moved into the page.
    padded(content_, [](QWidget* holder) { return new UpdateAvailableBanner(holder); });
    // Not added to the column by hand: its constructor puts it into the layout of content_.
    auto* download = new HomeReadableWidth(content_);
    padded(download, [](QWidget* holder) { return new WebDownloadBanner(holder); });
    // 3: the first steps, as wide as the cards below them.
    start_ = new GettingStartedCard(0, content_);
    column_->addWidget(start_);
    // 4: the co-organised competitions.
    coOrganized_ = new CoOrganizedCompsCard(0, content_);
    column_->addWidget(coOrganized_);
    // 5-7: the numbers and this week's line.
    stats_ = new HomeCompactStats(QString(), content_);
    column_->addWidget(stats_);
    week_ = new HomeWeekLine(0, content_);
    column_->addWidget(week_);
    gap(m::gap);
    // 8: hold detection, unless the download banner stands in its place; the gap below stays.
    auto* hold = new QWidget(content_);
    hold->setObjectName(QStringLiteral("homeHoldModule"));
    auto* holdColumn = new QVBoxLayout(hold);
    holdColumn->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(hold);
    padded(hold, [](QWidget* holder) { return new HoldModuleCard(holder); });
    gap(m::gap);
    // The rule hides the outer widget, not the card's holder, whose visibility already follows the
    // card. The two conditions stay independent, and the card is seen when both allow it.
    providers::watch(this, webDownloadBannerVisibleProvider, [hold](bool bannerShown) { hold->setVisible(!bannerShown); });
    // 9: competitions running now.
    running_ = new HomeRunningCompetitions(content_);
    column_->addWidget(running_);
    // 10-14: the pinned walls.
    column_->addWidget(homeSlot("myWalls", content_));
    // An untitled widget that holds the place in the column; makeTitles() replaces it with the one
    // that has its text and object name.
    wallsTitle_ = new HomeSectionTitle(QString(), {}, content_);
    column_->addWidget(wallsTitle_);
    gap(m::gap);
    liked_ = new HomeLikedWallsRow(content_);
    column_->addWidget(liked_);
    gap(m::gap);
    // 15: polls.
    column_->addWidget(new HomePollSection(content_));
    // 16-17: everybody's latest sends (keyed by the tick).
    column_->addWidget(homeSlot("latestSends", content_));
    // Made with its title in the page's language, so the language watch below need not make it again.
    sends_ = newLatestSends(catalogueOrFallback(this)->homeLatestSends());
    column_->addWidget(sends_);
    // 18-22: the newest routes (keyed by the tick).
    column_->addWidget(homeSlot("latestRoutes", content_));
    routesTitle_ = new HomeSectionTitle(QString(), {}, content_);
    column_->addWidget(routesTitle_);
    gap(m::gap);
    feed_ = new InfiniteRoutesFeed(3, false, content_);
    feed_->setObjectName(routesFeedKey());
    column_->addWidget(feed_);
    gap(m::gap);
    // 23-27: favourite routes.
    column_->addWidget(homeSlot("favorites", content_));
    favoritesTitle_ = new HomeSectionTitle(QString(), {}, content_);
    column_->addWidget(favoritesTitle_);
    gap(m::gap);
    favorites_ = new FavoriteRoutesSection(3, false, content_);
    column_->addWidget(favorites_);
    gap(m::gap);
    // 28-31: projects and the last slot.
    column_->addWidget(homeSlot("projects", content_));
    projects_ = new HomeProjectsSection(3, content_);
    column_->addWidget(projects_);
    column_->addWidget(homeSlot("bottom", content_));
    gap(m::bottomRoom);
    column_->addStretch(1);
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        makeTitles(l.homeLikedWalls(), l.homeLatestRoutes(), l.homeMyFavorites(), l.homeLatestSends());
    });
    // Just the uid is selected, so other changes to the user's record do not make the statistics
    // again.
    providers::watch(this, currentUserProvider.select([](const std::optional<AppUser>& user) {
        return user ? user->uid : QString();
    }), [this](const QString& uid) { setUid(uid); });
    providers::watch(this, homeRefreshTickProvider, [this](int tick) {
        // A tick the sections were already made for changes nothing. A new one is stored first,
        // because the object names of the new sections are formed from it.
        if (tick == tick_) return;
        tick_ = tick;
        makeLatestSends(sendsTitle_);
        makeRoutesFeed();
    });
    Adaptive::watchViewWidth(this, [this](double width) { setSide(homeSide(width)); });
    // The latest sends are not in this list because newLatestSends() connects them itself.
    watchFilled(liked_);
    watchFilled(feed_);
    watchFilled(favorites_);
    watchFilled(projects_);
    watchFilled(stats_);
    // A section that had its data while it was being made sent its signal before the connection
    // existed, so the state is asked once here.
    checkFilled();
}

// Works for the section types that have a filled() signal. It has to be called for each new
// instance, since a replaced section takes its connection with it.
template <typename List>
void HomeScreen::watchFilled(List* list)
{
    connect(list, &List::filled, this, [this] { checkFilled(); });
}

bool HomeScreen::listsFilled() const
{
    // Before the first show the sections do not exist, so their pointers must not be followed.
    if (!built_) return false;
    return stats_->isFilled() && liked_->isFilled() && sends_->isFilled() && feed_->isFilled() &&
           favorites_->isFilled() && projects_->isFilled();
}

void HomeScreen::checkFilled()
{
    // The order of the tests matters while build() runs: built_ is already true then, but uid_
    // stays empty until the user watch, registered after the sections are made, calls setUid(). A
    // signal sent halfway therefore stops here and does not reach sections yet to be made. Signed
    // out, the page is not marked.
    if (filledMarked_ || uid_.isEmpty() || !listsFilled()) return;
    filledMarked_ = true;
    markHomeFilled();
}

void HomeScreen::showEvent(QShowEvent* event)
{
    // The sections are made once the page is in its session: a section hidden until its data
    // arrives finds its providers only through a parent that is already there.
    if (!built_) build();
    QWidget::showEvent(event);
}

QWidget* HomeScreen::gap(int height)
{
    auto* space = new QWidget;
    space->setFixedHeight(height);
    // Lets clicks in the blank space through to what lies beneath.
    space->setAttribute(Qt::WA_TransparentForMouseEvents);
    column_->addWidget(space);
    return space;
}

// Puts the holder into the page first and calls make with it, so the child is created with its
// parents already in place. A HomeReadableWidth takes the holder as its child, which caps its
// width too; another parent must already have a layout. The holder is kept in padded_ so that
// setSide() reaches it later.
HomeSidePadded* HomeScreen::padded(QWidget* parent, const std::function<QWidget*(QWidget* holder)>& make)
{
    auto* holder = new HomeSidePadded(parent);
    if (auto* readable = qobject_cast<HomeReadableWidth*>(parent)) readable->setChild(holder);
    else parent->layout()->addWidget(holder);
    holder->setChild(make(holder));
    holder->setSidePadding(side_);
    padded_.push_back(holder);
    return holder;
}

void HomeScreen::replace(QWidget* old, QWidget* widget)
{
    // The new widget takes the old one's position in the column. The layout hands back the item of
    // the old widget, which is the caller's to delete; the widget itself is hidden now and deleted
    // from the event loop.
    if (QLayoutItem* item = column_->replaceWidget(old, widget)) delete item;
    old->hide();
    old->deleteLater();
}

QString HomeScreen::latestSendsKey() const { return QStringLiteral("home-sends-") + QString::number(tick_); }
QString HomeScreen::routesFeedKey() const { return QStringLiteral("home-feed-") + QString::number(tick_); }

// Makes the three section titles again in the current language and swaps them in. The walls title
// gets no tap, while the other two push their list pages.
void HomeScreen::makeTitles(const QString& walls, const QString& routes, const QString& favorites, const QString& sends)
{
    auto* wallsTitle = new HomeSectionTitle(walls, {}, content_);
    wallsTitle->setObjectName(QStringLiteral("homeWallsTitle"));
    replace(wallsTitle_, wallsTitle);
    wallsTitle_ = wallsTitle;
    auto* routesTitle = new HomeSectionTitle(routes, TapGuard::wrap(homePushAction(this, QStringLiteral("/home-latest"))), content_);
    routesTitle->setObjectName(QStringLiteral("homeRoutesTitle"));
    replace(routesTitle_, routesTitle);
    routesTitle_ = routesTitle;
    auto* favoritesTitle = new HomeSectionTitle(favorites, TapGuard::wrap(homePushAction(this, QStringLiteral("/home-favorites"))), content_);
    favoritesTitle->setObjectName(QStringLiteral("homeFavoritesTitle"));
    replace(favoritesTitle_, favoritesTitle);
    favoritesTitle_ = favoritesTitle;
    // The latest sends own their title: they are made again with it in the new language.
    if (sends != sendsTitle_) makeLatestSends(sends);
}

// Stores the title so that a refresh can make the section again without asking for the language.
// The title may be sendsTitle_ itself, in which case the assignment changes nothing. The caller
// still has to place the section in the column and set sends_.
HomeLatestSends* HomeScreen::newLatestSends(const QString& title)
{
    sendsTitle_ = title;
    auto* sendsTitle = new HomeSectionTitle(title, TapGuard::wrap(homePushAction(this, QStringLiteral("/home-sends"))));
    sendsTitle->setObjectName(QStringLiteral("homeSendsTitle"));
    auto* sends = new HomeLatestSends(5, false, sendsTitle, content_);
    sends->setObjectName(latestSendsKey());
    watchFilled(sends);
    return sends;
}

void HomeScreen::makeLatestSends(const QString& title)
{
    auto* sends = newLatestSends(title);
    replace(sends_, sends);
    sends_ = sends;
}

// A new feed starts unfilled, but filledMarked_ keeps a page that was already marked from being
// marked again.
void HomeScreen::makeRoutesFeed()
{
    auto* feed = new InfiniteRoutesFeed(3, false, content_);
    feed->setObjectName(routesFeedKey());
    replace(feed_, feed);
    feed_ = feed;
    watchFilled(feed_);
}

void HomeScreen::setUid(const QString& uid)
{
    // The first report must pass even when it is the empty uid of a signed-out user, which equals
    // the initial uid_; uidKnown_ tells the two apart.
    if (uidKnown_ && uid == uid_) return;
    uidKnown_ = true;
    uid_ = uid;
    bell_->setVisible(!uid.isEmpty());
    // The uid is fixed when the statistics are made, so another user needs a new widget, which
    // also has to be given the current side padding.
    auto* stats = new HomeCompactStats(uid, content_);
    stats->setSidePadding(side_);
    replace(stats_, stats);
    stats_ = stats;
    watchFilled(stats_);
    checkFilled();
}

void HomeScreen::setSide(double side)
{
    // Kept for widgets made later: setUid() and padded() apply it to what they create.
    side_ = side;
    for (HomeSidePadded* holder : padded_) holder->setSidePadding(side);
    start_->setSidePadding(side);
    coOrganized_->setSidePadding(side);
    stats_->setSidePadding(side);
    week_->setSidePadding(side);
    running_->setSidePadding(side);
    liked_->setSidePadding(side);
}

// Returns the column's widgets from top to bottom, hidden ones and the blank gaps included; the
// closing stretch has no widget and is skipped.
std::vector<QWidget*> HomeScreen::sections() const
{
    std::vector<QWidget*> widgets;
    for (int i = 0; i < column_->count(); ++i) {
        if (QWidget* widget = column_->itemAt(i)->widget()) widgets.push_back(widget);
    }
    return widgets;
}

void HomeScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The scroll area fills the whole page and the bar covers its top, so the bar is raised to
    // stay above the content that scrolls under it.
    scroll_->setGeometry(rect());
    bar_->setGeometry(0, 0, width(), bar_->preferredHeight());
    bar_->raise();
}

// The page is returned without a parent; its sections are made when it is first shown, by which
// time it must be inside its session.
QWidget* makeHomeScreen(const router::RouteState&)
{
    return new HomeScreen;
}

}  // namespace vrex
