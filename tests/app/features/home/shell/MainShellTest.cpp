// The main shell on the real router: tab taps, the tab history behind Escape and the menu's back,
// the leave question, the publication for the desktop frame, the meetups badge, the bar's absence
// in the desktop layout and in picture in picture, the fade on the app's clock, the friend banner
// and the jobs it starts. Pictures of the shell with its bar in both modes.
#include "core/invites/InvitesProviders.h"
#include "core/navigation/ShellNav.h"
#include "core/social/friends/FriendProviders.h"
#include "core/social/friends/FriendsToast.h"
#include "core/widgets/layout/DesktopLayout.h"
#include "features/home/presentation/shell/ShellBottomBar.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/NavigationShell.h"
#include "platform/scopes/Haptics.h"
#include "tests/app/features/home/shell/ShellWindow.h"
#include "tests/support/Pictures.h"

#include <QAccessible>
#include <QTest>

namespace vrex::testing {
namespace {

class MainShellTest : public ShellWindowFixture {
protected:
    // The step back of Escape and of the menu's Back.
    void back() {
        router::guardedBack(*router);
        drainEvents();
    }
    void tap(int tab)
    {
        ShellBottomBar* bar = shell()->bottomBar();
        ASSERT_NE(bar->item(tab), nullptr);
        QTest::mouseClick(bar->item(tab), Qt::LeftButton, {}, bar->item(tab)->rect().center());
        drainEvents();
    }
    int tick() const { return container->read(homeRefreshTickProvider); }
    int chosenTab() const { return container->read(currentTabIndexProvider); }
    // Stay, as the person would press it.
    void pressStay()
    {
        QWidget* stay = shownNamed(QStringLiteral("cancel"));
        ASSERT_NE(stay, nullptr);
        QTest::mouseClick(stay, Qt::LeftButton, {}, stay->rect().center());
        ASSERT_TRUE(runUntil([&] { return !modalOnTop(); }));
        drainEvents();
    }
};

TEST_F(MainShellTest, theRegisteredShellFramesTheTabsPublishesItsTabAndLetsGoWhenItGoes)
{
    open();
    signIn();
    ASSERT_NE(shell(), nullptr);
    EXPECT_TRUE(shell()->showsBottomBar());
    ASSERT_TRUE(published().has_value());
    EXPECT_EQ(published()->currentIndex, 0);
    const QStringList labels{"Home", "Walls", "Training", "Meetups", "Profile"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(shell()->bottomBar()->item(i)->destination().label, labels[i]);
    // The start-up jobs ran once for the signed-in user, the version check over the shell.
    EXPECT_EQ(uploads, std::vector<QString>{QStringLiteral("u1")});
    EXPECT_TRUE(uploadStoreGiven);
    EXPECT_EQ(versionChecks, std::vector<QWidget*>{shell()});

    // The side bar's tap (through the published state) switches as the bar does.
    published()->tapTab(2);
    drainEvents();
    EXPECT_EQ(router->location(), QStringLiteral("/training"));
    EXPECT_EQ(published()->currentIndex, 2);
    EXPECT_EQ(shell()->bottomBar()->index(), 2);

    signOut();
    EXPECT_EQ(shell(), nullptr);
    EXPECT_FALSE(published().has_value());
}

// A shell replaced by a new one of the same session (both publish at once, before their first
// frame) lets go of its own state only: the new shell's stays, until the new shell goes too.
TEST_F(MainShellTest, aReplacedShellLeavesTheStateItsSuccessorPublished)
{
    open();
    std::vector<int> taps;
    auto first = std::make_unique<ShellNavPublisher>();
    first->attach(*container);
    first->publish(0, [&taps](int) { taps.push_back(1); });
    auto second = std::make_unique<ShellNavPublisher>();
    second->attach(*container);
    second->publish(0, [&taps](int) { taps.push_back(2); });
    first.reset();
    drainEvents();
    ASSERT_TRUE(container->read(shellNavProvider).has_value());
    container->read(shellNavProvider)->tapTab(0);
    EXPECT_EQ(taps, std::vector<int>{2}) << "the tab taps go to the shell that is there";

    second.reset();
    drainEvents();
    EXPECT_FALSE(container->read(shellNavProvider).has_value());
}

TEST_F(MainShellTest, aTapOnTheCurrentTabGoesToItsFirstPageAndHomeTapsRefreshHome)
{
    open();
    signIn();
    std::vector<scopes::HapticKind> haptics;
    scopes::Haptics::setObserver([&](scopes::HapticKind kind) { haptics.push_back(kind); });

    tap(1);
    EXPECT_EQ(router->location(), QStringLiteral("/walls"));
    EXPECT_EQ(chosenTab(), 1);
    // A wall's page covers the shell; the side bar's tap on the current tab (the published tap)
    // takes the tab back to its first page.
    router->push(QStringLiteral("/walls/w1"));
    drainEvents();
    ASSERT_EQ(router->location(), QStringLiteral("/walls/w1"));
    ASSERT_TRUE(published().has_value());
    published()->tapTab(1);
    drainEvents();
    EXPECT_EQ(router->location(), QStringLiteral("/walls"));

    // Home, from another tab and again on home: one more tick each time.
    const int before = tick();
    tap(0);
    EXPECT_EQ(tick(), before + 1);
    EXPECT_EQ(chosenTab(), 0);
    tap(0);
    EXPECT_EQ(tick(), before + 2);
    tap(4);
    EXPECT_EQ(tick(), before + 2);
    EXPECT_EQ(haptics.size(), 5u);
    EXPECT_TRUE(std::all_of(haptics.begin(), haptics.end(), [](auto k) { return k == scopes::HapticKind::lightImpact; }));
    scopes::Haptics::setObserver({});

    // The keyboard reaches the tabs: Space on a focused item.
    shell()->bottomBar()->item(3)->setFocus();
    QTest::keyClick(shell()->bottomBar()->item(3), Qt::Key_Space);
    drainEvents();
    EXPECT_EQ(router->location(), QStringLiteral("/meetups"));
}

TEST_F(MainShellTest, backWalksTheTabHistoryHomeThenAsksOnceWhetherToLeave)
{
    open();
    signIn();
    // Visits 0, 1, 0, 1.
    tap(1);
    tap(0);
    tap(1);
    EXPECT_EQ(shell()->history().tabs(), (std::vector<int>{1, 0}));

    // A page on the tab goes first, then the tabs: 0, 1, then home as the history is empty.
    router->push(QStringLiteral("/walls/w1"));
    drainEvents();
    const struct {
        const char* location;
        std::vector<int> history;
    } steps[] = {
        {"/walls", {1, 0}},
        {"/home", {1}},
        {"/walls", {}},
        {"/home", {}},
    };
    for (const auto& step : steps) {
        back();
        EXPECT_EQ(router->location(), QString::fromLatin1(step.location));
        EXPECT_EQ(shell()->history().tabs(), step.history) << step.location;
    }
    EXPECT_EQ(chosenTab(), 0);
    EXPECT_FALSE(modalOnTop());

    // Home with nothing left: the question, once however often back is asked meanwhile.
    back();
    ASSERT_TRUE(modalOnTop());
    EXPECT_TRUE(shell()->isLeaving());
    shell()->goBack();
    drainEvents();
    EXPECT_EQ(modalCount(), 1);
    EXPECT_NE(shownNamed(QStringLiteral("confirm")), nullptr);

    // Stay keeps the application, and the next back asks again.
    pressStay();
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(shell()->isLeaving());
    EXPECT_EQ(router->location(), QStringLiteral("/home"));
    // Escape, as the window's key handling takes it.
    router::EscapeBack escape(*router);
    QTest::keyClick(shell(), Qt::Key_Escape);
    drainEvents();
    ASSERT_TRUE(modalOnTop());
    // Dismissing the question (Escape on it) counts as Stay.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : shell(), Qt::Key_Escape);
    ASSERT_TRUE(runUntil([&] { return !modalOnTop(); }));
    drainEvents();
    EXPECT_EQ(closes, 0);
    EXPECT_NE(shell(), nullptr);
}

TEST_F(MainShellTest, confirmingTheLeaveQuestionClosesTheApplication)
{
    open();
    signIn();
    back();
    ASSERT_TRUE(modalOnTop());
    QWidget* confirm = shownNamed(QStringLiteral("confirm"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton, {}, confirm->rect().center());
    ASSERT_TRUE(runUntil([&] { return closes == 1; }));
}

TEST_F(MainShellTest, theBarIsAbsentInTheDesktopLayoutAndInPictureInPicture)
{
    open();
    signIn();
    ASSERT_TRUE(shell()->showsBottomBar());
    const struct {
        const char* name;
        bool desktop;
        bool pip;
        bool bar;
    } cases[] = {
        {"desktop layout", true, false, false},
        {"picture in picture", false, true, false},
        {"both", true, true, false},
        {"neither", false, false, true},
    };
    for (const auto& c : cases) {
        if (c.desktop) DesktopLayout::provide(root());
        else DesktopLayout::remove(root());
        container->read(pipModeProvider.notifier())->setState(c.pip);
        drainEvents();
        EXPECT_EQ(shell()->showsBottomBar(), c.bar) << c.name;
        EXPECT_EQ(shell()->bottomBar()->isVisible(), c.bar) << c.name;
    }
}

TEST_F(MainShellTest, theMeetupsTabMarksUnseenMeetupsSeenAfterItIsShown)
{
    // A meetup created after the moment stored as last seen counts as unseen until the tab shows.
    const QDateTime lastSeen = clock.now().addDays(-1);
    const QDateTime created = clock.now().addSecs(-60);
    for (const bool unseenAtStart : {true, false}) {
        SCOPED_TRACE(unseenAtStart ? "unseen" : "none unseen");
        const qint64 stored = (unseenAtStart ? lastSeen : clock.now()).toMSecsSinceEpoch();
        ShellWindowOptions options;
        options.storedInts = {{InvitesSeenAt::preferenceKey(QStringLiteral("u1")), stored}};
        options.overrides.push_back(unseenInvitesCountProvider.overrideWith(
            [created](providers::Ref& ref) { return ref.watch(invitesSeenAtProvider) < created ? 2 : 0; }));
        open(std::move(options));
        signIn();
        EXPECT_EQ(shell()->bottomBar()->item(3)->destination().badgeCount, unseenAtStart ? 2 : 0);
        EXPECT_EQ(shell()->bottomBar()->item(3)->accessibleName(), unseenAtStart ? QStringLiteral("Meetups, 2") : QStringLiteral("Meetups"));
        clock.advance(std::chrono::seconds(5));

        tap(3);
        EXPECT_EQ(container->read(unseenInvitesCountProvider), 0);
        EXPECT_EQ(shell()->bottomBar()->item(3)->destination().badgeCount, 0);
        drainEventsAndWorkers();
        // Written only when something was unseen.
        EXPECT_EQ(store->getInt(InvitesSeenAt::preferenceKey(QStringLiteral("u1"))),
                  unseenAtStart ? clock.now().toMSecsSinceEpoch() : stored);
        close();
    }
}

TEST_F(MainShellTest, everyTabChangeFadesTheTabsInOverTheAppsClock)
{
    const motion::ScopedDurationScale realTime(1);
    open();
    signIn();
    EXPECT_DOUBLE_EQ(shell()->tabOpacity(), 1.0);
    EXPECT_EQ(shell()->tabs()->graphicsEffect(), nullptr);

    tap(2);
    EXPECT_NEAR(shell()->tabOpacity(), 0.45, 1e-9);
    EXPECT_NE(shell()->tabs()->graphicsEffect(), nullptr);
    clock.advance(std::chrono::milliseconds(48));
    drainEvents();
    const double early = shell()->tabOpacity();
    EXPECT_GT(early, 0.45);
    EXPECT_LT(early, 1.0);
    clock.advance(std::chrono::milliseconds(120));
    drainEvents();
    EXPECT_DOUBLE_EQ(shell()->tabOpacity(), 1.0);
    EXPECT_EQ(shell()->tabs()->graphicsEffect(), nullptr);

    // A change by back fades too.
    back();
    EXPECT_EQ(router->location(), QStringLiteral("/home"));
    EXPECT_LT(shell()->tabOpacity(), 1.0);
    clock.advance(std::chrono::milliseconds(200));
    drainEvents();
    EXPECT_DOUBLE_EQ(shell()->tabOpacity(), 1.0);
}

TEST_F(MainShellTest, aFriendNoticeFoundAtStartIsQuietAndALaterOneShowsTheBanner)
{
    StreamController<std::optional<FriendNotice>> notices;
    const QDateTime at = clock.now();
    ShellWindowOptions options;
    options.overrides.push_back(friendNoticeProvider.overrideWith([&](providers::Ref&) { return notices.stream(); }));
    open(std::move(options));
    signIn();
    // The user's last new friend as the shell first learns it: already known, so quiet.
    notices.add(FriendNotice{QStringLiteral("Eva"), std::nullopt, at});
    drainEvents();
    EXPECT_EQ(FriendsToast::current(), nullptr);
    notices.add(FriendNotice{QStringLiteral("Petr"), std::nullopt, at.addSecs(60)});
    drainEvents();
    ASSERT_NE(FriendsToast::current(), nullptr);
    EXPECT_TRUE(FriendsToast::current()->isVisible());
}

TEST_F(MainShellTest, picturesOfTheShellWithItsBar)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString name = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(name.toStdString());
        ShellWindowOptions options;
        options.mode = mode;
        options.overrides.push_back(unseenInvitesCountProvider.overrideWithValue(12));
        open(std::move(options));
        signIn();
        tap(1);
        ASSERT_TRUE(shell()->showsBottomBar());
        const QImage picture = takePicture(*window(), QStringLiteral("main-shell-bar-") + name);
        EXPECT_FALSE(picture.isNull());
        ShellNavItem* meetups = shell()->bottomBar()->item(3);
        // Read out with the number itself, as one button; the selected one says so.
        QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(meetups);
        ASSERT_NE(announced, nullptr);
        EXPECT_EQ(announced->role(), QAccessible::Button);
        EXPECT_EQ(announced->text(QAccessible::Name), QStringLiteral("Meetups, 12"));
        EXPECT_FALSE(announced->state().selected);
        EXPECT_TRUE(QAccessible::queryAccessibleInterface(shell()->bottomBar()->item(1))->state().selected);
        EXPECT_EQ(navBadgeText(meetups->destination().badgeCount), QStringLiteral("9+"));
        for (int i = 0; i < 5; ++i) {
            ShellNavItem* item = shell()->bottomBar()->item(i);
            EXPECT_EQ(item->shownLabel(), item->destination().label) << i;  // nothing cut at this width
            EXPECT_EQ(item->isSelected(), i == 1);
        }
        close();
    }
}

}  // namespace
}  // namespace vrex::testing
