// A returning climber's start in the real window: the first frame is drawn in the desktop layout
// (the side bar, no tab bar), the home's lists load once and stay the same widgets when the layout
// changes (narrow and back), and the start-up log says once when they were filled.
#include "core/platform/mac/frame/MacFrame.h"
#include "core/platform/mac/frame/MacSidebar.h"
#include "features/home/presentation/feed/FavoriteRoutesSection.h"
#include "features/home/presentation/feed/HomeLatestSends.h"
#include "features/home/presentation/feed/HomeProjectsSection.h"
#include "features/home/presentation/feed/InfiniteRoutesFeed.h"
#include "features/home/presentation/screen/HomeCompactStats.h"
#include "features/home/presentation/screen/HomeLikedWallsRow.h"
#include "features/home/presentation/screen/HomeScreen.h"
#include "features/home/presentation/shell/MainShell.h"
#include "core/navigation/ShellNav.h"
#include "platform/providers/WidgetRef.h"
#include "tests/host/RealAppFixture.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

namespace vrex::host {
namespace {

using firestore::Value;

// What the start-up log said, and what the window showed at each line.
struct StartLine {
    QString text;
    bool sidebarShown = false;
    bool bottomBarShown = false;
    bool homeListsFilled = false;
};

class HomeStartTest : public testing::RealAppFixture {
protected:
    void SetUp() override
    {
        RealAppFixture::SetUp();
        current_ = this;
        QLoggingCategory::setFilterRules(QStringLiteral("vrex.startup.info=true"));
        previous_ = qInstallMessageHandler(&HomeStartTest::handle);
    }
    void TearDown() override
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
        current_ = nullptr;
        RealAppFixture::TearDown();
    }

    std::vector<StartLine> linesWith(const QString& start) const
    {
        std::vector<StartLine> found;
        for (const StartLine& line : lines_) {
            if (line.text.startsWith(start)) found.push_back(line);
        }
        return found;
    }
    HomeScreen* home() const
    {
        const QList<HomeScreen*> all = window().findChildren<HomeScreen*>();
        return all.isEmpty() ? nullptr : all.first();
    }
    // The home's lists as widgets, in a fixed order.
    std::vector<QObject*> homeLists() const
    {
        HomeScreen* page = home();
        if (!page) return {};
        return {page->compactStats(), page->likedWalls(), page->latestSends(), page->routesFeed(),
                page->findChild<FavoriteRoutesSection*>(), page->findChild<HomeProjectsSection*>()};
    }
    // What a person sees of the lists right now: a list that showed its data and shows its
    // placeholder again was loaded a second time.
    bool listsShowPlaceholders() const
    {
        HomeScreen* page = home();
        if (!page) return true;
        const InfiniteRoutesFeed* feed = page->routesFeed();
        const FavoriteRoutesSection* favorites = page->findChild<FavoriteRoutesSection*>();
        return feed->shown() == InfiniteRoutesFeed::Shown::loading || (favorites && favorites->isLoading()) ||
               page->likedWalls()->isWaiting() || !page->latestSends()->isShowing() || !page->compactStats()->numbers();
    }

    // A wall with a route, the climber's send on it and a pinned wall, as the server wrote them.
    void seedHome()
    {
        const Value now(QDateTime::currentDateTimeUtc());
        seed(QStringLiteral("walls/wStart"), {{"name", "Start Wall"}, {"creatorId", "setter"}, {"createdAt", now}, {"hidden", false}});
        seed(QStringLiteral("walls/wStart/routes/rStart"),
             {{"name", "First light"}, {"grade", "6A"}, {"wallId", "wStart"}, {"creatorId", "setter"},
              {"creatorName", "Olga"}, {"createdAt", now}, {"hidden", false}});
        seed(QStringLiteral("userRouteStats/%1_rStart").arg(uid),
             {{"uid", Value(uid)}, {"userName", "Jana"}, {"wallId", "wStart"}, {"routeId", "rStart"},
              {"attempts", std::int64_t{2}}, {"sent", true}, {"sentAt", now}, {"lastTryAt", now}});
        seed(QStringLiteral("favorites/%1_wStart").arg(uid),
             {{"userId", Value(uid)}, {"wallId", "wStart"}, {"wallName", "Start Wall"}, {"createdAt", now}});
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (!current_ || !context.category || QByteArray(context.category) != "vrex.startup") {
            if (previous_) previous_(type, context, message);
            return;
        }
        StartLine line{message};
        if (current_->windowUp_) {
            const QList<MacFrame*> frames = current_->window().findChildren<MacFrame*>();
            line.sidebarShown = !frames.isEmpty() && frames.first()->sidebar() && frames.first()->sidebar()->isVisibleTo(frames.first());
            const QList<MainShell*> shells = current_->window().findChildren<MainShell*>();
            line.bottomBarShown = !shells.isEmpty() && shells.first()->showsBottomBar();
            const HomeScreen* page = current_->home();
            line.homeListsFilled = page && page->listsFilled();
        }
        current_->lines_.push_back(line);
    }

public:
    // Whether a window is up (the handler may run while none is).
    bool windowUp_ = false;

private:
    static inline HomeStartTest* current_ = nullptr;
    static inline QtMessageHandler previous_ = nullptr;
    std::vector<StartLine> lines_;
};

TEST_F(HomeStartTest, theReturningClimbersHomeIsBuiltOnceInTheDesktopLayoutAndItsFillIsLoggedOnce)
{
    startWindow();
    windowUp_ = true;
    signInAsNewPerson();
    seedHome();
    ASSERT_TRUE(waitUntil([&] { return home() && home()->listsFilled(); }));
    windowUp_ = false;
    closeWindow();

    // The climber comes back: the session is restored and home is the first page.
    const std::size_t before = linesWith(QStringLiteral("home filled")).size();
    startWindow();
    windowUp_ = true;
    ASSERT_TRUE(waitUntil([&] { return linesWith(QStringLiteral("home filled")).size() > before; }));
    const std::vector<StartLine> frames = linesWith(QStringLiteral("first frame after"));
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(frames.back().sidebarShown) << "the first frame has the side bar";
    EXPECT_FALSE(frames.back().bottomBarShown) << "and no tab bar: it is the layout the window keeps";
    EXPECT_TRUE(linesWith(QStringLiteral("home filled")).back().homeListsFilled) << "written once the lists are filled";
    EXPECT_FALSE(listsShowPlaceholders());

    // The frame leaves the desktop layout and comes back to it (as when the shell's state is
    // withdrawn and published again): the same lists, never loading again.
    const QPointer<HomeScreen> page = home();
    const std::vector<QObject*> lists = homeLists();
    MainShell* shell = window().findChild<MainShell*>();
    ASSERT_NE(shell, nullptr);
    const auto nav = providers::read(shell, shellNavProvider.notifier());
    const std::optional<ShellNavState> published = providers::read(shell, shellNavProvider);
    ASSERT_TRUE(published.has_value());
    nav->setState(std::nullopt);
    bool placeholders = false;
    ASSERT_TRUE(waitUntil([&] {
        placeholders = placeholders || listsShowPlaceholders();
        return shell->showsBottomBar() && window().findChild<MacFrame*>()->sidebar() == nullptr;
    })) << "the narrow layout, with the tab bar";
    nav->setState(published);
    ASSERT_TRUE(waitUntil([&] {
        placeholders = placeholders || listsShowPlaceholders();
        return !shell->showsBottomBar() && window().findChild<MacFrame*>()->sidebar() != nullptr;
    })) << "the desktop layout again";
    vrex::testing::drainEvents();
    EXPECT_FALSE(placeholders || listsShowPlaceholders()) << "no list loaded again";
    EXPECT_EQ(home(), page.data());
    EXPECT_EQ(homeLists(), lists) << "the lists are the same widgets";

    // Home tapped again loads its two keyed lists afresh: filled again, but start-up said it once.
    const std::size_t marks = linesWith(QStringLiteral("home filled")).size();
    click(QStringLiteral("sidebarEntry-0"));
    ASSERT_TRUE(waitUntil([&] { return home()->routesFeed() != lists[3] && home()->listsFilled(); }));
    vrex::testing::drainEvents();
    EXPECT_EQ(linesWith(QStringLiteral("home filled")).size(), marks);
}

}  // namespace
}  // namespace vrex::host
