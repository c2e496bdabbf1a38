// The photo step's card and panel and the sections and reach panels on a page over the editor's
// state: what they show of a template, editable and read-only, their controls' edits, the number
// prompt with its comma, and pictures of each in light and dark.
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/VrexCheckBox.h"
#include "features/generator/domain/WallGeometry.h"
#include "features/generator/presentation/editor/panels/AskTemplateNumber.h"
#include "features/generator/presentation/editor/panels/TemplateReachPanel.h"
#include "features/generator/presentation/editor/panels/TemplateSectionRow.h"
#include "features/generator/presentation/editor/panels/TemplateSectionsPanel.h"
#include "features/generator/presentation/editor/panels/TemplateStepper.h"
#include "features/generator/presentation/editor/photo/TemplatePhotoIntro.h"
#include "features/generator/presentation/editor/photo/TemplatePhotoPanel.h"
#include "features/generator/presentation/options/GeneratorOptionsScreenParts.h"
#include "tests/app/features/generator/presentation/editor/photo/TemplatePhotoFixture.h"

#include <QLineEdit>

namespace vrex::testing {
namespace {

// Each panel is built on the page's TemplateEditorState and tested in both directions: clicks and
// keys on its controls must change the template in the state, and changes made on the state must
// show in the panel. The factories below tell openPage and picturesOf which panel to put on the
// page. A test seeds a template, opens it editable or read-only, takes the panel from the page's
// content and compares its texts and visibility with the state. Every opened page has a new state
// and a new panel, so the panel has to be fetched again after each opening.
QWidget* makeIntro(TemplateEditorState& state) { return new TemplatePhotoIntro(state); }
QWidget* makePhotoPanel(TemplateEditorState& state) { return new TemplatePhotoPanel(state); }
QWidget* makeSections(TemplateEditorState& state) { return new TemplateSectionsPanel(state); }
QWidget* makeReach(TemplateEditorState& state) { return new TemplateReachPanel(state); }

class TemplatePanelsTest : public TemplatePhotoTest {
protected:
    // A template of Alice's with the sample photo and the new template's profile, plus the fields.
    QString seedTemplate(const QString& id, firestore::ValueMap extra = {})
    {
        // The photo comes from the ready template, so the seeded one points to a picture that the
        // file store really has, with its matching size.
        const WallTemplate sample = storedTemplate(ready);
        firestore::ValueMap data{{"wallId", "w1"}, {"authorId", alice}, {"authorName", "Alice"}, {"name", "Roof"},
                                 {"photoUrl", sample.photoUrl()}, {"photoW", std::int64_t(sample.photoW())},
                                 {"photoH", std::int64_t(sample.photoH())},
                                 {"bounds", firestore::ValueList{0.93, 0.62, 0.07}},
                                 {"lengths", firestore::ValueList{1.5, 3.0}},
                                 {"angles", firestore::ValueList{0.0, 30.0}}};
        // The extra fields are laid over the basic ones; the tests use them for the wide-lens
        // flag, the reach circle and the lens data.
        for (auto it = extra.begin(); it != extra.end(); ++it) data.insert(it->first, it->second);
        seed(QStringLiteral("wallTemplates/") + id, data);
        return id;
    }

    template <typename T>
    T* content() const
    {
        // Gives null when no page is open or when its content is another kind of panel.
        return page() ? qobject_cast<T*>(page()->content) : nullptr;
    }

    QLineEdit* numberField() const
    {
        QWidget* modal = topModal();
        // Null without an open dialog, which lets the tests use the same call to check that the
        // prompt has closed.
        return modal ? modal->findChild<QLineEdit*>(QStringLiteral("templateNumberField")) : nullptr;
    }
};

TEST_F(TemplatePanelsTest, TheSectionsPanelListsTheWallFromTheCeilingDownAndEditsIt)
{
    const QString id = seedTemplate(QStringLiteral("tProfile"));
    ASSERT_EQ(storedTemplate(id).sections().size(), 2);
    // Leaves the page open after the pictures are taken, so the test goes on with that page.
    picturesOf(id, true, makeSections, QStringLiteral("template-sections-panel"));
    auto* panel = content<TemplateSectionsPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->rows().size(), 2u);
    // The rows run opposite to the stored sections: row 0 is the topmost section, the last in the
    // list. With n sections, row i shows section n - i, counted from 1 at the floor.
    EXPECT_EQ(panel->rows()[0]->title()->text(), QStringLiteral("Section 2 (at the ceiling)"));
    EXPECT_EQ(panel->rows()[1]->title()->text(), QStringLiteral("Section 1 (at the floor)"));
    EXPECT_EQ(panel->totalStepper()->valueText(), QStringLiteral("4.5 m"));
    // The height above the floor is less than the length along the wall, as the overhang leans:
    // 1.5 + 3.0 · cos 30° = 1.5 + 2.6 ≈ 4.1 m.
    EXPECT_EQ(panel->fromFloorText()->text(), QString::fromUtf8("from the floor ≈ 4.1 m"));
    EXPECT_EQ(panel->rows()[0]->angleLabel()->text(), QString::fromUtf8("30° overhang"));
    EXPECT_TRUE(panel->rows()[0]->mergeButton()->isVisible());
    EXPECT_FALSE(panel->warningText()->isVisible());

    // Minus on the floor section, then the total's plus.
    click(panel->rows()[1]->lengthStepper()->minusButton());
    // One step is 0.1 m. The second row is the floor section, so the stored index is 0.
    EXPECT_NEAR(state().wallTemplate()->sections()[0].lengthM, 1.4, 1e-9);
    click(panel->totalStepper()->plusButton());
    // The total was 4.4 m after the step above and goes back to 4.5 m. The gain is spread over
    // both sections, so the floor section is not simply 1.5 m again.
    EXPECT_NEAR(state().wallTemplate()->totalLengthM(), 4.5, 1e-9);

    // Adding up to eight sections; the button goes at eight.
    for (int count = 3; count <= 8; ++count) {
        ASSERT_TRUE(panel->addButton()->isVisible()) << count;
        click(panel->addButton());
        // The panel started with two rows and each click adds one, so the row count has to match
        // the loop's counter.
        ASSERT_EQ(panel->rows().size(), std::size_t(count));
    }
    EXPECT_FALSE(panel->addButton()->isVisible());
    // With eight sections, row 3 is section 8 - 3 = 5.
    EXPECT_EQ(panel->rows()[3]->title()->text(), QStringLiteral("Section 5 (in the middle)"));
    // Adding splits an existing length in two and never makes the wall longer.
    EXPECT_NEAR(state().wallTemplate()->totalLengthM(), 4.5, 1e-9);

    // Merging down to one: "the whole wall", and no merge button.
    while (panel->rows().size() > 1) click(panel->rows()[0]->mergeButton());
    EXPECT_EQ(panel->rows()[0]->title()->text(), QStringLiteral("Section 1 (the whole wall)"));
    EXPECT_FALSE(panel->rows()[0]->mergeButton()->isVisible());
    // Merging adds the lengths up, so the one section left has the full 4.5 m, and two bounds are
    // enough for it.
    EXPECT_NEAR(state().wallTemplate()->sections()[0].lengthM, 4.5, 1e-9);
    EXPECT_EQ(state().wallTemplate()->bounds().size(), 2);
}

TEST_F(TemplatePanelsTest, TheNumberPromptReadsACommaAndIgnoresWhatIsNoNumber)
{
    const QString id = seedTemplate(QStringLiteral("tAsk"));
    openPage(id, true, makeSections);
    auto* panel = content<TemplateSectionsPanel>();
    struct Case {
        const char* typed;
        bool ok;  // OK (or Enter) rather than Cancel
        double length;
    };
    // The cases build on each other, as they share one page: 2.75 stays through the two unreadable
    // inputs and through the cancelled 7,5. After that, -3 is raised to the lower limit of 0.2 and
    // 40 is cut to 15.
    const Case cases[] = {{"2,75", true, 2.75}, {"abc", true, 2.75}, {"", true, 2.75}, {"7,5", false, 2.75}, {"-3", true, 0.2}, {" 40 ", true, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The top row is section 2.
        click(panel->rows()[0]->lengthStepper()->valueButton());
        ASSERT_NE(numberField(), nullptr);
        EXPECT_EQ(dialogTitle(), QStringLiteral("Length of section 2"));
        // The field shows one decimal only, while the state keeps the full value. Input that
        // cannot be read must therefore leave the stored 2.75 alone and not write back the
        // shortened text.
        EXPECT_EQ(numberField()->text(), templateNumberText(state().wallTemplate()->sections()[1].lengthM));
        EXPECT_TRUE(numberField()->hasFocus());
        numberField()->setText(QString::fromUtf8(c.typed));
        // The first case confirms with the Enter key, the others with the dialog's buttons, so
        // both ways are covered.
        if (c.ok && std::string(c.typed) == "2,75") {
            QTest::keyClick(numberField(), Qt::Key_Return);
            settle();
        } else {
            pressDialogButton(c.ok ? "ok" : "cancel");
        }
        // The prompt also closes on input it cannot read; it does not hold the user back with an
        // error.
        EXPECT_EQ(numberField(), nullptr);
        EXPECT_NEAR(state().wallTemplate()->sections()[1].lengthM, c.length, 1e-9);
    }
    // A total of 40 is 30 m spread over the sections, each at most 15 m.
    click(panel->totalStepper()->valueButton());
    EXPECT_EQ(dialogTitle(), QStringLiteral("Total height of the wall (along the wall)"));
    numberField()->setText(QStringLiteral("40"));
    pressDialogButton("ok");
    // The sections stood at 1.5 and 15 m, 16.5 in total. The factor is 30 / 16.5, so 1.5 becomes
    // about 2.73, and 15 would become about 27.3 but stays at its limit.
    EXPECT_NEAR(state().wallTemplate()->sections()[0].lengthM, 30 / 16.5 * 1.5, 1e-9);
    EXPECT_NEAR(state().wallTemplate()->sections()[1].lengthM, 15, 1e-9);
}

TEST_F(TemplatePanelsTest, ReadOnlyPanelsShowValuesWithoutWorkingControls)
{
    const QString id = seedTemplate(QStringLiteral("tRead"), {{"wideLens", true}});
    picturesOf(id, false, makeSections, QStringLiteral("template-sections-panel-readonly"));
    auto* sections = content<TemplateSectionsPanel>();
    EXPECT_FALSE(sections->addButton()->isVisible());
    EXPECT_FALSE(sections->rows()[0]->mergeButton()->isVisible());
    EXPECT_FALSE(sections->rows()[0]->angleSlider()->isEnabled());
    EXPECT_FALSE(sections->totalStepper()->active());
    const QByteArray before = state().wallTemplate()->signature();
    // The steppers stay on screen to show their values, so they are clicked here: neither the plus
    // nor the value may change the template or open the prompt.
    click(sections->rows()[0]->lengthStepper()->plusButton());
    click(sections->totalStepper()->valueButton());
    EXPECT_EQ(topModal(), nullptr);
    EXPECT_EQ(state().wallTemplate()->signature(), before);

    closeWindow();
    openPage(id, false, makeReach);
    auto* reach = content<TemplateReachPanel>();
    EXPECT_FALSE(reach->defaultButton()->isVisible());
    EXPECT_FALSE(reach->slider()->isEnabled());

    closeWindow();
    openPage(id, false, makePhotoPanel);
    auto* photo = content<TemplatePhotoPanel>();
    // The wide-lens row only because it is on, and disabled; no buttons.
    EXPECT_TRUE(photo->wideLensRow()->isVisible());
    EXPECT_TRUE(photo->wideLensBox()->value());
    // The box is on before the click and has to stay on, which shows that the click had no effect.
    click(photo->wideLensBox());
    EXPECT_TRUE(state().wallTemplate()->wideLens());
    EXPECT_FALSE(photo->replaceButton()->isVisible());
    EXPECT_FALSE(photo->cropButton()->isVisible());

    // Switches the flag off in the store, and the page is then opened again to read it. A
    // read-only row that would say nothing is hidden altogether.
    seed(QStringLiteral("wallTemplates/") + id, storedTemplate(id).copyWith({.wideLens = false}).toMap());
    closeWindow();
    openPage(id, false, makePhotoPanel);
    EXPECT_FALSE(content<TemplatePhotoPanel>()->wideLensRow()->isVisible());

    closeWindow();
    openPage(unfinished, false, makeIntro);
    auto* intro = content<TemplatePhotoIntro>();
    // A reader still sees the card's title for a template without a photo, but is offered no way
    // to add one.
    EXPECT_TRUE(intro->titleText()->isVisible());
    EXPECT_FALSE(intro->pickButton()->isVisible());
    EXPECT_FALSE(intro->routeButton()->isVisible());
}

TEST_F(TemplatePanelsTest, TheReachPanelSetsTheRadiusAndItsDefault)
{
    const QString id = seedTemplate(QStringLiteral("tReach"), {{"reach", firestore::ValueMap{{"x", 0.5}, {"y", 0.55}, {"r", 0.12}}}});
    picturesOf(id, true, makeReach, QStringLiteral("template-reach-panel"), QSize(520, 300));
    auto* panel = content<TemplateReachPanel>();
    EXPECT_NEAR(panel->slider()->value(), 0.12, 1e-9);
    click(panel->defaultButton());
    const WallTemplate& now = *state().wallTemplate();
    // The default is computed at the circle's own centre, 0.5 and 0.55 here, and not at a default
    // position.
    EXPECT_NEAR(now.reach().r, WallGeometry(now).radiusForMeters(0.5, 0.55), 1e-9);
    // The slider has to follow a radius that was set by the button and not by the slider itself.
    EXPECT_NEAR(panel->slider()->value(), now.reach().r, 1e-9);
    // The slider's keys move it within 0.05..0.75.
    panel->slider()->setFocus();
    // The key is pressed more than once to show that the value stays at the limit when it is
    // already there.
    for (int i = 0; i < 3; ++i) QTest::keyClick(panel->slider(), Qt::Key_End);
    settle();
    EXPECT_DOUBLE_EQ(state().wallTemplate()->reach().r, 0.75);
    QTest::keyClick(panel->slider(), Qt::Key_Home);
    settle();
    EXPECT_DOUBLE_EQ(state().wallTemplate()->reach().r, 0.05);
}

TEST_F(TemplatePanelsTest, ThePhotoPanelDescribesTheLensAndTogglesTheWideLens)
{
    const QString plain = seedTemplate(QStringLiteral("tPlain"));
    openPage(plain, true, makePhotoPanel);
    auto* panel = content<TemplatePhotoPanel>();
    EXPECT_EQ(panel->lensText()->text(), QStringLiteral("Photo without lens data"));
    // Without a focal length the note names the assumed 18 mm, the same value the geometry uses.
    EXPECT_EQ(panel->lensNote()->text(),
              QStringLiteral("We assume a wide-angle shot from the floor (18 mm equiv.). The photo itself does not change."));
    EXPECT_TRUE(panel->replaceButton()->isVisible());
    EXPECT_TRUE(panel->cropButton()->isVisible());
    EXPECT_TRUE(panel->cropButton()->isEnabled());
    EXPECT_FALSE(panel->errorText()->isVisible());
    click(panel->wideLensBox());
    // The toggle goes through the state and marks the template for saving; the box does not merely
    // change its look.
    EXPECT_TRUE(state().wallTemplate()->wideLens());
    EXPECT_EQ(state().saveState(), TemplateSaveState::pending);

    // Busy: both buttons disabled until the work ends; an error shows in red.
    state().beginPhotoWork();
    settle();
    // The busy state is set on the state without a real upload, which tests that the panel listens
    // to it. Both buttons are blocked because a second photo job must not start during the first.
    EXPECT_FALSE(panel->replaceButton()->isEnabled());
    EXPECT_FALSE(panel->cropButton()->isEnabled());
    state().failPhotoWork(QStringLiteral("The photo could not be uploaded. Check your connection and try again."));
    settle();
    // A failure ends the busy state as well as setting the text, so the user can try again at
    // once.
    EXPECT_TRUE(panel->replaceButton()->isEnabled());
    EXPECT_TRUE(panel->errorText()->isVisible());

    const QString lens = seedTemplate(QStringLiteral("tLens"), {{"camMake", "Google"}, {"camModel", "Pixel 7"}, {"focalMm", 6.81}, {"focal35", 24.0}});
    picturesOf(lens, true, makePhotoPanel, QStringLiteral("template-photo-panel"), QSize(520, 360));
    // The pictures were taken on a newly opened page, so the earlier pointer no longer belongs to
    // the panel on screen.
    panel = content<TemplatePhotoPanel>();
    EXPECT_EQ(panel->lensText()->text(), QString::fromUtf8("Google Pixel 7 · 6.8 mm (24 mm equiv.)"));
    EXPECT_EQ(panel->lensNote()->text(), QString::fromUtf8("We correct the perspective for the lens (≈ 24 mm equiv.). The photo itself does not change."));
}

TEST_F(TemplatePanelsTest, TheHowToCardOffersBothWaysAndAWaitWhileAPhotoIsPrepared)
{
    picturesOf(unfinished, true, makeIntro, QStringLiteral("template-photo-intro"));
    auto* intro = content<TemplatePhotoIntro>();
    EXPECT_EQ(intro->titleText()->text(), QStringLiteral("How to photograph the wall"));
    EXPECT_EQ(intro->bulletTexts()[0]->text(), QString::fromUtf8("Switch the camera to the wide-angle lens (0.5×)."));
    EXPECT_TRUE(intro->pickButton()->isVisible());
    EXPECT_EQ(intro->pickButton()->label(), QStringLiteral("Choose a photo from the gallery"));
    EXPECT_TRUE(intro->routeButton()->isVisible());
    EXPECT_FALSE(intro->preparingText()->isVisible());

    state().beginPhotoWork();
    settle();
    // The card takes its buttons away while busy and shows the waiting text instead, whereas the
    // photo panel keeps its buttons visible and disables them.
    EXPECT_FALSE(intro->pickButton()->isVisible());
    EXPECT_FALSE(intro->routeButton()->isVisible());
    EXPECT_TRUE(intro->preparingText()->isVisible());
    EXPECT_EQ(intro->preparingText()->text(), QString::fromUtf8("Preparing and uploading the photo…"));
    takePicture(*scope, QStringLiteral("template-photo-intro-busy-dark"));
    state().failPhotoWork(QStringLiteral("The photo could not be uploaded. Check your connection and try again."));
    settle();
    EXPECT_TRUE(intro->errorText()->isVisible());
    // The buttons come back beside the error, so another photo can be chosen without opening the
    // page again.
    EXPECT_TRUE(intro->pickButton()->isVisible());
    takePicture(*scope, QStringLiteral("template-photo-intro-error-dark"));
}

}  // namespace
}  // namespace vrex::testing
