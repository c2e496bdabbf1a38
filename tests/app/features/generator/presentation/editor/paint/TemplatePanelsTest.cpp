// The hold, grip and zone panels over an editor state, read-only and editable: counts, help, the
// tools with their keys and dot sizes, undo, the grip legends, what the template lacks, and the
// zones bar's zone, orientation, side and area controls with the template they leave; pictures in
// light and dark.
#include "core/widgets/ActionButton.h"
#include "core/widgets/SoftButton.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "features/generator/presentation/editor/paint/TemplateOverlayPainter.h"
#include "features/generator/presentation/editor/panels/TemplateDotSizeButton.h"
#include "features/generator/presentation/editor/panels/TemplateGripPanel.h"
#include "features/generator/presentation/editor/panels/TemplateHoldsPanel.h"
#include "features/generator/presentation/editor/panels/TemplateLegend.h"
#include "features/generator/presentation/editor/panels/TemplatePanelParts.h"
#include "features/generator/presentation/editor/panels/TemplateZonesBar.h"
#include "features/generator/presentation/editor/panels/TemplateZonesStatus.h"
#include "features/generator/presentation/GeneratorTexts.h"
#include "tests/app/features/generator/presentation/editor/paint/TemplatePanelsFixture.h"

namespace vrex::testing {
namespace {

// A template that lacks nothing: a name, the photo, a top hold, hand holds and a feet hold.
WallTemplateData readyTemplate()
{
    // The name and the photo are not set here. Tests that need them, such as the status test, fill
    // them in on their own copy.
    WallTemplateData data;
    // Positions are fractions of the photo, with y growing downwards: 0.1 is the top hold and 0.95
    // the feet hold. Later tests count on this exact list: eight holds, two of them easy and one
    // hard. Moving a hold or changing its grip shifts the expected grip counts and zone counts.
    data.holds = {panelHold(0.5, 0.1), panelHold(0.3, 0.4, HoldGrip::easy), panelHold(0.4, 0.5, HoldGrip::easy),
                  panelHold(0.5, 0.5),  panelHold(0.6, 0.6, HoldGrip::hard), panelHold(0.7, 0.5),
                  panelHold(0.2, 0.7),  panelHold(0.5, 0.95)};
    // The start band of a new template.
    data.startLo = ZoneLine::horizontal(0.9);
    // The band runs from 0.9 up to 0.66, so of the eight holds just the one at (0.2, 0.7) is
    // inside: 0.95 lies below the band and 0.6 above it.
    data.startHi = ZoneLine::horizontal(0.66);
    return data;
}

// The photo with the overlay of a step over it, as the canvas shows it.
class OverlayPreview : public QWidget {
public:
    // The photo is decoded once, here, and not on each paint. Bytes that cannot be decoded give a
    // null image, which draws nothing, so the overlay would then stand on an empty background.
    OverlayPreview(TemplateEditorState& state, TemplateStep step, QByteArray photo)
        : state_(state), step_(step), photo_(QImage::fromData(photo))
    {
        // As high as the photo rectangle in paintEvent; the two numbers must change together or
        // the picture is cut off or leaves a gap.
        setFixedHeight(210);
        // A state change schedules a repaint, so the preview follows clicks on the panels beside
        // it. The empty qOverload picks the update() without arguments among QWidget's overloads.
        // With this widget as the receiver, the connection ends when the widget is destroyed.
        connect(&state_, &TemplateEditorState::stateChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Centred across the width and fixed at 280 by 210: a widget 460 wide puts the photo
        // between x = 90 and x = 370.
        const QRectF photoRect(QPointF((width() - 280) / 2.0, 0), QSizeF(280, 210));
        painter.drawImage(photoRect, photo_);
        TemplateOverlayPainter::Inputs in;
        // Read afresh at each paint and dereferenced without a check, so the state must hold a
        // template before the preview is first painted.
        in.wallTemplate = *state_.wallTemplate();
        in.step = step_;
        // The identity transform adds no zoom or shift, and the rectangle is the one the photo was
        // just drawn into, so the marks line up with the picture.
        in.mapping = PhotoMapping(QTransform(), photoRect);
        // Fixed to English, so labels in the pictures do not depend on the language of the
        // machine.
        in.l10n = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        in.zoneEdit = state_.zoneEdit();
        // Painted after the photo, as the later drawing covers the earlier one.
        TemplateOverlayPainter(in).paint(painter, QSizeF(size()));
    }

private:
    // Held by reference, not owned: the state has to outlive the preview.
    TemplateEditorState& state_;
    TemplateStep step_;
    QImage photo_;
};

// Stacks the widgets from top to bottom in the order given. They are passed without a parent;
// adding them to the layout makes the box their parent, so deleting the box deletes them too. The
// box itself has no parent yet and belongs to whoever receives it.
QWidget* column(std::vector<QWidget*> widgets)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    return box;
}

class TemplatePanelsScreenTest : public TemplatePanelsTest {
protected:
    // Found by type, not by name, so this suits a panel with a single count row. It searches below
    // the current root and must be called again after a new window is opened.
    TemplateCountRow* countRow() const { return root->findChild<TemplateCountRow*>(); }
    // False both for a widget that does not exist and for one that is hidden, so the tests need
    // not care which way a panel leaves out a control.
    bool shown(const QString& name) const
    {
        QWidget* widget = named(name);
        // Asks whether the widget would be visible if root were, so the answer does not hang on
        // the window itself being on the screen.
        return widget && widget->isVisibleTo(root);
    }
    Segment* segment(const QString& name) const { return named<Segment>(name); }
};

// Runs the same three holds through both rights. The count stays the same, while the help text and
// the editing controls follow the right.
TEST_F(TemplatePanelsScreenTest, theHoldsPanelShowsToolsUndoAndDetectionOnlyWithTheEditRight)
{
    struct Case {
        bool edit;
        QString help;
    };
    // Without the edit right there is one general help text; with it, the texts of the three tools
    // are joined by blank lines in the order dot, draw, erase.
    const Case cases[] = {
        {false, english->tedHoldsAll()},
        {true, english->tedDotHelp() + "\n\n" + english->tedDrawHelp() + "\n\n" + english->tedEraseHelp()},
    };
    for (const Case& c : cases) {
        WallTemplateData data;
        data.holds = {panelHold(0.2, 0.2), panelHold(0.4, 0.4), panelHold(0.6, 0.6)};
        makeState(data, c.edit);
        open([this] { return new TemplateHoldsPanel(*state); });
        SCOPED_TRACE(c.edit ? "editable" : "read-only");
        EXPECT_EQ(countRow()->title()->text(), QStringLiteral("Holds: 3"));
        EXPECT_EQ(countRow()->help(), c.help);
        EXPECT_EQ(shown(QStringLiteral("templateUndoButton")), c.edit);
        EXPECT_EQ(shown(QStringLiteral("templateToolDot")), c.edit);
        EXPECT_EQ(shown(QStringLiteral("templateDotSize1")), c.edit);
        EXPECT_EQ(shown(QStringLiteral("templateDetectButton")), c.edit);
        takePicture(*root, QStringLiteral("template-holds-panel-%1-light").arg(c.edit ? "edit" : "view"));
        // The panel works on the current state, and the next round makes a new one, so the window
        // goes first.
        closeWindow();
    }
}

TEST_F(TemplatePanelsScreenTest, toolsDotSizesAndUndoActOnTheState)
{
    makeState();
    open([this] { return new TemplateHoldsPanel(*state); });
    // The label is the tool's name followed by its key hint. The hint brings its own leading
    // space, which is why keyHint("A") is expected as " (A)" and the whole label as "Dot (A)".
    EXPECT_EQ(segment(QStringLiteral("templateToolDot"))->label(), QStringLiteral("Dot (A)"));
    EXPECT_EQ(segment(QStringLiteral("templateToolDraw"))->label(), QStringLiteral("Outline (S)"));
    EXPECT_EQ(segment(QStringLiteral("templateToolErase"))->label(), QStringLiteral("Erase (D)"));
    EXPECT_EQ(TemplateHoldsPanel::keyHint(QStringLiteral("A")), QStringLiteral(" (A)"));
    EXPECT_TRUE(segment(QStringLiteral("templateToolDot"))->isSelected());
    EXPECT_TRUE(named<TemplateDotSizeButton>(QStringLiteral("templateDotSize1"))->isSelected());

    // Fresh: nothing to undo.
    auto* undo = named<ActionButton>(QStringLiteral("templateUndoButton"));
    EXPECT_FALSE(undo->isEnabled());

    // Size 1 is the starting choice, so picking 2 has to move the selection and not just add to
    // it.
    click(named(QStringLiteral("templateDotSize2")));
    EXPECT_EQ(state->dotSize(), 2);
    EXPECT_TRUE(named<TemplateDotSizeButton>(QStringLiteral("templateDotSize2"))->isSelected());
    EXPECT_FALSE(named<TemplateDotSizeButton>(QStringLiteral("templateDotSize1"))->isSelected());

    // The dot sizes belong to the dot tool alone.
    for (const auto& [name, tool, sizes] : {std::tuple{"templateToolDraw", HoldTool::draw, false},
                                             std::tuple{"templateToolErase", HoldTool::erase, false},
                                             std::tuple{"templateToolDot", HoldTool::dot, true}}) {
        // The dot tool comes last in the list, so the loop also proves that the sizes come back
        // after being hidden, and the pictures below show the panel with them.
        click(named(QString::fromLatin1(name)));
        EXPECT_EQ(state->tool(), tool) << name;
        EXPECT_TRUE(segment(QString::fromLatin1(name))->isSelected()) << name;
        EXPECT_EQ(shown(QStringLiteral("templateDotSize0")), sizes) << name;
    }

    // A hold edit makes undo live; undo takes it back.
    state->pushUndo();
    // pushUndo comes before the change because undo must return to the template as it was before
    // the edit, here the one without holds. copyWith replaces the holds and leaves the other
    // fields alone.
    state->changed(state->wallTemplate()->copyWith({.holds = QList<TemplateHold>{panelHold(0.5, 0.5)}}));
    settle();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(countRow()->title()->text(), QStringLiteral("Holds: 1"));
    click(undo);
    EXPECT_TRUE(holds().isEmpty());
    // One step was pushed and one was taken back, so the button is off again.
    EXPECT_FALSE(undo->isEnabled());
    takePicture(*root, QStringLiteral("template-holds-panel-light"));
    setDark(true);
    takePicture(*root, QStringLiteral("template-holds-panel-dark"));
}

TEST_F(TemplatePanelsScreenTest, gripPanelsCountTheirGripExplainItAndTheLastNamesWhatIsMissing)
{
    struct Case {
        HoldGrip grip;
        bool edit;
        QString title;
        QString help;
        QString legend;
    };
    // Two easy holds and one hard hold give the counts 2 and 1 in the titles below.
    const WallTemplateData data = readyTemplate();
    const Case cases[] = {
        {HoldGrip::easy, true, english->tedEasyCount(2), english->tedGripTapEasy(), english->tedEasyLegend()},
        {HoldGrip::easy, false, english->tedEasyCount(2), english->tedGripView(), english->tedEasyLegend()},
        {HoldGrip::hard, true, english->tedHardCount(1), english->tedGripTapHard(), english->tedHardLegend()},
        {HoldGrip::hard, false, english->tedHardCount(1), english->tedGripView(), english->tedHardLegend()},
    };
    for (const Case& c : cases) {
        makeState(data, c.edit);
        open([this, grip = c.grip] { return new TemplateGripPanel(*state, grip); });
        auto* panel = root->findChild<TemplateGripPanel*>();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->countRow()->title()->text(), c.title);
        EXPECT_EQ(panel->countRow()->help(), c.help);
        EXPECT_EQ(panel->countRow()->undoButton()->isVisibleTo(root), c.edit);
        EXPECT_EQ(panel->legend()->text()->text(), c.legend);
        // Compared with the overlay's own colour function, so the legend and the marks on the
        // photo cannot drift apart unnoticed.
        EXPECT_EQ(panel->legend()->colour(), templateOverlayLook::gripColour(c.grip));
        // The easy panel has no status at all, with or without the edit right; the hard one, the
        // last grip panel, has it in both cases.
        EXPECT_EQ(panel->status() != nullptr, c.grip == HoldGrip::hard);
        // The picture names carry the grip but not the right, so a read-only round would write
        // over the editable one's pictures.
        if (c.edit) {
            const QString name = c.grip == HoldGrip::easy ? "easy" : "hard";
            takePicture(*root, QStringLiteral("template-grip-%1-light").arg(name));
            setDark(true);
            takePicture(*root, QStringLiteral("template-grip-%1-dark").arg(name));
            // Back to light, so that the next grip's "-light" picture is not taken in dark mode.
            setDark(false);
        }
        closeWindow();
    }
}

TEST_F(TemplatePanelsScreenTest, theStatusNamesWhatIsMissingThenTheMapPlaceThenTheReadyTemplate)
{
    struct Case {
        const char* name;
        WallTemplateData data;
        bool plan;
        bool last;
        QString text;
        bool check;
    };
    WallTemplateData seven = readyTemplate();
    // Drops the feet hold at (0.5, 0.95), leaving seven holds.
    seven.holds.removeLast();
    // The expected list below is built straight from this data, before the loop fills in the
    // photo, so name and photo are set here to keep them out of it.
    seven.name = QStringLiteral("Cave");
    seven.photoUrl = photoUrl;
    WallTemplateData placed = readyTemplate();
    placed.mapX = 0.4;
    placed.mapY = 0.6;
    const QString sevenMissing = GeneratorTexts(*english).genMissingList(WallTemplate(seven));
    // With an empty list the first case would no longer show that anything is missing.
    ASSERT_FALSE(sevenMissing.isEmpty());
    // The first row has no map place either, yet expects the list of missing things: that comes
    // before the map place. The last row has no map place and is still done, because it is neither
    // on the last step nor on a wall with a plan.
    const Case cases[] = {
        {"seven holds", seven, true, true, english->tedStillMissing(sevenMissing), false},
        {"only the map place", readyTemplate(), true, true, english->tedNeedMapPlace(), false},
        {"ready, last step", placed, true, true, english->tedTemplateReady(), true},
        {"ready, zones step", readyTemplate(), false, false, english->tedZonesDone(), true},
    };
    for (const Case& c : cases) {
        // A copy, since the cases are const and each still needs the photo.
        WallTemplateData data = c.data;
        data.photoUrl = photoUrl;
        makeState(data);
        // The optional holds a value in both branches; without a plan it is a null string, not
        // nullopt.
        state->setWallMapImageUrl(c.plan ? std::optional<QString>(QStringLiteral("https://plans.example/w1.png"))
                                         : std::optional<QString>(QString()));
        open([this, last = c.last] { return new TemplateZonesStatus(*state, last); });
        auto* status = root->findChild<TemplateZonesStatus*>();
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->text()->text(), c.text) << c.name;
        EXPECT_EQ(status->showsCheck(), c.check) << c.name;
        // Compares two truths: the text has this colour exactly when the check is not shown.
        EXPECT_EQ(status->text()->style().color == QColor(0xF5, 0x9E, 0x0B), !c.check) << c.name;
        closeWindow();
    }
}

TEST_F(TemplatePanelsScreenTest, theZonesBarWithoutTheEditRightShowsOnlyTheZonesAndTheirCount)
{
    makeState(readyTemplate(), false);
    open([this] { return new TemplateZonesBar(*state); });
    EXPECT_TRUE(shown(QStringLiteral("templateZoneStart")));
    EXPECT_FALSE(shown(QStringLiteral("templateVertical")));
    EXPECT_FALSE(shown(QStringLiteral("templateAreaOption")));
    EXPECT_FALSE(shown(QStringLiteral("templateLineOption")));
    EXPECT_TRUE(shown(QStringLiteral("templateZoneTail")));
    // The default start band (0.9 to 0.66) holds the hold at 0.7.
    EXPECT_EQ(named<StyledText>(QStringLiteral("templateZoneTail"))->text(), english->tedZoneTail(1));
    // Choosing a zone is looking, not editing, so it works without the edit right.
    click(named(QStringLiteral("templateZoneTop")));
    EXPECT_EQ(state->zoneEdit(), ZoneEdit::top);
    // Again one, but another hold: the one at (0.5, 0.1). The next one down is at 0.4.
    EXPECT_EQ(named<StyledText>(QStringLiteral("templateZoneTail"))->text(), english->tedZoneTail(1));
}

TEST_F(TemplatePanelsScreenTest, orientationAndSideSwitchesPutTheLinesAtTheirDefaults)
{
    WallTemplateData data = readyTemplate();
    data.startLo = ZoneLine::horizontal(0.8);
    data.startHi = ZoneLine::horizontal(0.5);
    makeState(data);
    open([this] { return new TemplateZonesBar(*state); });
    auto* bar = root->findChild<TemplateZonesBar*>();
    // Equal left and right values make a line without a slope. These two are the start zone's
    // vertical defaults, at 0.04 and 0.3.
    const ZoneLine v004{.left = 0.04, .right = 0.04, .vertical = true, .toRight = true};
    const ZoneLine v03{.left = 0.3, .right = 0.3, .vertical = true, .toRight = true};

    EXPECT_TRUE(shown(QStringLiteral("templateHorizontal")));
    EXPECT_TRUE(shown(QStringLiteral("templateAreaOption")));
    EXPECT_FALSE(shown(QStringLiteral("templateTopLeft")));
    EXPECT_EQ(bar->zoneHelp(), english->tedZoneHelpStart());
    // Start: vertical, then back to the default lines, not the earlier ones.
    click(named(QStringLiteral("templateVertical")));
    EXPECT_EQ(state->wallTemplate()->startLo(), v004);
    EXPECT_EQ(state->wallTemplate()->startHi(), v03);
    EXPECT_TRUE(segment(QStringLiteral("templateVertical"))->isSelected());
    click(named(QStringLiteral("templateHorizontal")));
    EXPECT_EQ(state->wallTemplate()->startLo(), ZoneLine::horizontal(0.9));
    EXPECT_EQ(state->wallTemplate()->startHi(), ZoneLine::horizontal(0.66));
    // The chosen orientation again changes nothing.
    const WallTemplate before = *state->wallTemplate();
    click(named(QStringLiteral("templateHorizontal")));
    EXPECT_EQ(state->wallTemplate()->signature(), before.signature());

    // Top: vertical at 0.75 with the zone on its right; then the left side at 0.25.
    click(named(QStringLiteral("templateZoneTop")));
    // The side switch needs a vertical top line: it is still hidden here, while the line is
    // horizontal, and appears after the next click.
    EXPECT_FALSE(shown(QStringLiteral("templateTopLeft")));
    EXPECT_EQ(bar->zoneHelp(), english->tedZoneHelpTop());
    click(named(QStringLiteral("templateVertical")));
    // The extra parentheses are needed: the preprocessor would otherwise take the commas inside
    // the braces as separators between the macro's arguments.
    EXPECT_EQ(state->wallTemplate()->top(), (ZoneLine{.left = 0.75, .right = 0.75, .vertical = true, .toRight = true}));
    EXPECT_TRUE(shown(QStringLiteral("templateTopLeft")));
    EXPECT_TRUE(segment(QStringLiteral("templateTopRight"))->isSelected());
    EXPECT_EQ(bar->zoneHelp(), english->tedZoneHelpTopSide());
    click(named(QStringLiteral("templateTopLeft")));
    // The other side mirrors the line as well as turning the zone: 1 - 0.75 = 0.25, with toRight
    // now false.
    EXPECT_EQ(state->wallTemplate()->top(), (ZoneLine{.left = 0.25, .right = 0.25, .vertical = true, .toRight = false}));
    EXPECT_TRUE(segment(QStringLiteral("templateTopLeft"))->isSelected());
    takePicture(*root, QStringLiteral("template-zones-bar-top-light"));
    click(named(QStringLiteral("templateHorizontal")));
    EXPECT_EQ(state->wallTemplate()->top(), ZoneLine::horizontal(0.2));

    // Feet: the area button alone.
    click(named(QStringLiteral("templateZoneFeet")));
    EXPECT_FALSE(shown(QStringLiteral("templateHorizontal")));
    EXPECT_TRUE(shown(QStringLiteral("templateAreaOption")));
    EXPECT_EQ(bar->zoneHelp(), english->tedZoneHelpFeet());
}

TEST_F(TemplatePanelsScreenTest, theAreaControlsWaitForAStrokeRedrawAndGoBackToTheLine)
{
    makeState(readyTemplate());
    // Bar, preview and status share one state, so a click on the bar shows in all three and in the
    // pictures.
    open([this] {
        return column({new TemplateZonesBar(*state), new OverlayPreview(*state, TemplateStep::zones, templatePanelsPhoto()),
                       new TemplateZonesStatus(*state)});
    }, QSize(460, 520));
    click(named(QStringLiteral("templateZoneFeet")));
    const QByteArray before = state->wallTemplate()->signature();

    // "Area" for a zone without one: area mode, the next stroke draws it; the template waits.
    click(named(QStringLiteral("templateAreaOption")));
    // Area mode is on although the template has no feet area yet: the mode is kept by the state,
    // which is why the signature below is unchanged.
    EXPECT_TRUE(state->isArea(*state->wallTemplate(), ZoneEdit::feet));
    EXPECT_TRUE(state->redrawArea());
    EXPECT_EQ(state->wallTemplate()->signature(), before);
    EXPECT_TRUE(shown(QStringLiteral("templateLineOption")));
    EXPECT_FALSE(shown(QStringLiteral("templateAreaOption")));
    EXPECT_FALSE(named(QStringLiteral("templateAreaRedraw"))->isEnabled()) << "already drawing";
    EXPECT_EQ(named<StyledText>(QStringLiteral("templateAreaHint"))->text(), english->tedAreaDrawHelp());

    // The canvas draws the area (as a finished stroke does).
    state->setRedrawArea(false);
    // The list holds x and y in turn, here the corners (0.1, 0.7), (0.6, 0.7), (0.6, 1.0) and
    // (0.1, 1.0). The hold at (0.2, 0.7) lies right on the upper edge and still counts.
    state->changed(state->wallTemplate()->copyWith({.feetArea = QList<double>{0.1, 0.7, 0.6, 0.7, 0.6, 1.0, 0.1, 1.0}}));
    settle();
    EXPECT_TRUE(named(QStringLiteral("templateAreaRedraw"))->isEnabled());
    EXPECT_EQ(named<StyledText>(QStringLiteral("templateAreaHint"))->text(), english->tedAreaEditHelp());
    // Counted by the area: the holds at (0.2, 0.7) and (0.5, 0.95), not the one at (0.7, 0.5).
    EXPECT_EQ(named<StyledText>(QStringLiteral("templateZoneTail"))->text(), english->tedZoneTail(2));
    takePicture(*root, QStringLiteral("template-zones-area-light"));
    setDark(true);
    takePicture(*root, QStringLiteral("template-zones-area-dark"));

    click(named(QStringLiteral("templateAreaRedraw")));
    EXPECT_TRUE(state->redrawArea());
    // Redraw only arms the mode; there is no stroke until one is begun on the canvas.
    EXPECT_FALSE(state->stroke().has_value());

    // "Line": out of area mode, and the drawn area is gone.
    click(named(QStringLiteral("templateLineOption")));
    EXPECT_FALSE(state->isArea(*state->wallTemplate(), ZoneEdit::feet));
    EXPECT_FALSE(state->redrawArea());
    EXPECT_FALSE(state->wallTemplate()->feetArea().has_value());
    EXPECT_TRUE(shown(QStringLiteral("templateAreaOption")));

    // The start zone counts by its area once one is drawn, though its lines stay.
    click(named(QStringLiteral("templateZoneStart")));
    // Counted by the lines for now: the hold at (0.2, 0.7) between 0.9 and 0.66.
    EXPECT_EQ(named<StyledText>(QStringLiteral("templateZoneTail"))->text(), english->tedZoneTail(1));
    // A box from (0.25, 0.35) to (0.45, 0.55) with the holds at (0.3, 0.4) and (0.4, 0.5) in it.
    // The one at (0.2, 0.7) is outside, so the count goes from 1 to 2; lines and area together
    // would give 3.
    state->changed(state->wallTemplate()->copyWith({.startArea = QList<double>{0.25, 0.35, 0.45, 0.35, 0.45, 0.55, 0.25, 0.55}}));
    settle();
    EXPECT_EQ(named<StyledText>(QStringLiteral("templateZoneTail"))->text(), english->tedZoneTail(2));
    EXPECT_TRUE(shown(QStringLiteral("templateLineOption"))) << "a template with an area opens in area mode";
}

TEST_F(TemplatePanelsScreenTest, picturesOfTheZonesStepWithItsBar)
{
    WallTemplateData data = readyTemplate();
    // Different left and right values make the line slope, so the pictures show a slanted vertical
    // line.
    data.top = ZoneLine{.left = 0.75, .right = 0.7, .vertical = true, .toRight = true};
    makeState(data);
    for (const bool on : {false, true}) {
        // Set before the window is opened, so each round builds its widgets in the right mode from
        // the start.
        dark = on;
        open([this] {
            return column({new TemplateZonesBar(*state), new OverlayPreview(*state, TemplateStep::zones, templatePanelsPhoto()),
                           new TemplateZonesStatus(*state)});
        }, QSize(460, 520));
        // The state is made once and outlives both windows, so in the second round this zone is
        // already the chosen one.
        click(named(QStringLiteral("templateZoneTop")));
        takePicture(*root, QStringLiteral("template-zones-step-%1").arg(on ? "dark" : "light"));
        closeWindow();
    }
}

}  // namespace
}  // namespace vrex::testing
