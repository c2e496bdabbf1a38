// The generator screen on the embedded backend: the frame's states (loading, gone, unfinished,
// browsing), proposals from the real generator on the sample wall, the panel, the report strip for
// administrators, the failure card, paging by the next button, and back leaving full screen and the
// pad before the screen. Pictures of each in light and dark.

#include "core/widgets/ClimberLoader.h"
#include "core/widgets/FrostedAppBar.h"
#include "core/widgets/photo_look/PhotoLookButton.h"
#include "features/generator/presentation/widgets/GeneratorSaveButton.h"

#include <QLineEdit>
#include "core/widgets/GradientButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/IconView.h"
#include "core/widgets/SoftButton.h"
#include "features/generator/presentation/DrawPad.h"
#include "features/generator/presentation/RoutePhoto.h"
#include "features/generator/presentation/options/GeneratorOptionsScreen.h"
#include "features/generator/presentation/screen/GeneratorMessage.h"
#include "features/generator/presentation/screen/GeneratorNotReady.h"
#include "features/generator/presentation/screen/GeneratorNotesLine.h"
#include "features/generator/presentation/screen/GeneratorPanel.h"
#include "features/generator/presentation/screen/GeneratorReportStrip.h"
#include "features/generator/presentation/widgets/EntryNameView.h"
#include "features/generator/presentation/widgets/FailureCard.h"
#include "features/generator/presentation/widgets/GeneratorFullScreenView.h"
#include "features/generator/presentation/widgets/GradeBadge.h"
#include "features/generator/presentation/widgets/RoutePage.h"
#include "features/generator/presentation/widgets/RoutePager.h"
#include "features/generator/presentation/widgets/SwipeHint.h"
#include "tests/app/features/generator/presentation/screen/GeneratorScreenFixture.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/generator/domain/RouteShape.h"
#include "features/generator/presentation/options/GeneratorOptionsScreenRules.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

namespace vrex::testing {
namespace {

using Body = GeneratorScreen::Body;

// Between the bar's last two actions and from the last to the edge: the half of the pencil's 48 px
// button it leaves beside its 22 px icon, and the bar's spacing or margin of 4.
constexpr int kLookButtonEdgeRoom = 17;

// Runs each TEST_P of this suite twice, with the parameter as the dark flag: false is light, true
// is dark. The pictures taken in these tests carry modeName() in their names, so the two runs do
// not write over each other.
class GeneratorScreenModesTest : public GeneratorScreenTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so whatever that builds already sees the chosen mode.
        dark = GetParam();
        GeneratorScreenTest::SetUp();
    }
};

TEST_P(GeneratorScreenModesTest, ProposalsAreMadeAheadWhileTheFirstIsShownGenerating)
{
    // The gate closes before the screen opens, so the proposals' runs stay on their workers and
    // the generating state can be examined at leisure. TearDown opens the gate as well, so a
    // failed assertion in between does not leave the thread pool waiting for held runs.
    generator.hold();
    openGenerator(ready);
    GeneratorScreen* screen = generatorScreen();
    ASSERT_NE(screen, nullptr);
    // Waits for the entries to be listed, not for waitPublished(), which cannot come true while
    // the gate is closed and every entry is still generating.
    ASSERT_TRUE(waitFor([&] { return controller() && controller()->entries().size() == 3; }));
    EXPECT_EQ(screen->body(), Body::browsing);
    EXPECT_EQ(screen->title()->text(), "Cave");
    EXPECT_TRUE(screen->editButton()->isVisible()) << "the author may edit";
    EXPECT_TRUE(screen->photoLookButton()->isVisible());
    // The look button, the pencil and the bar's edge keep the same room between them.
    const QWidget* bar = screen->photoLookButton()->parentWidget();
    // QRect::right() is the last column inside the rectangle, hence the extra 1 below: a button
    // ending at column 99 and an icon starting at 117 have 117 - 99 - 1 = 17 free columns between
    // them.
    const QRect look = placeOf(screen->photoLookButton(), bar);
    // The icon is measured, not its button: the button's 48 px reach 13 px past the 22 px icon on
    // each side, and those 13 plus the bar's 4 make the 17.
    const QRect pencil = placeOf(screen->editButton()->findChild<IconView*>(), bar);
    EXPECT_EQ(pencil.left() - look.right() - 1, kLookButtonEdgeRoom);
    EXPECT_EQ(bar->width() - pencil.right() - 1, kLookButtonEdgeRoom);
    RoutePage* first = screen->browser()->routePage(0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->loader() && first->loader()->isVisible());
    EXPECT_EQ(first->photoView(), PhotoView::dim50);
    EXPECT_TRUE(screen->browser()->swipeHint()->isVisible());
    // The runs are held, so the workers are not waited for: only the photo's decode.
    ASSERT_TRUE(waitFor([&] { return first->photo() && first->photo()->phase() != RoutePhoto::Phase::loading; }));
    // Its frame is drawn on a worker: black until it arrives.
    waitFor([&] {
        // Samples one point a quarter across and halfway down, so a 400 by 600 frame is read at
        // (100, 300). The result of this wait is not asserted; it only gives the frame time to
        // arrive for the picture.
        const QImage frame = first->photo()->grab().toImage();
        return !nearColour(frame.pixel(frame.width() / 4, frame.height() / 2), Qt::black, 12);
    });
    // Taken without drainEventsAndWorkers(), unlike the later pictures, because the held runs
    // still occupy their workers here.
    takePicture(*scope, QStringLiteral("generator-generating-%1").arg(modeName()));

    // Releases the held runs; from here on waitPublished() can succeed.
    generator.open();
    ASSERT_TRUE(waitPublished());
    settle();
    const GeneratorEntryPtr shown = controller()->current();
    ASSERT_TRUE(shown->usable()) << "the real generator builds a route on the sample wall";
    GeneratorPanel* panel = screen->browser()->panel();
    EXPECT_EQ(panel->gradeBadge()->grade(), shown->grade);
    EXPECT_FALSE(panel->reportStrip()->isVisible()) << "the report is for administrators";
    EXPECT_TRUE(panel->saveButton()->isVisible());
    // Accepts a page that dropped its loader as well as one that only hid it.
    EXPECT_FALSE(first->loader() && first->loader()->isVisible());
    EXPECT_EQ(first->photoView(), PhotoView::route);
    // Lets work still on the workers, such as a newly drawn photo frame, reach the widgets before
    // the picture is taken.
    drainEventsAndWorkers();
    takePicture(*scope, QStringLiteral("generator-route-%1").arg(modeName()));
}

TEST_P(GeneratorScreenModesTest, AdministratorsSeeTheReportStripAndCanFoldIt)
{
    // Must come before openGenerator(), which reads the flag when it builds the provider override
    // for the container.
    insights = true;
    openGenerator(ready);
    ASSERT_TRUE(waitPublished());
    settle();
    GeneratorPanel* panel = generatorScreen()->browser()->panel();
    ASSERT_TRUE(panel->reportStrip()->isVisible());
    EXPECT_EQ(panel->reportStrip()->shownText(), controller()->current()->report.join('\n'));
    // The catalogue's words of the report are in the app's language, not the tuning's Slovak.
    const GeneratorEntryPtr shown = controller()->current();
    // Guards the read of report[6] below, which needs at least seven lines.
    ASSERT_GE(shown->report.size(), 7);
    // The expected label comes from the catalogue found for the screen itself, so the comparison
    // follows the language the strip is shown in.
    const QString shape = generatorOptionsRules::shapeLabel(*catalogueOrFallback(generatorScreen()), shown->options.shape);
    EXPECT_TRUE(shown->report[6].startsWith(QStringLiteral("Tvar: ") + shape + QStringLiteral(" · "))) << shown->report[6].toStdString();
    // Keeps the check above meaningful: if the catalogue's label equalled routeShapeName(), a
    // report with the untranslated name would pass too.
    EXPECT_NE(shape, routeShapeName(shown->options.shape));
    drainEventsAndWorkers();
    takePicture(*scope, QStringLiteral("generator-insights-%1").arg(modeName()));

    // Folding goes through the controller: the eye button clears showReport(), and the strip
    // answers by emptying its text and shrinking to its collapsed height. The picture is taken
    // before this, while the report is still open.
    click(panel->reportStrip()->eyeButton());
    EXPECT_FALSE(controller()->showReport());
    EXPECT_TRUE(panel->reportStrip()->shownText().isEmpty());
    EXPECT_EQ(panel->reportStrip()->height(), generatorReportStripMetrics::collapsedHeight);
}

TEST_P(GeneratorScreenModesTest, AWallWithTooFewHoldsShowsTheFailureCard)
{
    // Takes the place of the real generator that SetUp installed, and has to be in place before
    // the screen opens, since opening it starts the runs.
    generator.answerWith([](const GeneratorOptions& options, std::int64_t seed) {
        return GeneratedRoute::failed(GenFailure::fewHolds, seed, options);
    });
    openGenerator(ready);
    // A failed proposal counts as published too: waitPublished() only asks that no entry is still
    // generating.
    ASSERT_TRUE(waitPublished());
    settle();
    RoutePage* first = generatorScreen()->browser()->routePage(0);
    ASSERT_NE(first->failureCard(), nullptr);
    EXPECT_TRUE(first->failureCard()->isVisible());
    // The photo keeps the dimmed look it has during generation, with no route to show on it.
    EXPECT_EQ(first->photoView(), PhotoView::dim50);
    // Three proposals at one run each give 3; a single retry per proposal with another seed would
    // already give 6.
    EXPECT_EQ(generator.count(), 3) << "one run each: no seed helps";
    drainEventsAndWorkers();
    takePicture(*scope, QStringLiteral("generator-failure-%1").arg(modeName()));
}

TEST_P(GeneratorScreenModesTest, AnUnfinishedTemplateSaysWhatIsMissing)
{
    openGenerator(unfinished);
    GeneratorScreen* screen = generatorScreen();
    ASSERT_TRUE(waitFor([&] { return screen->body() == Body::notReady; }));
    EXPECT_EQ(screen->notReady()->title(), "The template is not finished yet");
    // Only the opening words are compared, so the test does not depend on which parts the seeded
    // template lacks.
    EXPECT_TRUE(screen->notReady()->missingText().startsWith("Missing: "));
    EXPECT_TRUE(screen->notReady()->finishButton()->isVisible());
    // The finish button and the author's line take turns: alice, signed in by SetUp, gets the
    // button, while another reader gets the line instead.
    EXPECT_FALSE(screen->notReady()->authorText()->isVisible());
    EXPECT_FALSE(screen->photoLookButton()->isVisible());
    // An unfinished template must not start any run, not even one whose result is thrown away.
    EXPECT_EQ(generator.count(), 0);
    drainEventsAndWorkers();
    takePicture(*scope, QStringLiteral("generator-not-ready-%1").arg(modeName()));
}

// Registers the whole suite under the names light and dark. GoogleTest expands it when the tests
// are initialised, so TEST_P cases written further down are included as well.
INSTANTIATE_TEST_SUITE_P(LightAndDark, GeneratorScreenModesTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "dark" : "light"; });

TEST_F(GeneratorScreenTest, SomeoneElseReadsWhoIsPreparingAnUnfinishedTemplate)
{
    // SetUp signed in alice, the template's author. Switching before openGenerator() means the
    // screen is first built for someone else.
    as(bob);
    openGenerator(unfinished);
    GeneratorScreen* screen = generatorScreen();
    ASSERT_TRUE(waitFor([&] { return screen->body() == Body::notReady; }));
    EXPECT_FALSE(screen->notReady()->finishButton()->isVisible());
    EXPECT_EQ(screen->notReady()->authorText()->text(), "Alice is preparing the template.");
    EXPECT_FALSE(screen->editButton()->isVisible());
}

TEST_P(GeneratorScreenModesTest, WithoutThePencilThePhotoLookButtonKeepsItsRoomFromTheEdge)
{
    as(bob);
    openGenerator(ready);
    ASSERT_TRUE(waitPublished());
    GeneratorScreen* screen = generatorScreen();
    settle();
    EXPECT_FALSE(screen->editButton()->isVisible());
    ASSERT_TRUE(screen->photoLookButton()->isVisible());
    const QWidget* bar = screen->photoLookButton()->parentWidget();
    // Without the pencil the look button itself is measured up to the edge, not an icon inside it:
    // in a bar 900 px wide its last column must be 882, as 900 - 882 - 1 = 17.
    EXPECT_EQ(bar->width() - placeOf(screen->photoLookButton(), bar).right() - 1, kLookButtonEdgeRoom);
    drainEventsAndWorkers();
    takePicture(*scope, QStringLiteral("generator-route-viewer-%1").arg(modeName()));
}

TEST_F(GeneratorScreenTest, ThePanelsButtonsFollowALanguageChange)
{
    // As the app finds the catalogue: the language around the widget.
    setCatalogueLookup([](const QWidget* widget) { return l10nOf(widget); });
    openGenerator(ready);
    ASSERT_TRUE(waitPublished());
    GeneratorPanel* panel = generatorScreen()->browser()->panel();
    EXPECT_EQ(panel->saveButton()->label(), "Save");
    const auto ukrainian = l10n::lookupAppLocalizations(l10n::Locale(u"uk"));
    // Provides another language at the screen, above the panel, with the screen already built; the
    // labels must change on the existing buttons.
    localizationScope.provide(generatorScreen(), Localization::of(l10n::Locale(u"uk")));
    settle();
    EXPECT_EQ(panel->settingsButton()->label(), ukrainian->genSettings());
    EXPECT_EQ(panel->saveButton()->label(), ukrainian->save());
    // Without this difference a save button stuck on the English label would pass the check above.
    EXPECT_NE(ukrainian->save(), "Save");
    // Taken back while the screen still exists, since the screen is the key the language was
    // provided under.
    localizationScope.remove(generatorScreen());
    settle();
}

TEST_F(GeneratorScreenTest, AMissingTemplateSaysItIsGone)
{
    // An id the fixture does not seed, so the lookup ends without a template.
    openGenerator(QStringLiteral("tNowhere"));
    GeneratorScreen* screen = generatorScreen();
    ASSERT_TRUE(waitFor([&] { return screen->body() == Body::gone; }));
    EXPECT_EQ(screen->message()->text(), "This template no longer exists.");
    // With no template there is no name to show, so the title falls back to the general one
    // instead of a name such as "Cave".
    EXPECT_EQ(screen->title()->text(), "Route generator");
    drainEventsAndWorkers();
    takePicture(*scope, QStringLiteral("generator-gone-light"));
}

TEST_F(GeneratorScreenTest, TheNextButtonMovesOnAndProposesOneMore)
{
    openGenerator(ready);
    ASSERT_TRUE(waitPublished());
    GeneratorScreen* screen = generatorScreen();
    // A copy of the list from before the move, compared further down to show that the first three
    // entries stay the same objects in the same order.
    const QList<GeneratorEntryPtr> before = controller()->entries();
    click(screen->browser()->panel()->nextButton());
    ASSERT_TRUE(waitFor([&] { return controller()->index() == 1; }));
    EXPECT_EQ(screen->browser()->pager()->currentPage(), 1);
    EXPECT_EQ(controller()->pageMoves(), 0);
    // Two proposals are kept ahead of the shown one: three entries at index 0, four at index 1.
    EXPECT_EQ(controller()->entries().size(), 4);
    EXPECT_EQ(controller()->entries().mid(0, 3), before);
    EXPECT_FALSE(screen->browser()->swipeHint()->isVisible()) << "gone once another page was shown";
    EXPECT_EQ(screen->browser()->panel()->entry(), before[1]);
    // The new proposal's first run waits one idle check for the page move.
    clock.advance(GeneratorScreenController::kIdleStep);
    // Needs the fourth entry finished as well; it would stay generating if the test's clock had
    // not been moved past the idle step.
    ASSERT_TRUE(waitPublished());
}

TEST_F(GeneratorScreenTest, TheArrowKeysPageFromTheFirstSightAndTabGoesBarPagesPanel)
{
    openGenerator(ready);
    ASSERT_TRUE(waitPublished());
    GeneratorScreen* screen = generatorScreen();
    RoutePager* pager = screen->browser()->pager();
    // Nothing clicked or dragged yet: the pages have the keyboard.
    ASSERT_EQ(QApplication::focusWidget(), pager);
    // The key goes to whatever widget has the focus rather than straight to the pager, so the
    // focus itself is under test.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    ASSERT_TRUE(waitFor([&] { return controller()->index() == 1; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
    ASSERT_TRUE(waitFor([&] { return controller()->index() == 0; }));

    // Full screen keeps the keyboard on its pages, and hands it back when it closes.
    controller()->openFullscreen();
    settle();
    // Full screen has a pager of its own, while both follow the same controller index.
    EXPECT_EQ(QApplication::focusWidget(), screen->browser()->fullscreenPager());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    ASSERT_TRUE(waitFor([&] { return controller()->index() == 1; }));
    controller()->closeFullscreen();
    settle();
    // The focus returns to the ordinary pager even though the page changed from 0 to 1 in full
    // screen.
    EXPECT_EQ(QApplication::focusWidget(), pager);

    // Tab: the app bar, then the pages, then the panel.
    screen->backButton()->setFocus(Qt::TabFocusReason);
    QStringList stops;
    // The limit of 12 steps ends the walk if Tab never reaches the pages; the check after the loop
    // then fails and lists the stops that were visited.
    for (int i = 0; i < 12 && QApplication::focusWidget() != pager; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        ASSERT_NE(now, nullptr);
        // The screen must not take the focus itself, which would be a stop with nothing to
        // operate.
        EXPECT_NE(now, screen);
        EXPECT_TRUE(now == pager || screen->appBar()->isAncestorOf(now)) << "before the pages: " << now->objectName().toStdString();
        stops << now->objectName();
    }
    EXPECT_EQ(QApplication::focusWidget(), pager) << stops.join(", ").toStdString();
    // One Tab from the pages has to land inside the panel, with no stop in between.
    QTest::keyClick(pager, Qt::Key_Tab);
    EXPECT_TRUE(screen->browser()->panel()->isAncestorOf(QApplication::focusWidget()))
        << QApplication::focusWidget()->objectName().toStdString();
}

TEST_F(GeneratorScreenTest, BackLeavesFullScreenThenThePadThenTheScreen)
{
    openGenerator(ready);
    ASSERT_TRUE(waitPublished());
    GeneratorScreen* screen = generatorScreen();
    // Moves to page 1 first, so that keeping the page can be told apart from falling back to page
    // 0 when full screen or the pad closes.
    click(screen->browser()->panel()->nextButton());
    ASSERT_TRUE(waitFor([&] { return controller()->index() == 1; }));

    controller()->openFullscreen();
    settle();
    ASSERT_NE(screen->browser()->fullscreenView(), nullptr);
    EXPECT_TRUE(screen->browser()->fullscreenView()->isVisible());
    EXPECT_FALSE(screen->appBar()->isVisible());
    EXPECT_EQ(screen->browser()->fullscreenPager()->currentPage(), 1);
    drainEventsAndWorkers();
    takePicture(*scope, QStringLiteral("generator-fullscreen-light"));
    // goBack() returns true when something was there to leave. Here it closes full screen only:
    // the app bar returns and the page stays.
    EXPECT_TRUE(window->escape().goBack());
    settle();
    EXPECT_FALSE(controller()->fullscreen());
    EXPECT_TRUE(screen->appBar()->isVisible());
    EXPECT_EQ(screen->browser()->pager()->currentPage(), 1);

    controller()->startDrawing();
    settle();
    EXPECT_EQ(screen->body(), Body::drawing);
    ASSERT_NE(screen->drawPad(), nullptr);
    EXPECT_TRUE(screen->drawPad()->isVisible());
    drainEventsAndWorkers();
    takePicture(*scope, QStringLiteral("generator-pad-light"));
    // The second step back closes the pad and returns to browsing, still on page 1.
    EXPECT_TRUE(window->escape().goBack());
    settle();
    EXPECT_FALSE(controller()->drawing());
    EXPECT_EQ(screen->body(), Body::browsing);
    EXPECT_EQ(controller()->index(), 1);
    EXPECT_EQ(screen->browser()->pager()->currentPage(), 1);

    // Nothing below it: the back button goes to the library.
    EXPECT_FALSE(window->escape().goBack());
    click(screen->backButton());
    // Delivers pending deleteLater() requests now, so the search on the next line no longer finds
    // a screen that is only waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(generatorScreen(), nullptr);
    EXPECT_EQ(window->router().location(), "/walls/w1/generator");
}

TEST_F(GeneratorScreenTest, ARenamedRouteKeepsItsNameWhenThePageChanges)
{
    openGenerator(ready);
    ASSERT_TRUE(waitPublished());
    GeneratorScreen* screen = generatorScreen();
    GeneratorPanel* panel = screen->browser()->panel();
    // Held before the page changes, because afterwards current() is a different entry.
    const GeneratorEntryPtr first = controller()->current();
    controller()->setEditingName(true);
    settle();
    ASSERT_TRUE(panel->nameView()->editing());
    // Spaces at both ends and a run of three inside: the stored name drops the outer ones and
    // keeps a single space between the words.
    panel->nameView()->field()->setText(QStringLiteral("  Early   bird "));
    // Nothing confirms the name first; moving to the next page must itself store it on the entry
    // being left and end the editing.
    click(panel->nextButton());
    ASSERT_TRUE(waitFor([&] { return controller()->index() == 1; }));
    EXPECT_EQ(first->name, "Early bird");
    EXPECT_FALSE(controller()->editingName());
    EXPECT_FALSE(panel->nameView()->editing());
}

}  // namespace
}  // namespace vrex::testing

namespace vrex::testing {
namespace {

TEST_F(GeneratorScreenTest, TheEditButtonAsksFirstThenOpensTheEditor)
{
    openGenerator(ready);
    ASSERT_TRUE(waitPublished());
    GeneratorScreen* screen = generatorScreen();
    click(screen->editButton());
    EXPECT_EQ(dialogTitle(), "Edit the template?");
    pressDialogButton("cancel");
    // Cancelling leaves the location untouched.
    EXPECT_EQ(window->router().location(), "/walls/w1/generator/" + ready);

    click(screen->editButton());
    pressDialogButton("confirm");
    settle();
    EXPECT_EQ(window->router().location(), "/walls/w1/generator/" + ready + "/edit");
    // Exactly one page was opened, so the cancelled dialog opened nothing and the confirmed one
    // did not open the editor twice.
    EXPECT_EQ(opened, (std::vector<QString>{"/walls/w1/generator/" + ready + "/edit"}));
}

TEST_F(GeneratorScreenTest, TheOptionsPageAnsweringDrawOpensThePad)
{
    openGenerator(ready);
    ASSERT_TRUE(waitPublished());
    GeneratorScreen* screen = generatorScreen();
    click(screen->browser()->panel()->settingsButton());
    QWidget* modal = topModal();
    ASSERT_NE(modal, nullptr);
    auto* options = qobject_cast<GeneratorOptionsScreen*>(modal);
    // The modal may be the options page itself or a widget around it. findChild() searches
    // descendants only, so the cast above has to cover the first case.
    if (!options) options = modal->findChild<GeneratorOptionsScreen*>();
    ASSERT_NE(options, nullptr);
    // Closes the page with the draw result directly, standing in for the user's choice there; the
    // side that opened the page receives it and starts the drawing.
    router::Navigator::of(options).pop(kGeneratorOptionsDrawResult);
    settle();
    EXPECT_TRUE(controller()->drawing());
    EXPECT_EQ(screen->body(), Body::drawing);
    ASSERT_NE(screen->drawPad(), nullptr);
}

}  // namespace
}  // namespace vrex::testing
