// The router on screen: pages, tabs, transitions, dialogs, sheets, notes, Escape and lookups.
#include "platform/clock/Clock.h"
#include "platform/motion/MotionSettings.h"
#include "platform/router/EscapeBack.h"
#include "platform/router/FailedView.h"
#include "platform/router/Modals.h"
#include "platform/router/NavigationShell.h"
#include "platform/router/NavigatorView.h"
#include "platform/router/NoteView.h"
#include "platform/router/PageHost.h"
#include "platform/router/PopScope.h"
#include "platform/router/RouterView.h"
#include "platform/router/SafeNavigation.h"
#include "tests/platform/router/RouteTableFixture.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace vrex::router;
using namespace vrex::router::testing;
using vrex::clock::ManualClock;
using vrex::clock::ScopedClock;
using vrex::testing::awaitTask;

namespace {

// Widgets given up with deleteLater() are only destroyed once the event loop handles the request.
// Tests that check whether a widget is gone, or has survived, call this first; without it a widget
// already scheduled for deletion would still be found.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A router with its view on screen, 800 × 600.
struct Screen {
    explicit Screen(RouterConfig config = appConfig()) : router(std::move(config)), view(router)
    {
        view.resize(800, 600);
        view.show();
    }
    // The page of that screen that is on screen (nullptr when none is).
    ScreenPage* shown(const QString& name) const
    {
        // isVisible() is false when any parent is hidden, so a page in a tab that is not current,
        // or under a covered shell, does not count as shown even though its widget exists.
        for (ScreenPage* page : view.findChildren<ScreenPage*>()) {
            if (page->screen() == name && page->isVisible()) return page;
        }
        return nullptr;
    }
    // The top entry of the root navigator may be the shell, a page or a dialog; pages inside a tab
    // are not reached this way.
    PageHost* topHost() const { return view.rootView()->hostOf(*router.rootNavigator().top()); }

    // The router must be declared before the view: the view is built from it and, as members are
    // destroyed in reverse order, goes first.
    Router router;
    RouterView view;
};

class RouterViewTest : public ::testing::Test {
protected:
    // Scales animation time to zero for the length of each test, so pages and dialogs are in their
    // final state right after a call, without any clock being advanced.
    vrex::motion::ScopedDurationScale instant{0};
};

// A dialog with two buttons that close it.
QWidget* yesNoDialog()
{
    auto* content = new QWidget;
    auto* yes = new QPushButton("Yes", content);
    yes->setObjectName("yes");
    // The navigator is looked up at the time of the click, because the button only has one once
    // the content has been placed in a dialog. The button is also the context object, so the
    // connection ends with it.
    QObject::connect(yes, &QPushButton::clicked, yes, [yes] { Navigator::of(yes).pop(true); });
    auto* no = new QPushButton("No", content);
    no->setObjectName("no");
    // There is no layout, so the second button is moved down to keep it from covering the first.
    no->move(0, 40);
    QObject::connect(no, &QPushButton::clicked, no, [no] { Navigator::of(no).pop(false); });
    // The dialog takes its size from this minimum. The tests rely on it for the frame's width and
    // for an empty area to click in.
    content->setMinimumSize(300, 120);
    return content;
}

template <typename T>
T* findNamed(const QWidget& root, const QString& name)
{
    // Searches all descendants, not just direct children, and gives nullptr when there is no
    // match.
    return root.findChild<T*>(name);
}

}  // namespace

TEST_F(RouterViewTest, showsTheShellWithTheCurrentTabAndPagesAboveIt)
{
    Screen screen;
    EXPECT_NE(screen.shown("HomeScreen"), nullptr);
    // While a view is up, the root key leads to the widget of the root navigator as well as to the
    // navigator itself.
    EXPECT_EQ(rootNavigatorKey.currentContext(), screen.view.rootView());

    screen.router.go("/walls/w1");
    EXPECT_NE(screen.shown("WallDetailScreen"), nullptr);
    EXPECT_EQ(screen.shown("WallsScreen"), nullptr);  // covered by the opaque page above the shell

    screen.router.pop();
    // The popped page's widget is only scheduled for deletion, so the check below that it is gone
    // needs this first.
    flushDeletes();
    EXPECT_NE(screen.shown("WallsScreen"), nullptr);
    // This search ignores visibility, so it proves that the widget is destroyed and not merely
    // hidden.
    EXPECT_TRUE(screen.view.findChildren<ScreenPage*>("WallDetailScreen").isEmpty());
}

TEST_F(RouterViewTest, transitionsFinishAtOnceUnderTheTestDurationScale)
{
    // The clock is never advanced here, so the page can only be settled because of the zero scale.
    // The absence of pending timers shows that no animation was left waiting.
    ManualClock clock;
    ScopedClock installed(clock);
    Screen screen;
    auto pushed = screen.router.push("/friend/tok");
    EXPECT_TRUE(screen.topHost()->isSettled());
    EXPECT_EQ(screen.topHost()->frame().opacity, 1.0);
    EXPECT_EQ(clock.pendingTimers(), 0);
    screen.router.pop();
    flushDeletes();
    EXPECT_EQ(screen.view.findChildren<ScreenPage*>("FriendJoinScreen").size(), 0);
}

TEST_F(RouterViewTest, tabPagesKeepTheirWidgetsAcrossTabSwitches)
{
    Screen screen;
    screen.router.go("/walls");
    // The guarded pointer becomes null if the widget is destroyed, so the last comparison fails if
    // the page was rebuilt instead of hidden and shown again.
    QPointer<ScreenPage> walls = screen.shown("WallsScreen");
    ASSERT_TRUE(walls);
    screen.router.goBranch(0);
    EXPECT_NE(screen.shown("HomeScreen"), nullptr);
    EXPECT_FALSE(walls->isVisible());
    screen.router.goBranch(1);
    // Gives any deletion scheduled by the two switches the chance to happen before the widget is
    // compared.
    flushDeletes();
    EXPECT_EQ(screen.shown("WallsScreen"), walls.data());
}

TEST_F(RouterViewTest, thePageIsBuiltAgainWhenItsLocationChanges)
{
    Screen screen(appConfig("/profile?tab=statistiky"));
    // The profile page names a widget after the tab it shows: "statistiky" gives number 2 and
    // "cesty" number 1.
    QPointer<QWidget> profile = screen.view.findChild<QWidget*>("profile-tab-2");
    ASSERT_TRUE(profile);
    screen.router.go("/profile?tab=cesty");
    flushDeletes();
    EXPECT_TRUE(profile.isNull());
    QPointer<QWidget> rebuilt = screen.view.findChild<QWidget*>("profile-tab-1");
    ASSERT_TRUE(rebuilt);
    // Going to the location already shown is no change, so the widget is kept.
    screen.router.go("/profile?tab=cesty");
    flushDeletes();
    EXPECT_FALSE(rebuilt.isNull());
}

TEST_F(RouterViewTest, theErrorPageComesFromTheAppsBuilder)
{
    Screen screen(appConfig("/nowhere"));
    ScreenPage* error = screen.shown("RouteErrorScreen");
    ASSERT_NE(error, nullptr);
    // The error state carries a text that mentions the location that was asked for.
    EXPECT_TRUE(error->state().error.contains("/nowhere"));
}

TEST_F(RouterViewTest, aDialogReturnsTheValueItIsPoppedWith)
{
    Screen screen;
    // No router is passed: the dialog finds the running one by itself and goes on its root
    // navigator. The function is handed over uncalled, since the dialog builds its own content.
    auto answer = showDialog<bool>(yesNoDialog);
    PageHost* host = screen.topHost();
    ASSERT_NE(host, nullptr);
    auto* yes = findNamed<QPushButton>(*host, "yes");
    ASSERT_NE(yes, nullptr);
    // This is what lets the button's own pop(true) close the dialog and not a page in the tab
    // below.
    EXPECT_EQ(&Navigator::of(yes), &screen.router.rootNavigator());

    // Centred, within the dialog width limits, over the still visible page.
    const QRect frame = yes->parentWidget()->parentWidget()->geometry();
    // The button's parent is the content, and the content's parent is the frame that the dialog
    // places. 300 is the content's minimum width and 520 the upper limit.
    EXPECT_GE(frame.width(), 300);
    EXPECT_LE(frame.width(), 520);
    // QRect::center() rounds down for an even width: 300 pixels centred in 800 run from 250 to
    // 549, which gives 399, hence the one subtracted.
    EXPECT_EQ(frame.center().x(), 400 - (frame.width() % 2 ? 0 : 1));
    EXPECT_NE(screen.shown("HomeScreen"), nullptr);

    QTest::mouseClick(yes, Qt::LeftButton);
    EXPECT_EQ(awaitTask(std::move(answer)), true);
    flushDeletes();
    // Only the shell is left.
    EXPECT_EQ(screen.router.rootNavigator().entries().size(), 1u);
}

TEST_F(RouterViewTest, aClickOnTheBarrierClosesADismissibleDialogWithoutAResult)
{
    Screen screen;
    auto dismissed = showDialog<bool>(yesNoDialog);
    // The point lies in the corner of the host, which fills the window, well away from the centred
    // frame, so the click hits the barrier.
    QTest::mouseClick(screen.topHost(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(awaitTask(std::move(dismissed)), std::nullopt);

    DialogOptions options;
    options.barrierDismissible = false;
    auto kept = showDialog<bool>(yesNoDialog, options);
    // The same click now changes nothing, and the dialog is still on top.
    QTest::mouseClick(screen.topHost(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(screen.topHost()->entry()->isModal());
    // Only the click is switched off by the option; a direct pop still closes the dialog and ends
    // its task.
    screen.router.rootNavigator().pop();
    EXPECT_EQ(awaitTask(std::move(kept)), std::nullopt);
}

TEST_F(RouterViewTest, aPressThatBubblesUpFromInsideTheContentIsNoClickOnTheBarrier)
{
    Screen screen;
    auto answer = showDialog<bool>(yesNoDialog);
    PageHost* host = screen.topHost();
    auto* no = findNamed<QPushButton>(*host, "no");
    ASSERT_NE(no, nullptr);
    // A disabled button ignores the press, which then reaches the page host through its parents.
    no->setEnabled(false);
    QTest::mouseClick(no, Qt::LeftButton);
    // An empty spot of the content, away from the buttons on the left. A plain widget ignores the
    // press too, so it also travels up to the host, which must tell it from a click on the
    // barrier.
    QTest::mouseClick(no->parentWidget(), Qt::LeftButton, {}, QPoint(250, 100));
    EXPECT_TRUE(screen.topHost()->entry()->isModal());

    // The dialog is still in working order after the two stray clicks.
    QTest::mouseClick(findNamed<QPushButton>(*host, "yes"), Qt::LeftButton);
    EXPECT_EQ(awaitTask(std::move(answer)), true);
}

TEST_F(RouterViewTest, theBarrierDimsThePageBelowWithTheDialogsOwnColour)
{
    // Pairs the colour set in the options with the one expected on screen; nullopt stands for an
    // option left unset, which gives the default barrier.
    struct Case {
        std::optional<QColor> barrier;
        QColor painted;
    };
    const Case cases[] = {
        {std::nullopt, QColor::fromRgba(0x8A000000)},
        {QColor(0, 0, 0, 66), QColor(0, 0, 0, 66)},
        {QColor(0, 0, 0, 97), QColor(0, 0, 0, 97)},
        {QColor(200, 0, 0, 128), QColor(200, 0, 0, 128)},
    };
    Screen screen;
    const QPoint corner(5, 5);
    // Taken before any dialog is open, this is the colour the barrier is blended over. The corner
    // is never covered by a dialog's frame.
    const QColor page = screen.view.grab().toImage().pixelColor(corner);
    for (const Case& c : cases) {
        DialogOptions options;
        options.barrierColor = c.barrier;
        auto shown = showDialog<bool>(yesNoDialog, options);
        const QColor seen = screen.view.grab().toImage().pixelColor(corner);
        const double alpha = c.painted.alphaF();
        // Ordinary alpha blending for one channel. Black with alpha 66 over a channel of 255 gives
        // 255 × (1 − 66/255) = 189. The checks allow a difference of 2 for rounding.
        const auto blend = [alpha](int over, int under) { return over * alpha + under * (1 - alpha); };
        const std::string label = c.painted.name(QColor::HexArgb).toStdString();
        EXPECT_NEAR(seen.red(), blend(c.painted.red(), page.red()), 2) << label;
        EXPECT_NEAR(seen.green(), blend(c.painted.green(), page.green()), 2) << label;
        EXPECT_NEAR(seen.blue(), blend(c.painted.blue(), page.blue()), 2) << label;
        screen.router.rootNavigator().pop();
        EXPECT_EQ(awaitTask(std::move(shown)), std::nullopt);
        // Clears away the closed dialog before the next case takes its picture.
        flushDeletes();
    }
}

TEST_F(RouterViewTest, aDialogWhoseContentChangesItsSizeIsPlacedAgainAroundIt)
{
    Screen screen;
    QPointer<QWidget> extra;
    QPointer<QWidget> content;
    // The builder runs inside the call, so both pointers are set when showDialog() returns; the
    // assertion below depends on that.
    auto shown = showDialog<bool>([&] {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->addWidget(new QLabel("Always there"));
        extra = new QLabel("Shown later");
        extra->setFixedHeight(180);
        // Hidden before the dialog is measured, so the first height is that of the content without
        // this part.
        extra->hide();
        layout->addWidget(extra);
        content = column;
        return column;
    });
    ASSERT_TRUE(extra);
    // Reads the geometry anew on each call, because the frame moves and grows during the test.
    const auto frameOf = [&] { return content->parentWidget()->geometry(); };
    const int closedHeight = frameOf().height();

    // Grows to hold the new part, then shrinks back, centred in the 800 × 600 window both times.
    for (const bool visible : {true, false}) {
        extra->setVisible(visible);
        // A layout reports its new size through posted events, so the frame has not changed yet
        // when setVisible() returns.
        vrex::testing::drainEvents();
        const QRect frame = frameOf();
        if (visible) {
            // The part has a fixed height of 180, and the layout may add spacing on top of that.
            EXPECT_GE(frame.height(), closedHeight + 180);
            // The frame's geometry is in its parent's coordinates, so the corner of the new part
            // is mapped to that same parent before the two are compared.
            EXPECT_TRUE(frame.contains(extra->mapTo(content->parentWidget()->parentWidget(), extra->rect().bottomRight())));
        } else {
            EXPECT_EQ(frame.height(), closedHeight);
        }
        EXPECT_NEAR(frame.center().y(), 300, 1) << visible;
        EXPECT_NEAR(frame.center().x(), 400, 1) << visible;
        // The content must fill the frame exactly, with no rest of the former size.
        EXPECT_EQ(content->geometry().size(), frame.size()) << visible;
    }
    screen.router.rootNavigator().pop();
    EXPECT_EQ(awaitTask(std::move(shown)), std::nullopt);
}

TEST_F(RouterViewTest, aSheetRisesAlongTheBottomAndReturnsItsValue)
{
    Screen screen;
    auto choice = showBottomSheet<QString>([] {
        auto* content = new QLabel("Choose");
        content->setMinimumHeight(100);
        return content;
    });
    PageHost* host = screen.topHost();
    // The content sits in a frame of its own, and it is the frame that is placed along the bottom.
    QWidget* frame = host->content()->parentWidget();
    // QRect::bottom() is the last row inside the rectangle, so a frame that touches the lower edge
    // ends at height − 1.
    EXPECT_EQ(frame->geometry().bottom(), host->height() - 1);
    EXPECT_EQ(frame->width(), 640);
    // A sheet 640 wide, centred in 800, leaves (800 − 640) / 2 = 80 on each side.
    EXPECT_EQ(frame->geometry().left(), 80);
    screen.router.rootNavigator().pop(QString("chosen"));
    EXPECT_EQ(awaitTask(std::move(choice)), QString("chosen"));
}

TEST_F(RouterViewTest, escapeClosesDialogsThenPagesAndOtherwiseGoesOnToTheFocusedWidget)
{
    Screen screen(appConfig("/walls/w1"));
    // Acts on Escape for as long as it lives. It is declared after the screen, so it is gone
    // before the router it refers to.
    EscapeBack escape(screen.router);
    auto dialog = showDialog<bool>(yesNoDialog);

    // One key press takes one step: the dialog closes and the page under it stays.
    QTest::keyClick(&screen.view, Qt::Key_Escape);
    EXPECT_EQ(awaitTask(std::move(dialog)), std::nullopt);
    EXPECT_EQ(screen.router.location(), "/walls/w1");

    // A repeated key-down does not go back.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    // The last constructor argument marks the event as an automatic repeat. Without that
    // distinction, holding the key down would run through several pages.
    QCoreApplication::sendEvent(&screen.view, &repeat);
    EXPECT_EQ(screen.router.location(), "/walls/w1");

    QTest::keyClick(&screen.view, Qt::Key_Escape);
    EXPECT_EQ(screen.router.location(), "/walls");

    // Nothing to pop: the key reaches the widget.
    struct KeyTarget : QWidget {
        int escapes = 0;
        // The comparison adds 1 for Escape and 0 for any other key.
        void keyPressEvent(QKeyEvent* e) override { escapes += e->key() == Qt::Key_Escape; }
    } target;
    // The widget is outside the router's view, yet Escape pressed on it would still be taken if
    // there were a page to pop; here "/walls" is the only page in its tab.
    QTest::keyClick(&target, Qt::Key_Escape);
    EXPECT_EQ(target.escapes, 1);
    EXPECT_EQ(screen.router.location(), "/walls");
}

TEST_F(RouterViewTest, escapeTakesTheGuardedPopSoARefusingPageOrPanelStays)
{
    Screen screen(appConfig("/walls/w1"));
    EscapeBack escape(screen.router);

    // A page with unsaved edits refuses; Escape is used up (it does not reach the page's widgets)
    // and the page is told, as with the back button.
    ScreenPage* detail = screen.shown("WallDetailScreen");
    ASSERT_NE(detail, nullptr);
    bool dirty = true;
    std::vector<bool> attempts;
    // The first function says whether the page may leave now, the second is told after each
    // attempt whether it did. The flag is held by reference, so saving the edits later needs no
    // new guard.
    new PopScope(detail, [&] { return !dirty; }, [&](bool didPop) { attempts.push_back(didPop); });
    QTest::keyClick(&screen.view, Qt::Key_Escape);
    EXPECT_EQ(screen.router.location(), "/walls/w1");
    // A refused attempt is reported once, as false.
    EXPECT_EQ(attempts, std::vector<bool>{false});

    // A panel that cannot be dismissed stays open over it.
    auto panel = showDialog<bool>([] {
        auto* content = yesNoDialog();
        // The second function is optional: this guard refuses without being told about attempts.
        new PopScope(content, [] { return false; });
        return content;
    }, DialogOptions{.barrierDismissible = false});
    ASSERT_TRUE(screen.router.rootNavigator().top()->isModal());
    QTest::keyClick(&screen.view, Qt::Key_Escape);
    EXPECT_TRUE(screen.router.rootNavigator().top()->isModal());
    // A direct pop does not ask the guard, so the panel can still be closed from code with a
    // value.
    screen.router.rootNavigator().pop(true);
    EXPECT_EQ(awaitTask(std::move(panel)), std::optional<bool>(true));

    // The menu's back takes the same step; once the edits are saved the page goes.
    EXPECT_TRUE(guardedBack(screen.router));
    // guardedBack() returned true although the page stayed: true means that the request was dealt
    // with, not that something was popped.
    EXPECT_EQ(screen.router.location(), "/walls/w1");
    dirty = false;
    EXPECT_TRUE(guardedBack(screen.router));
    EXPECT_EQ(screen.router.location(), "/walls");
    // One entry each for Escape, the refused menu step and the one that went through. The Escape
    // pressed over the panel is not among them, since only the top entry is asked.
    EXPECT_EQ(attempts, (std::vector<bool>{false, false, true}));
}

TEST_F(RouterViewTest, aClickOutsideIsAStepBackThatAPanelMayRefuse)
{
    // Dismissible by a click outside, but its content refuses the step back: it stays, for a
    // dialog and a sheet alike; once it allows, the same click closes it.
    for (const ModalKind kind : {ModalKind::Dialog, ModalKind::Sheet}) {
        // Each kind gets its own router and view, so nothing is carried over from the dialog to
        // the sheet.
        Screen screen;
        bool allow = false;
        ModalBuilder build = [&allow] {
            auto* content = yesNoDialog();
            // The guard reads the flag by reference, so setting it to true below opens the way
            // without rebuilding the content.
            new PopScope(content, [&allow] { return allow; });
            return content;
        };
        auto closed = kind == ModalKind::Dialog ? showDialog<bool>(build) : showBottomSheet<bool>(build);
        // The corner is outside both frames: a dialog is centred, and a sheet lies along the
        // bottom.
        QTest::mouseClick(screen.topHost(), Qt::LeftButton, {}, QPoint(5, 5));
        ASSERT_TRUE(screen.router.rootNavigator().top()->isModal());
        allow = true;
        QTest::mouseClick(screen.topHost(), Qt::LeftButton, {}, QPoint(5, 5));
        // A step back carries no value, even when the content allows it.
        EXPECT_EQ(awaitTask(std::move(closed)), std::nullopt);
        EXPECT_FALSE(screen.router.rootNavigator().top()->isModal());
    }
}

TEST_F(RouterViewTest, escapeIsLeftToAnOpenPopup)
{
    Screen screen(appConfig("/walls/w1"));
    EscapeBack escape(screen.router);
    QWidget popup(nullptr, Qt::Popup);
    popup.resize(100, 100);
    popup.show();
    // Makes sure that Qt regards the popup as the active one; otherwise the test could pass
    // without checking anything.
    ASSERT_EQ(QApplication::activePopupWidget(), &popup);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The event is sent straight to the popup. If the router took it, the location would change to
    // "/walls".
    QCoreApplication::sendEvent(&popup, &press);
    EXPECT_EQ(screen.router.location(), "/walls/w1");
}

TEST_F(RouterViewTest, widgetsFindTheirNavigatorAndRouterThroughTheirParents)
{
    Screen screen(appConfig("/walls/w1"));
    // Found by name and not with shown(), because this page is hidden under the detail page.
    auto walls = screen.view.findChild<ScreenPage*>("WallsScreen");
    auto detail = screen.shown("WallDetailScreen");
    ASSERT_TRUE(walls && detail);
    EXPECT_NE(&Navigator::of(walls), &screen.router.rootNavigator());  // the walls tab's own navigator
    EXPECT_EQ(&Navigator::of(detail), &screen.router.rootNavigator());
    EXPECT_EQ(&Router::of(walls), &screen.router);
    EXPECT_EQ(&Router::of(detail), &screen.router);

    QWidget outside;
    // The two lookups differ in how they fail: maybeOf() returns nullptr outside a router, while
    // of() throws.
    EXPECT_EQ(Router::maybeOf(&outside), nullptr);
    EXPECT_THROW(Router::of(&outside), std::logic_error);
}

TEST_F(RouterViewTest, popOrGoPopsWhenItCanElseGoesHome)
{
    Screen screen(appConfig("/walls"));
    auto pushed = screen.router.push("/walls/w1");
    // There is a pushed page to leave, so this pops and the default location is not used.
    popOrGo(screen.shown("WallDetailScreen"));
    EXPECT_EQ(screen.router.location(), "/walls");
    // The page is the only one in its tab and nothing lies above the shell, so it goes to the
    // default, "/home".
    popOrGo(screen.shown("WallsScreen"));
    EXPECT_EQ(screen.router.location(), "/home");
    // A location given by the caller takes the place of the default.
    popOrGo(screen.shown("HomeScreen"), "/profile");
    EXPECT_EQ(screen.router.location(), "/profile");

    QWidget outside;
    popOrGo(&outside);  // no router, no navigator: nothing
    EXPECT_EQ(screen.router.location(), "/profile");
}

TEST_F(RouterViewTest, aPagesOwnerOutlivesTheWidgetsItRebuildsAndEndsWhenThePageLeaves)
{
    Screen screen(appConfig("/walls/w1?tag=crimp"));
    QPointer<QWidget> asked = screen.shown("WallDetailScreen");
    ASSERT_TRUE(asked);
    // The owner stands for the page itself and not for its current widget, so code that outlives a
    // rebuild can hold on to it.
    const QPointer<QObject> page = pageOf(asked);
    ASSERT_TRUE(page);
    // The page builds its content again: the widget that asked goes, the page stays.
    screen.router.go("/walls/w1?tag=sloper");
    flushDeletes();
    EXPECT_TRUE(asked.isNull());
    EXPECT_FALSE(page.isNull());
    // The newly built widget leads to the same owner.
    EXPECT_EQ(pageOf(screen.shown("WallDetailScreen")), page.data());
    // Its step back still leaves from it, once.
    popOrGoFrom(page, "/home");
    // No flushDeletes() is needed: the owner ends as soon as the page leaves, which makes it a
    // reliable sign that the page is gone.
    EXPECT_TRUE(page.isNull());
    EXPECT_EQ(screen.router.location(), "/walls");
    // The pointer is null by now, and the call must do nothing at all. Falling back to "/home"
    // would move the user away from the page reached by the first step.
    popOrGoFrom(page, "/home");
    EXPECT_EQ(screen.router.location(), "/walls");
    // Alone on its navigator it goes to the location; outside any page there is no owner.
    const QPointer<QObject> walls = pageOf(screen.shown("WallsScreen"));
    ASSERT_TRUE(walls);
    popOrGoFrom(walls, "/home");
    EXPECT_EQ(screen.router.location(), "/home");
    QWidget outside;
    EXPECT_EQ(pageOf(&outside), nullptr);
}

TEST_F(RouterViewTest, aPopScopeRefusesGuardedPopsButHearsEveryAttempt)
{
    Screen screen;
    auto pushed = screen.router.push("/feedback");
    QList<bool> attempts;
    bool allow = false;
    new PopScope(screen.shown("FeedbackScreen"), [&] { return allow; }, [&](bool didPop) { attempts << didPop; });

    // The result is true although the page stays, because the guard has dealt with the request.
    EXPECT_TRUE(screen.router.maybePop());
    EXPECT_EQ(screen.router.location(), "/feedback");
    allow = true;
    EXPECT_TRUE(screen.router.maybePop());
    EXPECT_EQ(screen.router.location(), "/home");
    EXPECT_EQ(attempts, QList<bool>({false, true}));

    // A direct pop does not ask, but reports.
    auto again = screen.router.push("/feedback");
    allow = false;
    new PopScope(screen.shown("FeedbackScreen"), [&] { return allow; }, [&](bool didPop) { attempts << didPop; });
    screen.router.pop();
    EXPECT_EQ(screen.router.location(), "/home");
    // The last true comes from the direct pop, which went through although the guard would have
    // refused.
    EXPECT_EQ(attempts, QList<bool>({false, true, true}));

    // Nothing to pop and no guard: the back request is not handled.
    EXPECT_FALSE(screen.router.maybePop());
}

// --- transitions ---

class TransitionTest : public ::testing::Test {
protected:
    // The source is global, so it is reset after each test to keep reduced motion out of the next
    // one.
    void TearDown() override { vrex::motion::setReducedMotionSource({}); }
    ManualClock clock;
    // Must follow the clock it installs: members are destroyed in reverse order, so the
    // installation ends while the clock still exists. No duration scale is set, so transitions
    // take their full length and move only when a test advances the clock.
    ScopedClock installed{clock};
};

TEST_F(TransitionTest, theStandardPageFadesAndSlidesIn200msAndOutIn160ms)
{
    Screen screen;
    auto pushed = screen.router.push("/notifications");
    PageHost* host = screen.topHost();
    ScreenPage* page = screen.shown("NotificationsScreen");
    ASSERT_NE(page, nullptr);
    // Time has not moved since the push, so this is the very first frame.
    EXPECT_EQ(host->frame().opacity, 0.0);
    EXPECT_EQ(page->x(), 48);  // 6 % of 800, from the right
    // The page below has to stay visible while the new one is still translucent.
    EXPECT_NE(screen.shown("HomeScreen"), nullptr);

    clock.advance(100ms);
    EXPECT_GT(host->frame().opacity, 0.5);  // ease-out: ahead of linear
    EXPECT_LT(host->frame().opacity, 1.0);
    EXPECT_GT(page->x(), 0);
    // Half of the time has passed, and a linear slide would now be at 24, half of 48.
    EXPECT_LT(page->x(), 24);

    clock.advance(100ms);
    EXPECT_TRUE(host->isSettled());
    EXPECT_EQ(page->x(), 0);
    // Once the page is opaque and at rest, the one below is hidden.
    EXPECT_EQ(screen.shown("HomeScreen"), nullptr);

    screen.router.pop();
    // The host outlives its entry's place on the navigator, because it still has to play the way
    // out; the guarded pointer shows when it is finally destroyed.
    QPointer<PageHost> leaving = host;
    EXPECT_NE(screen.shown("HomeScreen"), nullptr);
    // Half of the 160 ms that the way out takes.
    clock.advance(80ms);
    ASSERT_TRUE(leaving);
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_GT(leaving->frame().opacity, 0.0);
    EXPECT_LT(leaving->frame().opacity, 0.5);  // ease-in cubic on the way out
    clock.advance(80ms);
    flushDeletes();
    EXPECT_TRUE(leaving.isNull());
}

TEST_F(TransitionTest, withReducedMotionThePageOnlyFades)
{
    // Set before the push, so the transition already starts without the slide.
    vrex::motion::setReducedMotionSource([] { return true; });
    Screen screen;
    auto pushed = screen.router.push("/notifications");
    PageHost* host = screen.topHost();
    ScreenPage* page = screen.shown("NotificationsScreen");
    EXPECT_EQ(page->x(), 0);
    clock.advance(100ms);
    EXPECT_EQ(page->x(), 0);
    EXPECT_GT(host->frame().opacity, 0.0);
    EXPECT_LT(host->frame().opacity, 1.0);
    clock.advance(100ms);
    // The fade keeps its full 200 ms; only the movement is dropped.
    EXPECT_TRUE(host->isSettled());
}

TEST_F(TransitionTest, fadePagesTake300msAndTabsSwitchAtOnce)
{
    Screen screen;
    screen.router.goBranch(1);
    EXPECT_NE(screen.shown("WallsScreen"), nullptr);
    EXPECT_EQ(screen.shown("HomeScreen"), nullptr);
    // No timer means that the switch did not start an animation, even though this test runs with
    // full durations.
    EXPECT_EQ(clock.pendingTimers(), 0);

    screen.router.go("/login");
    PageHost* login = screen.topHost();
    clock.advance(150ms);
    // With frames every 16 ms, the last one within 150 ms falls at 144 ms, and 144 / 300 = 0.48,
    // well inside the tolerance.
    EXPECT_NEAR(login->frame().opacity, 0.5, 0.06);  // linear, at the last 16 ms frame
    EXPECT_NE(screen.shown("WallsScreen"), nullptr);  // the shell stays under the arriving page
    clock.advance(150ms);
    EXPECT_TRUE(login->isSettled());
    flushDeletes();
    // The shell is not needed once the login page has arrived, so its pages are no longer shown.
    EXPECT_EQ(screen.shown("WallsScreen"), nullptr);
}

TEST_F(TransitionTest, aFriendPageGrowsOverADimmedBarrierAndTheTabStaysVisibleBehindIt)
{
    Screen screen(appConfig("/walls"));
    auto friendPage = screen.router.push("/friend/tok");
    PageHost* host = screen.topHost();
    // The first frame: the page starts at 94 % of its size and grows to full size within the 300
    // ms below.
    EXPECT_NEAR(host->frame().scale, 0.94, 1e-9);
    clock.advance(300ms);
    EXPECT_TRUE(host->isSettled());
    EXPECT_EQ(host->frame().scale, 1.0);
    EXPECT_EQ(host->transition().barrier, QColor::fromRgba(0x8A000000));
    EXPECT_EQ(host->frame().barrierOpacity, 1.0);
    // Unlike an opaque page, this one leaves the page below visible even after its transition has
    // finished.
    EXPECT_NE(screen.shown("WallsScreen"), nullptr);
    EXPECT_NE(screen.shown("FriendJoinScreen"), nullptr);

    // The barrier does not close the page.
    QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(3, 3));
    // A page with a barrier is still a page: only dismissible dialogs and sheets close on a click
    // outside.
    EXPECT_EQ(screen.router.location(), "/friend/tok");
}

TEST_F(TransitionTest, aNoteWithoutActionLeavesAfterItsDurationAndOneWithAnActionStays)
{
    // Removes the fades only. The time a note stays up is not scaled and still runs on the manual
    // clock, as the checks at 3999 ms and 4000 ms show.
    vrex::motion::ScopedDurationScale instant(0);
    Screen screen;
    Note saved;
    saved.message = "Saved";
    auto closed = showNote(saved);
    NoteView* view = screen.view.noteView();
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(qobject_cast<QLabel*>(view->contentWidget())->text(), "Saved");
    EXPECT_EQ(view->geometry().left(), 16);
    // The note keeps 14 pixels from the lower edge, and one more is subtracted because
    // QRect::bottom() is the last row inside: 585.
    EXPECT_EQ(view->geometry().bottom(), 600 - 14 - 1);
    clock.advance(3999ms);
    EXPECT_TRUE(view->isVisible());
    clock.advance(1ms);
    EXPECT_EQ(awaitTask(std::move(closed)), NoteClosedReason::Timeout);
    EXPECT_FALSE(view->isVisible());

    int undone = 0;
    Note removed;
    removed.message = "Removed";
    removed.action = NoteAction{"Undo", [&] { ++undone; }};
    auto undo = showNote(removed);
    // Far beyond the 4 seconds after which a plain note leaves.
    clock.advance(60s);
    ASSERT_TRUE(view->isVisible());
    QTest::mouseClick(view->actionButton(), Qt::LeftButton);
    // The click does both: it runs the action and closes the note, with a reason that tells it
    // from a timeout.
    EXPECT_EQ(awaitTask(std::move(undo)), NoteClosedReason::Action);
    EXPECT_EQ(undone, 1);
}

TEST_F(TransitionTest, notesWaitTheirTurnAndHidingTheCurrentOneShowsTheNext)
{
    vrex::motion::ScopedDurationScale instant(0);
    Screen screen;
    Note first;
    first.message = "first";
    first.showCloseIcon = true;
    Note second;
    second.message = "second";
    auto a = showNote(first);
    auto b = showNote(second);
    NoteMessenger& notes = screen.router.notes();
    EXPECT_EQ(notes.current()->message, "first");
    // Counts the notes in the queue without the one on screen.
    EXPECT_EQ(notes.waiting(), 1);

    hideCurrentNote();
    EXPECT_EQ(awaitTask(std::move(a)), NoteClosedReason::Hide);
    EXPECT_EQ(notes.current()->message, "second");
    // The second note's duration counts from when it shows.
    clock.advance(4s);
    // Had the time of the second note run from showNote(), nothing here would differ, since the
    // clock stands still while it waits; what counts is that it lasts the full 4 seconds after it
    // appears.
    EXPECT_EQ(awaitTask(std::move(b)), NoteClosedReason::Timeout);

    // The queue is empty again, so this note shows at once and its close button can be clicked.
    auto c = showNote(first);
    QTest::mouseClick(screen.view.noteView()->closeButton(), Qt::LeftButton);
    EXPECT_EQ(awaitTask(std::move(c)), NoteClosedReason::Dismiss);
}

// With the fades running: a note that replaces one still on screen (or still fading) shows all of
// itself, is measured with its parts, and stays until it is used.
TEST_F(TransitionTest, aNoteThatReplacesAShownOneShowsItsTextActionAndCloseAndStays)
{
    Screen screen;
    NoteView* view = screen.view.noteView();
    // The counter belongs to the caller, so each note's action can be told apart by the number it
    // changes.
    const auto offer = [](const QString& message, int* used) {
        Note note;
        note.message = message;
        note.action = NoteAction{"Undo", [used] { ++*used; }};
        note.showCloseIcon = true;
        return note;
    };
    const auto fullyShown = [&](const QString& message) {
        // Lets pending layout work finish before anything is measured.
        QCoreApplication::processEvents();
        auto* label = qobject_cast<QLabel*>(view->contentWidget());
        EXPECT_NE(label, nullptr);
        // EXPECT_NE does not stop the function, so a missing label must be caught here before it
        // is used.
        if (!label || !view->isVisible()) return false;
        const QRect inside = view->rect();
        // A text that wraps needs a height that depends on the width it gets, so the plain size
        // hint is only used when the view does not wrap.
        const int wanted = view->hasHeightForWidth() ? view->heightForWidth(view->width()) : view->sizeHint().height();
        bool whole = label->text() == message && view->height() >= wanted;
        for (QWidget* part : {static_cast<QWidget*>(label), static_cast<QWidget*>(view->actionButton()),
                              static_cast<QWidget*>(view->closeButton())}) {
            // Each part must exist, be visible, lie inside the note and not be squeezed below its
            // smallest useful height. The null check comes before the first use of the part.
            whole = whole && part && part->isVisible() && inside.contains(part->geometry()) &&
                    part->height() >= part->minimumSizeHint().height();
        }
        return whole;
    };

    // Replaced once shown in full, and replaced half-way through its fade-in.
    for (const std::chrono::milliseconds shownFor : {300ms, 100ms}) {
        int firstUsed = 0;
        int secondUsed = 0;
        auto first = showNote(offer("first", &firstUsed));
        clock.advance(shownFor);
        ASSERT_TRUE(fullyShown("first"));
        // Hiding the first note empties the place, so the second one shows at once instead of
        // waiting.
        hideCurrentNote();
        auto second = showNote(offer("second", &secondUsed));
        clock.advance(100ms);  // the old one fades out while the new one fades in
        EXPECT_TRUE(fullyShown("second"));
        clock.advance(60s);
        ASSERT_TRUE(fullyShown("second"));
        EXPECT_EQ(view->geometry().bottom(), 600 - 14 - 1);

        QTest::mouseClick(view->actionButton(), Qt::LeftButton);
        EXPECT_EQ(awaitTask(std::move(second)), NoteClosedReason::Action);
        EXPECT_EQ(awaitTask(std::move(first)), NoteClosedReason::Hide);
        EXPECT_EQ(secondUsed, 1);
        // The click must run the new note's action; a button still tied to the old note would
        // count here.
        EXPECT_EQ(firstUsed, 0);
        // It fades out and leaves nothing behind.
        clock.advance(300ms);
        EXPECT_FALSE(view->isVisible());
    }

    // A note that waited its turn shows in full when the one before it runs out.
    int unused = 0;
    Note saved;
    saved.message = "saved";
    auto timed = showNote(saved);
    auto waiting = showNote(offer("waited", &unused));
    // Runs out the time of the first note, after which the waiting one takes its place; the 300 ms
    // below let the fades finish.
    clock.advance(4s);
    EXPECT_EQ(awaitTask(std::move(timed)), NoteClosedReason::Timeout);
    clock.advance(300ms);
    EXPECT_TRUE(fullyShown("waited"));
    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    EXPECT_EQ(awaitTask(std::move(waiting)), NoteClosedReason::Dismiss);
}

TEST_F(TransitionTest, withoutARouterDialogsAndNotesEndAtOnce)
{
    // No router exists in this test, so the calls must end by themselves: the dialog with no
    // value, the note with the reason Remove. A caller awaiting either one is not left waiting.
    EXPECT_EQ(awaitTask(showDialog<bool>(yesNoDialog)), std::nullopt);
    EXPECT_EQ(awaitTask(showNote(Note{})), NoteClosedReason::Remove);
}

TEST_F(RouterViewTest, aPageWhoseBuilderThrowsIsReplacedByTheInstalledFailedView)
{
    RouterConfig config;
    Route broken;
    broken.path = QStringLiteral("/broken");
    // The return type is written out because a lambda that only throws would otherwise return void
    // and not fit the builder.
    broken.builder = [](const RouteState&) -> QWidget* { throw std::runtime_error("no data"); };
    config.routes = {broken};
    config.initialLocation = QStringLiteral("/broken");
    // Here screen is still the helper function; the variables of the same name further down hide
    // it.
    config.errorBuilder = screen(QStringLiteral("RouteErrorScreen"));

    QString reportedLocation;
    // Installed globally, not per router, and it refers to a local variable, so it has to be taken
    // out again before the test ends.
    setFailedViewBuilder([&](std::exception_ptr, const QString& location) -> QWidget* {
        reportedLocation = location;
        auto* replacement = new QLabel(QStringLiteral("friendly"));
        replacement->setObjectName(QStringLiteral("failedView"));
        return replacement;
    });
    {
        // The inner scope ends this router and its view before the builder is removed and a second
        // screen is made.
        Screen screen(config);
        EXPECT_NE(findNamed<QLabel>(screen.view, QStringLiteral("failedView")), nullptr);
        EXPECT_EQ(reportedLocation, QStringLiteral("/broken"));
    }
    setFailedViewBuilder({});
    // Without one, the app's error page says why.
    Screen screen(config);
    ScreenPage* error = screen.shown("RouteErrorScreen");
    ASSERT_NE(error, nullptr);
    // The message of the exception must reach the error page's state, so the reason is not lost.
    EXPECT_TRUE(error->state().error.contains("no data"));
}
