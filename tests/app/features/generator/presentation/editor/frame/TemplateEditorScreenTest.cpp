// The template editor's page through its widgets in a routed window on the embedded backend: the
// loader and the load failure, a new template named and placed on the plan, the read-only banner
// and disabled field for another climber, the step bar's labels and checks, the indicator's retry
// note, the keys only while the page is on top, "Generate routes" replacing the page for a new
// template and going back for an existing one, the flush on leaving; pictures in light and dark.
#include "tests/app/features/generator/presentation/editor/frame/EditorScreenFixture.h"

#include "core/routes/widgets/RouteMapPositionImage.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/FormTextField.h"
#include "core/widgets/StyledText.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"

#include <QLineEdit>
#include <QScrollBar>

#include <stdexcept>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

// Runs two sessions in one test. With nobody signed in, the editor stays on its loader under the
// title for a new template, although the path names an existing one. After the window is closed, a
// signed-in user meets a template stream that fails, which leads to the failure page, and its back
// button must still reach the library below.
TEST_F(EditorScreenTest, theLoaderWaitsForAUserAndAFailedTemplateSaysSo)
{
    as(std::nullopt);
    openEditor(QStringLiteral("/walls/w1/generator/") + ready + QStringLiteral("/edit"));
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(editor()->body()->currentWidget(), editor()->loaderPage());
    EXPECT_NE(editor()->loaderPage()->findChild<ClimberLoader*>(), nullptr);
    EXPECT_EQ(editor()->titleText()->text(), "New template");
    closeWindow();

    // openEditor hands over the collected overrides only when it has to make a container and then
    // empties the list. The failing stream therefore has to be pushed after the first window is
    // closed and before the next openEditor, and it does not carry over into a later session.
    extraOverrides.push_back(wallTemplateProvider.overrideWith([](providers::Ref&, const QString&) {
        return Stream<std::optional<WallTemplate>>::error(std::make_exception_ptr(std::runtime_error("offline")));
    }));
    as(alice);
    openEditor(QStringLiteral("/walls/w1/generator/") + ready + QStringLiteral("/edit"));
    ASSERT_TRUE(runUntil([&] {
        settle();
        return editor() && editor()->body()->currentWidget() == editor()->failedPage();
    }));
    EXPECT_EQ(named<StyledText>(QStringLiteral("templateEditorLoadFailedText"))->text(),
              "The template could not be loaded. Check your connection.");
    // The way back still works.
    click(editor()->backButton());
    EXPECT_EQ(topPage(), "library");
}

// Walks the first steps in the order the editor demands: a name, then a place on the plan, then
// the photo. The hint under the form moves on after each one, and a tap on a later chip leaves the
// step where it is and shows a note naming what is still lacking.
TEST_F(EditorScreenTest, aNewTemplateIsNamedPlacedOnThePlanAndSavedAfterThePause)
{
    openEditor(QStringLiteral("/walls/w1/generator/new"));
    ASSERT_TRUE(waitLoaded());
    TemplateEditorScreen* page = editor();
    EXPECT_FALSE(page->banner()->isVisible());
    EXPECT_EQ(state()->step(), TemplateStep::info);
    EXPECT_EQ(page->titleText()->text(), "New template");
    EXPECT_FALSE(page->saveIndicator()->isVisible());
    EXPECT_TRUE(page->infoNav()->isVisible());
    EXPECT_FALSE(page->stepSheet()->isVisible());
    EXPECT_EQ(page->infoNav()->hint()->text(), "Enter a name.");

    QLineEdit* field = page->infoStep()->nameField()->lineEdit();
    ASSERT_TRUE(field->isEnabled());
    EXPECT_EQ(field->maxLength(), 60);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("north  cave "));
    settle();
    // The typed text and the template's name differ on purpose. The field keeps the double space
    // and the trailing one, while the title shows the tidied name: "north  cave " becomes "North
    // cave". Writing the tidied name back into the field would disturb someone who is still
    // typing.
    EXPECT_EQ(field->text(), "north  cave ") << "the field keeps what was typed";
    EXPECT_EQ(page->titleText()->text(), "North cave");
    EXPECT_EQ(page->saveIndicator()->text(), "Saving…");
    EXPECT_EQ(page->infoNav()->hint()->text(), "Tap on the map where it is.");
    EXPECT_FALSE(page->infoNav()->photoButton()->hasOnTap());

    // Refused: the plan has no place yet.
    click(page->stepBar()->chip(TemplateStep::photo));
    EXPECT_EQ(state()->step(), TemplateStep::info);
    EXPECT_EQ(noteText(), "First tap on the map where this part of the wall is.");

    auto* map = named<RouteMapPositionImage>(QStringLiteral("templateMapImage"));
    ASSERT_NE(map, nullptr);
    // The plan arrives asynchronously, and a click can be turned into a place on it only once its
    // proportions are known. The made plan is 600 × 300, hence the ratio of 2.0 expected below.
    ASSERT_TRUE(runUntil([&] {
        settle();
        return map->aspectRatio().has_value();
    }));
    EXPECT_NEAR(*map->aspectRatio(), 2.0, 0.01);
    // The place is stored as fractions of the plan and not as pixels: a quarter of the width and
    // half of the height give about 0.25 and 0.5. The tolerance absorbs the integer division and
    // the rounding to whole pixels.
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(map->width() / 4, map->height() / 2));
    settle();
    ASSERT_TRUE(state()->wallTemplate()->mapX());
    EXPECT_NEAR(*state()->wallTemplate()->mapX(), 0.25, 0.02);
    EXPECT_NEAR(*state()->wallTemplate()->mapY(), 0.5, 0.02);
    EXPECT_EQ(page->infoNav()->hint()->text(), "Done – continue with the photo.");

    // Moves the manual clock past the pause that follows the last change, which lets the delayed
    // save run. The test on leaving early shows that 500 ms is still too short for it, so a longer
    // pause in the state needs both numbers looked at again.
    advance(1200ms);
    const QString id = state()->templateId();
    ASSERT_TRUE(stored(QStringLiteral("wallTemplates/") + id));
    EXPECT_EQ(page->saveIndicator()->text(), "Saved");

    click(page->infoNav()->photoButton());
    EXPECT_EQ(state()->step(), TemplateStep::photo);
    EXPECT_TRUE(page->stepBar()->chip(TemplateStep::photo)->selected());
    EXPECT_TRUE(page->stepBar()->chip(TemplateStep::info)->done());
    EXPECT_FALSE(page->infoNav()->isVisible());
    EXPECT_FALSE(page->stepSheet()->isVisible()) << "no panel before the photo";
    EXPECT_NE(named(QStringLiteral("templatePhotoIntro")), nullptr);
    // Without a photo the later steps are refused.
    click(page->stepBar()->chip(TemplateStep::holds));
    EXPECT_EQ(noteText(), "First add a photo of the wall.");
}

// Read-only mode blocks changes but not looking around: the chips still switch steps and the last
// step's button still works. The stored document is read before the editor opens and compared at
// the end, so a write by any of these taps that altered it would show up.
TEST_F(EditorScreenTest, anotherClimberSeesTheBannerADisabledFieldAndGeneratesWithoutWriting)
{
    // The sample has no place on a plan: a wall without one.
    withPlan = false;
    as(bob);
    // The lambda keeps the permit for a waiting read alive just for this one read, so it is gone
    // again before the editor opens and does not cover what the page does itself.
    const auto before = [&] {
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        return database().document(QStringLiteral("wallTemplates/") + ready)->data;
    }();
    openEditor(QStringLiteral("/walls/w1/generator/") + ready + QStringLiteral("/edit"));
    ASSERT_TRUE(waitLoaded());
    TemplateEditorScreen* page = editor();
    ASSERT_TRUE(page->banner()->isVisible());
    EXPECT_EQ(page->banner()->text(),
              "Only its author (Alice) or an admin can edit the template. You can look at it and generate routes from it.");
    EXPECT_EQ(state()->step(), TemplateStep::holds);
    EXPECT_EQ(page->titleText()->text(), "Cave");

    // Chips: labels in order, the current one selected, every other done one checked.
    const QStringList labels = {"1. Name and place", "2. Photo", "3. Floor, ceiling, angle", "4. Arm span",
                                "5. Holds", "6. Feet and tops", "7. Easy holds", "8. Hard holds"};
    // The step's index counts from zero and serves both as the suffix of the object name and as
    // the position in the labels. Holds is index 4, so its chip is templateStepChip4 and reads "5.
    // Holds". A new step needs its label at the matching position, or the lookup runs past the
    // list. The selected chip is expected to be done as well.
    for (TemplateStep step : allTemplateSteps) {
        TemplateStepChip* chip = page->stepBar()->chip(step);
        EXPECT_EQ(chip->objectName(), QStringLiteral("templateStepChip%1").arg(stepIndex(step)));
        EXPECT_EQ(chip->label(), labels.at(stepIndex(step)));
        EXPECT_EQ(chip->selected(), step == TemplateStep::holds);
        EXPECT_TRUE(chip->done()) << chip->label().toStdString();
    }

    click(page->stepBar()->chip(TemplateStep::info));
    EXPECT_FALSE(page->infoStep()->nameField()->lineEdit()->isEnabled());
    EXPECT_EQ(page->infoStep()->nameField()->lineEdit()->text(), "Cave");

    // Chips are tapped in read-only mode too; the last step's button works without the right.
    click(page->stepBar()->chip(TemplateStep::hardHolds));
    ASSERT_EQ(state()->step(), TemplateStep::hardHolds);
    ActionButton* generate = page->stepSheet()->generateButton();
    ASSERT_TRUE(generate->isVisible());
    EXPECT_EQ(generate->label(), "Generate routes");
    ASSERT_TRUE(generate->hasOnTap());
    EXPECT_FALSE(page->stepSheet()->nextButton()->isVisible());
    click(generate);
    EXPECT_EQ(topPage(), "library") << "an existing template goes back to the page below";
    const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
    EXPECT_EQ(database().document(QStringLiteral("wallTemplates/") + ready)->data, before) << "nothing written";
}

// For a new template the button has to save first and open the generator afterwards, because the
// generator's path carries the template's id. The editor is replaced and not covered, so going
// back from the generator lands in the library.
TEST_F(EditorScreenTest, generateRoutesOnANewTemplateSavesAndReplacesTheEditor)
{
    openEditor(QStringLiteral("/walls/w1/generator/new"));
    ASSERT_TRUE(waitLoaded());
    const QString id = state()->templateId();
    // The copy takes over the sample's contents but keeps the new template's own id, wall and
    // author. It is therefore still the document this editor is working on, and it is complete
    // enough for the jump straight to the last step.
    const WallTemplate made = readyCopy(*state()->wallTemplate());
    state()->changed(made);
    ASSERT_TRUE(state()->goStep(TemplateStep::hardHolds));
    settle();
    TemplateEditorScreen* page = editor();
    EXPECT_EQ(page->stepSheet()->backButton()->label(), "Back");
    ASSERT_TRUE(page->stepSheet()->generateButton()->hasOnTap());
    // The hold is taken before the click so that the save stays pending and the page can be
    // observed while it waits. The clock is not moved in this test, so the save after the pause
    // does not come first and use up the hold.
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    click(page->stepSheet()->generateButton());
    EXPECT_EQ(topPage(), "templateEditorScreen") << "the page waits for the save";
    hold.release();
    ASSERT_TRUE(runUntil([&] {
        settle();
        return topPage() == "generator";
    }));
    EXPECT_TRUE(stored(QStringLiteral("wallTemplates/") + id));
    EXPECT_EQ(opened.back(), QStringLiteral("/walls/w1/generator/") + id);
    // Back from the generator skips the editor.
    window->router().pop();
    settle();
    EXPECT_EQ(topPage(), "library");
}

TEST_F(EditorScreenTest, generateStaysOffUntilTheTemplateIsReadyAndPlaced)
{
    openEditor(QStringLiteral("/walls/w1/generator/new"));
    ASSERT_TRUE(waitLoaded());
    const WallTemplate made = readyCopy(*state()->wallTemplate());
    // Clears one coordinate and leaves the other at 0.4, so half a place must count as no place.
    // This matters here because the wall has a plan; on a wall without one, an unplaced template
    // can generate.
    WallTemplateData unplaced = made.data();
    unplaced.mapX.reset();
    struct Case {
        const char* what;
        WallTemplate t;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {"ready and placed", made, true},
        {"ready, not placed", WallTemplate(unplaced), false},
        {"too few holds", made.copyWith({.holds = made.holds().mid(0, 7)}), false},
    };
    // Each round first restores the complete template, because the last step has to be reached
    // before its button can be judged. The case's own template goes in afterwards, so a round does
    // not depend on what the previous one left behind.
    for (const Case& c : cases) {
        state()->changed(made);
        ASSERT_TRUE(state()->goStep(TemplateStep::hardHolds)) << c.what;
        state()->changed(c.t);
        settle();
        EXPECT_EQ(editor()->stepSheet()->generateButton()->hasOnTap(), c.enabled) << c.what;
    }
}

// Three attempts follow each other: the delayed save fails, the first tap fails and shows a note
// with the error code, and the second tap succeeds. The indicator can be tapped while the save has
// failed and loses its tap once the template is saved.
TEST_F(EditorScreenTest, aFailedSaveIsRetriedByATapAndExplainedByItsCode)
{
    openEditor(QStringLiteral("/walls/w1/generator/new"));
    ASSERT_TRUE(waitLoaded());
    QLineEdit* field = editor()->infoStep()->nameField()->lineEdit();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("slab"));
    backend->firestoreEngine().failNextWrite(firestore::ErrorCode::PermissionDenied);
    advance(1200ms);
    ASSERT_TRUE(runUntil([&] { return state()->saveState() == TemplateSaveState::error; }));
    TemplateSaveIndicator* indicator = editor()->saveIndicator();
    EXPECT_EQ(indicator->text(), "Not saved – try again");
    EXPECT_TRUE(indicator->hasOnTap());

    // A prepared failure applies to one write, and the delayed save has used up the first. It is
    // armed again so that the tap fails too; the next tap finds nothing armed and goes through
    // without the clock being moved.
    backend->firestoreEngine().failNextWrite(firestore::ErrorCode::PermissionDenied);
    click(indicator);
    ASSERT_TRUE(runUntil([&] {
        settle();
        return !noteText().isEmpty();
    }));
    EXPECT_EQ(noteText(), "Something went wrong (permission-denied)");
    click(indicator);
    ASSERT_TRUE(runUntil([&] { return state()->saveState() == TemplateSaveState::saved; }));
    EXPECT_EQ(indicator->text(), "Saved");
    EXPECT_FALSE(indicator->hasOnTap());
}

// The same keys are tried in three places: on a chip, where they act on the state; in the name
// field, where they are text; and on a page above the editor, where they must leave the state
// alone. Space is pressed and released separately because the state tracks it as held.
TEST_F(EditorScreenTest, keysReachTheStateOnlyWhileThePageIsOnTopAndNobodyTypes)
{
    openEditor(QStringLiteral("/walls/w1/generator/") + ready + QStringLiteral("/edit"));
    ASSERT_TRUE(waitLoaded());
    ASSERT_EQ(state()->step(), TemplateStep::holds);
    QWidget* focus = editor()->stepBar()->chip(TemplateStep::holds);
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_S);
    EXPECT_EQ(state()->tool(), HoldTool::draw);
    QTest::keyClick(focus, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(state()->tool(), HoldTool::draw) << "a modifier lets the key pass";
    QTest::keyPress(focus, Qt::Key_Space);
    EXPECT_TRUE(state()->spaceHeld());
    QTest::keyRelease(focus, Qt::Key_Space);
    EXPECT_FALSE(state()->spaceHeld());

    // Typing in the name field.
    click(editor()->stepBar()->chip(TemplateStep::info));
    QLineEdit* field = editor()->infoStep()->nameField()->lineEdit();
    field->setFocus();
    // The space has to end up in the text and not in the held flag. The name grows from "Cave" to
    // "Cave ", which proves that the key was delivered and not merely swallowed.
    QTest::keyPress(field, Qt::Key_Space);
    EXPECT_FALSE(state()->spaceHeld());
    QTest::keyRelease(field, Qt::Key_Space);
    EXPECT_EQ(field->text(), "Cave ");

    // A page above the editor.
    click(editor()->stepBar()->chip(TemplateStep::holds));
    (void)window->router().push(QStringLiteral("/walls/w1/generator/") + ready);
    settle();
    ASSERT_EQ(topPage(), "generator");
    QWidget* generator = named(QStringLiteral("generator"));
    generator->setFocusPolicy(Qt::StrongFocus);
    generator->setFocus();
    QTest::keyClick(generator, Qt::Key_A);
    QTest::keyPress(generator, Qt::Key_Space);
    // The editor still exists beneath the page on top, so its state can be read. It was put back
    // on the holds step beforehand, the step where S chose the drawing tool, so the unchanged tool
    // is not explained by the editor being on another step.
    EXPECT_EQ(state()->tool(), HoldTool::draw);
    EXPECT_FALSE(state()->spaceHeld());
}

// Leaving must not lose a name whose delayed save has not run yet. The clock stops at 500 ms,
// where nothing is stored, and is not moved again, so the write that appears afterwards comes from
// leaving and not from the pause running out.
TEST_F(EditorScreenTest, leavingWithinThePauseWritesTheNameOnce)
{
    openEditor(QStringLiteral("/walls/w1/generator/new"));
    ASSERT_TRUE(waitLoaded());
    const QString id = state()->templateId();
    QLineEdit* field = editor()->infoStep()->nameField()->lineEdit();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("roof"));
    advance(500ms);
    EXPECT_FALSE(stored(QStringLiteral("wallTemplates/") + id));
    click(editor()->backButton());
    ASSERT_EQ(topPage(), "library");
    ASSERT_TRUE(runUntil([&] {
        settle();
        // Qt holds back deferred deletions when events are merely processed outside a running
        // event loop, so they are sent explicitly. Without this the removed page could linger and
        // the wait for the editor to vanish would not end.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return editor() == nullptr;
    }));
    ASSERT_TRUE(runUntil([&] { return stored(QStringLiteral("wallTemplates/") + id); }));
    const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
    EXPECT_EQ(database().document(QStringLiteral("wallTemplates/") + id)->data->value("name"), firestore::Value("Roof"));
}

TEST_F(EditorScreenTest, picturesOfEachStepAndTheBanner)
{
    // Each pass sets the theme before the window opens and signs Alice in again, since the
    // previous pass ended as Bob. Both windows are closed within the pass, so the next one starts
    // with a fresh editor in the other theme.
    for (const bool night : {false, true}) {
        dark = night;
        as(alice);
        openEditor(QStringLiteral("/walls/w1/generator/new"));
        ASSERT_TRUE(waitLoaded());
        QLineEdit* field = editor()->infoStep()->nameField()->lineEdit();
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("North cave"));
        auto* map = named<RouteMapPositionImage>(QStringLiteral("templateMapImage"));
        ASSERT_TRUE(runUntil([&] {
            settle();
            return map->aspectRatio().has_value();
        }));
        QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(map->width() / 3, map->height() / 3));
        settle();
        const QImage info = takePicture(*scope, QStringLiteral("template-editor-info-") + modeName());
        const QRect nav = placeOf(editor()->infoNav(), scope);
        EXPECT_TRUE(info.rect().contains(nav)) << "the info bar is cut off";
        state()->changed(readyCopy(*state()->wallTemplate()));
        for (TemplateStep step : allTemplateSteps) {
            // The info step already has its picture and shows its own bar in place of the sheet,
            // so the sheet's measurements below would not apply to it.
            if (step == TemplateStep::info) continue;
            ASSERT_TRUE(state()->goStep(step));
            settle();
            const QImage frame =
                takePicture(*scope, QStringLiteral("template-editor-step%1-").arg(stepIndex(step)) + modeName());
            const QRect sheet = placeOf(editor()->stepSheet(), scope);
            EXPECT_TRUE(frame.rect().contains(sheet)) << "the sheet is cut off on step " << stepIndex(step);
            // The sheet may take at most 42 percent of the window, whose default height in
            // openEditor is 760: 319.2 is cut to 319, plus one pixel for rounding makes 320. The
            // lower bound catches a sheet that has collapsed.
            EXPECT_LE(sheet.height(), int(760 * 0.42) + 1);
            EXPECT_GE(sheet.height(), 40);
            for (TemplateStep each : allTemplateSteps) {
                TemplateStepChip* chip = editor()->stepBar()->chip(each);
                EXPECT_GE(chip->width(), chip->sizeHint().width()) << "chip " << stepIndex(each) << " cut on step " << stepIndex(step);
            }
        }
        closeWindow();

        as(bob);
        openEditor(QStringLiteral("/walls/w1/generator/") + ready + QStringLiteral("/edit"));
        ASSERT_TRUE(waitLoaded());
        const QImage banner = takePicture(*scope, QStringLiteral("template-editor-readonly-") + modeName());
        const QRect strip = placeOf(editor()->banner(), scope);
        // The strip is translucent, so the expected colour is the amber blended over the theme's
        // surface, at 26 percent in dark and 18 percent in light. Comparing with the plain amber
        // would fail in both themes.
        EXPECT_TRUE(showsColour(banner, over(withOpacity(brand::warningAmber, night ? 0.26 : 0.18),
                                             night ? darkColors().surface : lightColors().surface),
                                strip, 6));
        closeWindow();
    }
}

}  // namespace
}  // namespace vrex::testing
