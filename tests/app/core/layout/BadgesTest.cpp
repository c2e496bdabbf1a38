// The supporter badge ring, and the badges beside a route that explain themselves in a dialog.
#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/badges/BadgeRingWidget.h"
#include "core/widgets/badges/PrivateRouteBadge.h"
#include "core/widgets/badges/SupportTierBadge.h"
#include "core/widgets/dialogs/InfoDialog.h"
#include "core/widgets/layout/VisibilityWidgets.h"
#include "platform/motion/MotionSettings.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/support/AwaitTask.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vrex;
using vrex::testing::RoutedWindow;

namespace {

// Tests the ring of supporter badges and two small buttons that open an explaining dialog. The
// ring is checked in two stages: first the pure list of entries made from tier ids, then the
// widget that places one badge per entry around an avatar. The dialog tests press a button inside
// a routed window, find the dialog through the root navigator, compare its texts with the
// localised ones, close it and check that only the home page is left on the stack.
double degrees(double radians)
{
    return radians * 180 / std::numbers::pi;
}

// One list of ids as a person might hold them, with the ring entries it has to produce.
struct RingCase {
    QStringList ids;
    // Expected, leftmost first: tier id, count, angle in degrees.
    std::vector<std::tuple<QString, int, double>> badges;
};

// The dialog on top of the root navigator, when one is.
InfoDialogContent* openDialog(RoutedWindow& window)
{
    const auto top = window.router().rootNavigator().top();
    // A plain page on top also gives null, which is how the tests see that a dialog has closed.
    if (!top || !top->isModal()) return nullptr;
    router::PageHost* host = window.view().rootView()->hostOf(*top);
    // The cast gives null for a modal page with other content, so callers check the result before
    // using it.
    return host ? dynamic_cast<InfoDialogContent*>(host->content()) : nullptr;
}

// The title, then the paragraphs, as the dialog shows them.
QStringList textsIn(const InfoDialogContent* dialog)
{
    QStringList texts;
    // A dialog may have no title; then the list starts with the first paragraph.
    if (dialog->titleText()) texts << dialog->titleText()->text();
    for (const StyledText* text : dialog->paragraphTexts()) texts << text->text();
    return texts;
}

class BadgesTest : public ::testing::Test {
protected:
    motion::ScopedDurationScale instant{0};
};

}  // namespace

TEST_F(BadgesTest, theRingCountsEachTierOnceAndSpreadsThemHighestFirstOverTheUpperArc)
{
    // Repeats are merged into a count, and ids that match no tier are dropped, including an empty
    // one and "Rope" with a capital. Several badges spread evenly from -150 to -30 degrees, a step
    // of 120 / (n - 1): 60 for three, so -150, -90, -30, and 40 for four, so -150, -110, -70, -30.
    // A single badge goes to -90. The order follows the tier, not the input: "heart" comes first
    // even when it is given third.
    const std::vector<RingCase> cases{
        {{"heart", "rope", "heart"}, {{"heart", 2, -150}, {"rope", 1, -30}}},
        {{"rope"}, {{"rope", 1, -90}}},
        {{"gold", "Rope", ""}, {}},
        {{"magnesium_day", "vrex", "nope", "toothbrush", "vrex", "vrex"},
         {{"vrex", 3, -150}, {"toothbrush", 1, -90}, {"magnesium_day", 1, -30}}},
        {{"quickdraw", "chalk_bag", "heart", "rope"},
         {{"heart", 1, -150}, {"rope", 1, -110}, {"chalk_bag", 1, -70}, {"quickdraw", 1, -30}}},
    };
    for (const RingCase& c : cases) {
        SCOPED_TRACE(c.ids.join(',').toStdString());
        const auto entries = badgeRingEntries(c.ids);
        // Stops the test on a length mismatch, since the loop indexes both lists with the same i.
        ASSERT_EQ(entries.size(), c.badges.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            const auto& [id, count, angle] = c.badges[i];
            EXPECT_EQ(entries[i].tier->id, id);
            EXPECT_EQ(entries[i].count, count);
            EXPECT_NEAR(degrees(entries[i].angle), angle, 1e-9);
        }
    }
}

TEST_F(BadgesTest, theRingPlacesTheAvatarAndBadgesOnTheCircleWithCountsAtTheirUpperRightAndClipsNothing)
{
    for (const QStringList& ids : {QStringList{"heart", "rope", "heart"}, QStringList{"vrex", "vrex"},
                                   QStringList{"rope", "heart", "chalk_bag", "toothbrush", "heart"}}) {
        SCOPED_TRACE(ids.join(',').toStdString());
        auto* avatar = new QWidget;
        BadgeRingWidget ring(ids, avatar);
        // The origin of the 112 pixel square inside the widget. Badges may reach beyond the
        // square, so every position below is measured from here and not from the widget's corner.
        const QPointF square = ring.squareOrigin();
        EXPECT_EQ(ring.squareSide(), 112);
        // The avatar is 84 wide with 14 on each side, which makes 112 and puts its centre at (56,
        // 56), the centre of the circle the badges sit on.
        EXPECT_EQ(avatar->geometry(), QRect(square.toPoint() + QPoint(14, 14), QSize(84, 84)));
        ASSERT_EQ(ring.badges().size(), ring.entries().size());
        for (size_t i = 0; i < ring.entries().size(); ++i) {
            const BadgeRingEntry& entry = ring.entries()[i];
            SupportTierBadge* badge = ring.badges()[i];
            EXPECT_EQ(badge->tier().id, entry.tier->id);
            EXPECT_EQ(badge->size(), QSize(20, 20));
            // Half the badge's size is added by hand because QRect::center() works in whole
            // inclusive pixels and would give 9, not 10, for a side of 20.
            const QPointF centre = QPointF(badge->geometry().topLeft()) + QPointF(10, 10) - square;
            // The y axis points down, so negative angles lie above the centre. At -150 degrees the
            // badge's centre is at about x = 56 - 45 = 11 and y = 56 - 26 = 30. Half a pixel is
            // allowed because widgets sit on whole pixels.
            EXPECT_NEAR(centre.x(), 56 + 52 * std::cos(entry.angle), 0.5);
            EXPECT_NEAR(centre.y(), 56 + 52 * std::sin(entry.angle), 0.5);
            EXPECT_TRUE(ring.rect().contains(badge->geometry()));
            QWidget* bubble = ring.countBubbles()[i];
            // A tier held once has a null entry in the bubble list, which keeps that list's
            // indexes in step with the badges.
            if (entry.count == 1) {
                EXPECT_EQ(bubble, nullptr);
                continue;
            }
            ASSERT_NE(bubble, nullptr);
            EXPECT_EQ(bubble->size(), QSize(13, 13));
            EXPECT_EQ(bubble->geometry().right(), badge->geometry().right() + 5);
            EXPECT_EQ(bubble->geometry().top(), badge->geometry().top() - 5);
            // The hardest case is the single tier held twice: its badge starts 6 above the square
            // and its bubble another 5 higher, so the widget needs at least 11 pixels of room
            // there.
            EXPECT_TRUE(ring.rect().contains(bubble->geometry()));
        }
    }
}

TEST_F(BadgesTest, aSingleBadgeSitsStraightAboveTheAvatarAndUnknownIdsLeaveTheAvatarAlone)
{
    auto* avatar = new QWidget;
    BadgeRingWidget one({"heart"}, avatar);
    ASSERT_EQ(one.badges().size(), 1u);
    const QRect badge = one.badges()[0]->geometry();
    EXPECT_EQ(badge.center().x(), avatar->geometry().center().x());
    // At -90 degrees the centre is 56 - 52 = 4 below the square's top, so the badge runs from -6
    // to its last pixel at 13, just above the avatar, which starts at 14.
    EXPECT_LT(badge.bottom(), avatar->geometry().top());
    // It reaches above the square, and the widget keeps room for it there.
    EXPECT_LT(badge.top(), one.squareOrigin().y());
    EXPECT_GE(badge.top(), 0);

    auto* alone = new QWidget;
    BadgeRingWidget none({"gold", "platinum"}, alone);
    EXPECT_TRUE(none.badges().empty());
    // Without entries there is no square either: the widget shrinks from 112 to the avatar's 84.
    EXPECT_EQ(none.size(), QSize(84, 84));
    EXPECT_EQ(alone->geometry(), QRect(0, 0, 84, 84));
}

TEST_F(BadgesTest, thePrivateRouteBadgeIsAButtonThatExplainsItselfFromTheKeyboard)
{
    RoutedWindow window;
    auto* badge = window.place(new PrivateRouteBadge(14));
    const auto l = l10nOf(badge);
    EXPECT_EQ(badge->size(), QSize(22, 22));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(badge);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), l->routePrivateTitle());

    badge->setFocus();
    QTest::keyClick(badge, Qt::Key_Space);
    // No events are drained after the key press, so the dialog has to be on the stack by the time
    // the press returns.
    InfoDialogContent* dialog = openDialog(window);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(textsIn(dialog), (QStringList{l->routePrivateTitle(), l->routePrivateBody()}));
    EXPECT_EQ(dialog->button()->label(), l->commonGotIt());
    EXPECT_TRUE(dialog->options().filledButton);

    QTest::mouseClick(dialog->button(), Qt::LeftButton);
    vrex::testing::drainEvents();
    EXPECT_EQ(openDialog(window), nullptr);
    // One entry is the home page alone, so closing the dialog removed it and nothing else.
    EXPECT_EQ(window.stackSize(), 1u);
}

TEST_F(BadgesTest, theInformationButtonOpensTheHiddenItemsExplanationAndItsTaskEndsWhenItCloses)
{
    RoutedWindow window;
    auto* info = window.place(new VisibilityInfoButton);
    const auto l = l10nOf(info);
    EXPECT_EQ(info->size(), QSize(32, 32));
    EXPECT_EQ(info->toolTip(), l->commonInformation());

    QTest::mouseClick(info, Qt::LeftButton);
    InfoDialogContent* dialog = openDialog(window);
    ASSERT_NE(dialog, nullptr);
    // The first text is the title and the other three are paragraphs, in the order they are shown.
    EXPECT_EQ(textsIn(dialog),
              (QStringList{l->visHiddenRoute(), l->visRouteDraft(), l->visRoutePublish(), l->visRoutesWithWall()}));
    EXPECT_EQ(dialog->options().iconSize, 22);
    EXPECT_EQ(dialog->options().paragraphGap, 10);
    EXPECT_FALSE(dialog->options().filledButton);
    EXPECT_EQ(dialog->button()->label(), l->commonGotIt());
    QTest::mouseClick(dialog->button(), Qt::LeftButton);
    vrex::testing::drainEvents();
    EXPECT_EQ(openDialog(window), nullptr);

    // Awaited directly, the explanation completes once it is closed.
    auto shown = showVisibilityInfo(info);
    // The task is still held here and not awaited, so opening the dialog may not depend on anyone
    // awaiting it. The check also guards the pointer used on the next line.
    ASSERT_NE(openDialog(window), nullptr);
    QTest::mouseClick(openDialog(window)->button(), Qt::LeftButton);
    // Returns only if closing the dialog lets the task finish.
    vrex::testing::awaitTask(std::move(shown));
    EXPECT_EQ(window.stackSize(), 1u);
}
