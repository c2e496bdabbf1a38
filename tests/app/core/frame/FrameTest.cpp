// The desktop frame's layout at the window widths that matter, the side bar's rows and footer, and
// the drag strip over the content.
#include "core/platform/mac/MacDragArea.h"
#include "core/account/AccountProviders.h"
#include "core/widgets/layout/Adaptive.h"
#include "core/widgets/layout/AvatarView.h"
#include "core/widgets/layout/DesktopLayout.h"
#include "tests/app/core/frame/FrameFixture.h"
#include "tests/support/Pictures.h"

#include <QAccessible>
#include <QPushButton>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using testing::FrameOptions;
using testing::FrameSession;

TEST(MacFrameTest, GeometryAtTheWidthsThatMatter)
{
    const struct {
        int width;
        bool shell;
        QRect sidebar;
        QRect layer;
        QRect content;  // in the layer
        QRect strip;
    } cases[] = {
        // Very wide: the column stops at 4000 and is centred in the 4768 beside the side bar.
        {5000, true, {0, 0, 232, 800}, {232, 0, 4768, 800}, {384, 0, 4000, 800}, {232, 0, 4768, 22}},
        {1240, true, {0, 0, 232, 800}, {232, 0, 1008, 800}, {0, 0, 1008, 800}, {232, 0, 1008, 22}},
        // Narrower than the side bar: nothing left, never less.
        {200, true, {0, 0, 232, 800}, {232, 0, 0, 800}, {0, 0, 0, 800}, {232, 0, 0, 22}},
        // No shell: no side bar, the column from the left edge and 28 lower, the strip across.
        {1240, false, {}, {0, 0, 1240, 800}, {0, 28, 1240, 772}, {0, 0, 1240, 22}},
        {5000, false, {}, {0, 0, 5000, 800}, {500, 28, 4000, 772}, {0, 0, 5000, 22}},
    };
    for (const auto& c : cases) {
        const MacFrameGeometry g = macFrameGeometry(QSize(c.width, 800), c.shell);
        EXPECT_EQ(g.sidebar, c.sidebar) << c.width << c.shell;
        EXPECT_EQ(g.layer, c.layer) << c.width << c.shell;
        EXPECT_EQ(g.content, c.content) << c.width << c.shell;
        EXPECT_EQ(g.dragStrip, c.strip) << c.width << c.shell;
    }
}

TEST(MacFrameTest, TheWindowFollowsWhetherTheShellIsShown)
{
    FrameOptions options;
    options.size = QSize(5000, 800);
    FrameSession session(options);
    MacFrame& frame = session.frame();
    ASSERT_TRUE(frame.shellShown());
    ASSERT_NE(frame.sidebar(), nullptr);
    EXPECT_EQ(frame.sidebar()->geometry(), QRect(0, 0, 232, 800));
    EXPECT_EQ(testing::placeOf(frame.contentColumn(), session.window()), QRect(232 + 384, 0, 4000, 800));
    EXPECT_EQ(frame.dragStrip()->geometry(), QRect(232, 0, 4768, 22));
    // The pages know they are in the desktop layout and measure the column.
    QWidget* page = frame.content();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(DesktopLayout::of(page));
    EXPECT_EQ(Adaptive::viewWidth(page), 4000);

    // Signed out: the side bar goes, the column starts 28 lower, the strip runs across.
    session.router().go(QStringLiteral("/login"));
    session.settle();
    EXPECT_FALSE(frame.shellShown());
    EXPECT_EQ(frame.sidebar(), nullptr);
    EXPECT_FALSE(DesktopLayout::of(page));
    EXPECT_EQ(testing::placeOf(frame.contentColumn(), session.window()), QRect(500, 28, 4000, 772));
    EXPECT_EQ(frame.dragStrip()->geometry(), QRect(0, 0, 5000, 22));
}

TEST(MacSidebarTest, TheRowOfTheCurrentPlaceIsLit)
{
    const struct {
        const char* tab;     // where the session starts
        const char* pushed;  // a page opened above it, if any
        int lit;             // 0–4 the tabs, 5 the competition panel
    } cases[] = {
        {"/home", nullptr, 0},   {"/walls", nullptr, 1},         {"/walls", "/walls/w1/route/r1", 1},
        {"/training", nullptr, 2}, {"/meetups", nullptr, 3},     {"/profile", nullptr, 4},
        {"/profile", "/comp-panel", 5}, {"/home", "/comp-panel/c1", 5},
        // A page of no tab of its own: the shell's current tab stays lit.
        {"/walls", "/users/u1", 1},
    };
    for (const auto& c : cases) {
        FrameOptions options;
        options.location = QString::fromLatin1(c.tab);
        FrameSession session(options);
        if (c.pushed) {
            session.router().push(QString::fromLatin1(c.pushed));
            session.settle();
        }
        const QString at = session.router().location();
        MacSidebar* sidebar = session.frame().sidebar();
        ASSERT_NE(sidebar, nullptr) << at.toStdString();
        EXPECT_EQ(sidebar->litIndex(), c.lit) << at.toStdString();
        QStringList labels;
        int selected = 0;
        for (SidebarRow* row : sidebar->rows()) {
            labels << row->destination().label;
            selected += row->isSelected() ? 1 : 0;
        }
        EXPECT_EQ(labels, (QStringList{"Home", "Walls", "Training", "Meetups", "Competition organizing", "Profile"}));
        EXPECT_EQ(selected, 1) << at.toStdString();
        // The rows in order: home, walls, training, meetups, panel, profile.
        const int rowOfLit = c.lit == 5 ? 4 : (c.lit == 4 ? 5 : c.lit);
        EXPECT_TRUE(sidebar->rows()[static_cast<std::size_t>(rowOfLit)]->isSelected()) << at.toStdString();
    }
}

TEST(MacSidebarTest, TheLitEntryOfAPath)
{
    const struct {
        const char* path;
        int lit;
    } cases[] = {
        {"/walls", 1},        {"/walls/w1/edit", 1}, {"/outdoor", 1},       {"/outdoor/a1", 1},
        {"/comp-panel", 5},   {"/comp-panel/c1", 5}, {"/home", 0},          {"/home/x", 0},
        {"/home-latest", 0},  {"/home-sends", 0},    {"/training", 2},      {"/training/t", 2},
        {"/meetups", 3},      {"/meetups/m1", 3},    {"/profile", 4},       {"/profile?tab=nastavenia", 4},
        // Anything else: the shell's tab.
        {"/users/u1", 7},     {"/wallsx", 7},        {"/homex", 7},         {"/", 7},
        {"", 7},              {"/trainings", 7},     {"/walls/abc/route/x", 1}, {"/homework", 7},
        {"/comp", 7},         {"/competitions/x", 7}, {"/comp-panel/new", 5}, {"/notifications", 7},
    };
    for (const auto& c : cases) EXPECT_EQ(litNavEntry(QString::fromLatin1(c.path), 7), c.lit) << c.path;
}

TEST(MacSidebarTest, BadgesShowTheCountUpToNineAndAreReadWithTheNumberItself)
{
    const struct {
        int count;
        const char* shown;
        const char* read;
    } cases[] = {
        {0, nullptr, "Meetups"}, {1, "1", "Meetups, 1"}, {9, "9", "Meetups, 9"}, {10, "9+", "Meetups, 10"}, {12, "9+", "Meetups, 12"},
    };
    const auto l = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    for (const auto& c : cases) {
        const AppNavDestination meetups = appNavDestinations(*l, c.count)[3];
        EXPECT_EQ(meetups.semanticLabel(), QString::fromLatin1(c.read)) << c.count;
        if (c.shown) EXPECT_EQ(navBadgeText(c.count), QString::fromLatin1(c.shown)) << c.count;
        // No badge at all below one: the icon alone is drawn.
        QImage plain(40, 40, QImage::Format_ARGB32_Premultiplied);
        QImage badged(40, 40, QImage::Format_ARGB32_Premultiplied);
        plain.fill(Qt::transparent);
        badged.fill(Qt::transparent);
        {
            QPainter p(&plain);
            paintAppNavIcon(p, QRectF(8, 8, 24, 24), NavIcon::meetups, Qt::black, 0);
        }
        {
            QPainter p(&badged);
            paintAppNavIcon(p, QRectF(8, 8, 24, 24), NavIcon::meetups, Qt::black, c.count);
        }
        EXPECT_EQ(plain == badged, c.count < 1) << c.count;
    }
}

TEST(MacSidebarTest, RowsSwitchTabsByMouseAndKeyboard)
{
    FrameSession session;
    MacSidebar* sidebar = session.frame().sidebar();
    ASSERT_NE(sidebar, nullptr);
    QTest::mouseClick(sidebar->rows()[1], Qt::LeftButton);
    session.settle();
    EXPECT_EQ(session.router().location(), QStringLiteral("/walls"));
    EXPECT_TRUE(sidebar->rows()[1]->isSelected());
    // Announced as one button with its selected state.
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(sidebar->rows()[1]);
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->role(), QAccessible::Button);
    EXPECT_EQ(announced->text(QAccessible::Name), QStringLiteral("Walls"));
    EXPECT_TRUE(announced->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(sidebar->rows()[2])->state().selected);

    // The pointer over a row that is not selected gives it the hover background.
    SidebarRow* meetups = sidebar->rows()[3];
    const QRect place = testing::placeOf(meetups, session.window());
    const SidebarColours colours = sidebarColours(lightColors(), false);
    const QRect edge(place.right() - 10, place.top() + 6, 6, place.height() - 12);
    EXPECT_TRUE(testing::showsColour(session.window()->grab().toImage(), colours.background, edge));
    QEnterEvent enter(QPointF(20, 10), meetups->mapTo(session.window(), QPointF(20, 10)), meetups->mapToGlobal(QPointF(20, 10)));
    QApplication::sendEvent(meetups, &enter);
    ASSERT_TRUE(meetups->isHovered());
    EXPECT_TRUE(testing::showsColour(session.window()->grab().toImage(),
                                     testing::over(colours.hoveredRow, colours.background), edge));

    SidebarRow* training = sidebar->rows()[2];
    training->setFocus(Qt::TabFocusReason);
    QTest::keyClick(training, Qt::Key_Return);
    session.settle();
    EXPECT_EQ(session.router().location(), QStringLiteral("/training"));
    EXPECT_EQ(training->cursor().shape(), Qt::PointingHandCursor);

    // Space too (the home feature's shell, not this placeholder, also refreshes home on that tap).
    sidebar->rows()[0]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(sidebar->rows()[0], Qt::Key_Space);
    session.settle();
    EXPECT_EQ(session.router().location(), QStringLiteral("/home"));

    // A non-organiser is told how to become one instead of being sent away.
    sidebar->rows()[4]->activate();
    session.settle();
    EXPECT_EQ(session.router().location(), QStringLiteral("/home"));
}

TEST(MacSidebarTest, TheMeetupsRowCarriesTheUnseenCount)
{
    FrameOptions options;
    options.overrides.push_back(unseenInvitesCountProvider.overrideWith([](providers::Ref&) { return 3; }));
    FrameSession session(options);
    const SidebarRow* meetups = session.frame().sidebar()->rows()[3];
    EXPECT_EQ(meetups->destination().badgeCount, 3);
    EXPECT_EQ(meetups->destination().semanticLabel(), QStringLiteral("Meetups, 3"));
    EXPECT_EQ(session.frame().sidebar()->rows()[0]->destination().semanticLabel(), QStringLiteral("Home"));
}

std::optional<AppUser> signedIn(QString name, QString email)
{
    AppUser user;
    user.uid = QStringLiteral("u1");
    user.displayName = name;
    user.email = email;
    return user;
}

TEST(MacSidebarTest, TheFooterShowsTheSignedInUser)
{
    const struct {
        const char* name;
        const char* email;
        const char* shownName;
        const char* shownEmail;
    } cases[] = {
        {"Adam Ondra", "adam@example.com", "Adam Ondra", "adam@example.com"},
        {"Adam Ondra", "", "Adam Ondra", ""},
        {"", "adam@example.com", "adam@example.com", ""},
    };
    for (const auto& c : cases) {
        FrameOptions options;
        const std::optional<AppUser> user = signedIn(QString::fromUtf8(c.name), QString::fromUtf8(c.email));
        options.overrides.push_back(authStateProvider.overrideWith(
            [user](providers::Ref&) { return Stream<std::optional<AppUser>>::value(user); }));
        FrameSession session(options);
        ASSERT_TRUE(testing::runUntil([&] { return session.frame().sidebar()->footer() != nullptr; })) << c.name;
        const UserFooter* footer = session.frame().sidebar()->footer();
        EXPECT_EQ(footer->displayName(), QString::fromUtf8(c.shownName));
        EXPECT_EQ(footer->email(), QString::fromUtf8(c.shownEmail));
        EXPECT_EQ(footer->showsEmail(), *c.email != 0 && *c.name != 0);
        EXPECT_FALSE(footer->showsPhoto());
        // The avatar is the kit's AvatarView, a child placed on the footer's circle: a person icon
        // on the accent at 14 %.
        ASSERT_NE(footer->avatar(), nullptr);
        EXPECT_EQ(footer->avatar()->parentWidget(), footer);
        EXPECT_EQ(footer->avatarCircle(), QRectF(14, 12, 28, 28));
        EXPECT_EQ(QRectF(footer->avatar()->geometry()), footer->avatarCircle());
        EXPECT_TRUE(footer->avatar()->showsPersonIcon());
        EXPECT_TRUE(footer->avatar()->look().accentTint);
        EXPECT_DOUBLE_EQ(footer->avatar()->look().tintOpacity, userFooterMetrics::avatarTint);
    }

    // Nobody signed in: no footer.
    FrameSession session;
    EXPECT_EQ(session.frame().sidebar()->footer(), nullptr);
}

TEST(MacFrameTest, ADragOnTheStripMovesTheWindowAndClicksStillReachTheContentUnderIt)
{
    FrameSession session;
    // A button at the top of the page, under the strip.
    auto* button = new QPushButton(QStringLiteral("top"), session.frame().contentColumn());
    button->setGeometry(10, 4, 100, 30);
    button->show();
    int clicked = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicked; });
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 8));
    session.settle();
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(session.callsOf("startDrag").empty());

    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 8));
    QMouseEvent move(QEvent::MouseMove, QPointF(60, 8), button->mapToGlobal(QPointF(60, 8)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &move);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(60, 8));
    session.settle();
    EXPECT_EQ(session.callsOf("startDrag").size(), 1u);

    // Below the strip the content is just content.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(20, 26));
    QMouseEvent lower(QEvent::MouseMove, QPointF(60, 26), button->mapToGlobal(QPointF(60, 26)), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(button, &lower);
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(60, 26));
    session.settle();
    EXPECT_EQ(session.callsOf("startDrag").size(), 1u);
}

}  // namespace
}  // namespace vrex
