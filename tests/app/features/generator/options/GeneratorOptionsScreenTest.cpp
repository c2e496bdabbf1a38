// The generator's options page opened over a routed window of a session whose settings live in a
// real preferences file, with the English catalogue and the manual clock; the opener's callback
// stores what the page reports, as the generator screen does. Every control reporting a whole new
// settings value, the exclusive options, the random sections dimmed and inert, the draw chip's
// answer, the back button's none, Tab reaching every control, the help dialog, and pictures of the
// whole page in light and dark.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/controls/SegmentedControl.h"
#include "core/widgets/controls/ToggleSwitch.h"
#include "core/widgets/dialogs/InfoDialog.h"
#include "features/generator/data/GeneratorSettingsNotifier.h"
#include "features/generator/presentation/options/GeneratorOptionsScreen.h"
#include "features/generator/presentation/options/GeneratorOptionsScreenParts.h"
#include "features/generator/presentation/options/GeneratorOptionsScreenRules.h"
#include "features/generator/presentation/options/OptionPreviewGeometry.h"
#include "features/generator/presentation/options/OptionPreviews.h"
#include "platform/clock/Clock.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderContainer.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"
#include "tests/support/RouterWindow.h"
#include "tests/support/StartedTask.h"
#include "tests/support/TemporaryFolders.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using Section = GeneratorOptionsScreen::Section;
using preferences::PreferencesStore;
using preferences::preferencesProvider;
namespace rules = generatorOptionsRules;

// The recommended settings with the shape fixed, so that every control takes input.
GeneratorSettings everyControlActive()
{
    // The shape is the one setting that the recommended values leave to chance, so switching it
    // off is enough to make the other sections' controls usable too.
    return GeneratorSettings::recommended().withRandom(RandomSetting::shape, false);
}

// A test calls open() with its starting settings, acts on the page it returns, and then looks at
// two things: reports, which holds what the page sent through its callback, and stored(), which is
// what the provider now holds. The window is built by the first open() and reused until
// closeWindow(). Time stands still unless pump() moves it.
class GeneratorOptionsScreenTest : public ::testing::Test, public RouterWindowFixture {
public:
    void SetUp() override
    {
        // A fatal failure here ends SetUp early and skips the test body, but TearDown still runs.
        // That is why TearDown checks the container before disposing of it.
        ASSERT_TRUE(dir.isValid());
        prefs = PreferencesStore::open(dir.filePath(QStringLiteral("preferences.json")));
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The lookup captures the fixture, so it must be cleared in TearDown before the fixture
        // object is destroyed.
        setCatalogueLookup([this](const QWidget*) { return english; });
        // The override makes the settings provider read and write this test's own file in the
        // temporary folder.
        container = providers::ProviderContainer::create({preferencesProvider.overrideWithValue(prefs)});
    }

    void TearDown() override
    {
        // The order matters: the window goes first, while the container its pages were shown with
        // still exists. Then the container is disposed of, and work still queued is run to its
        // end. The catalogue lookup is cleared last, so that a widget asking for text during all
        // this still gets an answer.
        closeWindow();
        if (container) container->dispose();
        container.reset();
        drainEventsAndWorkers();
        setCatalogueLookup({});
    }

    void showWindow(ThemeMode mode = ThemeMode::light, QSize size = QSize(520, 900))
    {
        router::RouterConfig config;
        config.initialLocation = QStringLiteral("/");
        // There is a single route, and its page carries an object name because open() finds it by
        // that name to use it as the opener.
        showPages(container, std::move(config),
                  {router::Route{.path = QStringLiteral("/"),
                                 .builder = [](const router::RouteState&) -> QWidget* {
                                     auto* page = new BackgroundPage;
                                     page->setObjectName(QStringLiteral("generatorHome"));
                                     return page;
                                 }}},
                  {.mode = mode, .size = size, .guardTaps = false});
        settle();
    }

    void closeWindow()
    {
        // The task is dropped before the window, since it was started on a page inside that
        // window. Tests that loop over modes or settings call this function between rounds,
        // because open() builds a window, with its mode and size, only when there is none.
        opening.reset();
        resetWindow();
        settle();
    }

    // Writing goes through the notifier, so a page that is already open follows the change just as
    // it follows its own reports.
    void store(const GeneratorSettings& settings) { container->read(generatorSettingsProvider.notifier())->set(settings); }
    GeneratorSettings stored() { return container->read(generatorSettingsProvider); }

    // Opens the page as the generator screen does: its callback stores each reported value.
    GeneratorOptionsScreen* open(const GeneratorSettings& start, ThemeMode mode = ThemeMode::light, QSize size = QSize(520, 900))
    {
        // The settings are stored before the page is built, so its first state already shows them.
        // When a window exists, the mode and size arguments have no effect.
        store(start);
        if (!scope) showWindow(mode, size);
        QWidget* home = root->findChild<QWidget*>(QStringLiteral("generatorHome"));
        // The running task is kept so that a test can later ask for the page's answer, which is
        // "draw" or nothing. Opening the page again replaces it.
        opening = std::make_unique<StartedTask<std::optional<QString>>>(openGeneratorOptions(home, [this](GeneratorSettings s) {
            // Values that a test stores directly are not recorded here, so an empty list proves
            // that the page itself reported nothing.
            reports.push_back(s);
            store(s);
        }));
        // One second on the manual clock, in ten steps, lets the page arrive before screen() looks
        // for a visible one.
        pump(std::chrono::milliseconds(1000));
        return screen();
    }

    // Returns null when there is no window or no visible options page, and the drawing test uses
    // that to see that the page has left. Hidden pages are passed over because a page that was
    // closed may still exist as a widget.
    GeneratorOptionsScreen* screen() const
    {
        if (!root) return nullptr;
        for (GeneratorOptionsScreen* shown : root->window()->findChildren<GeneratorOptionsScreen*>()) {
            if (shown->isVisible()) return shown;
        }
        return nullptr;
    }

    static void settle()
    {
        // Handling one event can queue others, for instance a stored value that leads to a new
        // layout and then to a repaint, so a single round may not be enough.
        for (int i = 0; i < 6; ++i) drainEvents();
    }

    // Lets the page transitions run on the manual clock.
    void pump(std::chrono::milliseconds total)
    {
        // The time is split into steps of 100 ms with the events handled in between, so that an
        // animation started by one step is carried on by the following ones. A total that is not a
        // multiple of 100 is rounded up: 250 ms advances the clock by 300.
        for (std::chrono::milliseconds done{0}; done < total; done += std::chrono::milliseconds(100)) {
            clock.advance(std::chrono::milliseconds(100));
            settle();
        }
    }

    void click(QWidget* widget)
    {
        // A failed assertion leaves this helper but not the test that called it, which carries on
        // with its next line.
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        settle();
    }

    // A click at a point along a slider, in its middle height.
    void pressAt(QWidget* slider, double x)
    {
        ASSERT_NE(slider, nullptr);
        // Rounding picks the pixel nearest to the wanted position: 123.6 becomes 124, where a
        // plain cast would give 123. The height is taken 20 pixels up from the slider's bottom
        // edge.
        const QPoint at(static_cast<int>(std::lround(x)), slider->height() - 20);
        QTest::mousePress(slider, Qt::LeftButton, {}, at);
        QTest::mouseRelease(slider, Qt::LeftButton, {}, at);
        settle();
    }

    void key(QWidget* widget, Qt::Key k)
    {
        ASSERT_NE(widget, nullptr);
        // The focus is given with the reason that the Tab key would give, so the widget is in the
        // state of a keyboard user when the key arrives.
        widget->setFocus(Qt::TabFocusReason);
        QTest::keyClick(widget, k);
        settle();
    }

    // Members are destroyed in reverse order, so the folder outlives the preferences store whose
    // file lies in it.
    vrex::testing::TemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs;
    std::shared_ptr<const l10n::AppLocalizations> english;
    std::shared_ptr<providers::ProviderContainer> container;
    clock::ManualClock clock;
    // The scope is built from the clock above it, so the two must keep this order. On destruction
    // the scope then ends before the clock does.
    clock::ScopedClock clockScope{clock};
    std::unique_ptr<StartedTask<std::optional<QString>>> opening;
    std::vector<GeneratorSettings> reports;
};

TEST_F(GeneratorOptionsScreenTest, aFirstRunShowsTheRecommendedSettingsInTheSectionsOrder)
{
    GeneratorOptionsScreen* page = open(GeneratorSettings::recommended());
    ASSERT_NE(page, nullptr);
    // The titles are in the order of the Section values, so one index serves both the list and the
    // lookup of the section.
    const QStringList titles{"Grade", "Dynamic move", "Campus", "Number of holds", "Route shape", "Band width",
                             "Feet below the start", "Start", "Top", "Zone", "Feet"};
    // Starting at -1 lets a first section at y = 0 pass. Asking for a strictly greater y each time
    // then proves the order on the screen and not just the order of the enum.
    int lastY = -1;
    for (int i = 0; i < GeneratorOptionsScreen::kSectionCount; ++i) {
        OptionSection* section = page->section(static_cast<Section>(i));
        SCOPED_TRACE(titles[i].toStdString());
        EXPECT_EQ(section->title(), titles[i]);
        EXPECT_TRUE(section->isVisible());
        EXPECT_GT(section->y(), lastY);
        lastY = section->y();
        EXPECT_EQ(section->infoButton()->label(), "What " + titles[i] + " does");
    }
    // Six sections can be randomised; the others have no toggle.
    for (const Section s : {Section::grade, Section::dyno, Section::campus, Section::zone, Section::feet}) {
        // A section that cannot be randomised returns null here, so code that walks over all the
        // sections must check the toggle before using it.
        EXPECT_EQ(page->section(s)->randomToggle(), nullptr);
    }
    EXPECT_EQ(page->findChild<StyledText*>(QStringLiteral("optionsTitle"))->text(), "Settings");
    EXPECT_EQ(page->backButton()->label(), "Back to the route");
    EXPECT_EQ(page->rangeLabel()->text(), QStringLiteral("6A – 7A+"));
    EXPECT_EQ(page->scaleToggle()->control()->selected(), 0);
    EXPECT_EQ(page->gradeSlider()->maximum(), 19);
    // Exact comparison is fine for this double, because the steps are eighths and binary floating
    // point holds those without error.
    EXPECT_EQ(page->densitySlider()->value(), 0.5);
    EXPECT_EQ(page->densityValue()->text(), "Normal");
    EXPECT_FALSE(page->dynoSwitch()->value());
    EXPECT_FALSE(page->campusSwitch()->value());
    // The recommended settings draw the shape per route.
    EXPECT_TRUE(page->section(Section::shape)->randomToggle()->isOn());
    EXPECT_EQ(page->section(Section::shape)->help(), english->optShapeRandomHelp());
    EXPECT_FALSE(page->shapePreview()->isVisible());
    EXPECT_EQ(page->drawChip()->label(), "Draw your own");
    EXPECT_EQ(page->angleSlider()->labelText()->text(), QStringLiteral("Angle 40°"));
    // For hands, feet and tops the segment's index is the number minus one, so index 1 here means
    // two hands, while index 0 in the next two rows means one foot and one top.
    EXPECT_EQ(page->handRow()->control()->selected(), 1);
    EXPECT_EQ(page->footRow()->control()->selected(), 0);
    EXPECT_EQ(page->topsRow()->control()->selected(), 0);
    EXPECT_TRUE(page->feetTrackingChip()->isSelected());
    EXPECT_FALSE(page->feetAllChip()->isSelected());
    // Showing the settings must not count as changing them. A report during opening would write to
    // the user's preferences without any input.
    EXPECT_TRUE(reports.empty());
}

TEST_F(GeneratorOptionsScreenTest, everyControlReportsAWholeNewSettingsValueOnce)
{
    const GeneratorSettings start = everyControlActive();
    const GeneratorOptions o = start.options();
    struct Case {
        const char* what;
        // The page is passed in when the case runs, since the table is built before the page is
        // opened.
        std::function<void(GeneratorOptionsScreenTest&, GeneratorOptionsScreen&)> act;
        // The whole value is compared, so a case fails as well when its control changes a setting
        // it has nothing to do with.
        GeneratorSettings expected;
    };
    using T = GeneratorOptionsScreenTest;
    using S = GeneratorOptionsScreen;
    // Pressing what is already selected, such as the Font tab or the straight chip, still has to
    // report once, with a value equal to the start. The other rows name the result of one step or
    // of an end: one key press takes the density from 0.5 to 0.5 + 0.125 = 0.625, and End takes
    // the corridor to 0.8. A press on the grade slider at position 0 moves the low thumb and
    // leaves the high one alone.
    const std::vector<Case> cases{
        {"the V tab", [](T& t, S& p) { t.click(p.scaleToggle()->control()->segment(1)); }, start.withScale(true)},
        {"the current Font tab again", [](T& t, S& p) { t.click(p.scaleToggle()->control()->segment(0)); }, start.withScale(false)},
        {"the high grade one down", [](T& t, S& p) { t.key(p.gradeSlider()->highThumb(), Qt::Key_Left); },
         start.withRange(start.lowIndex(), start.highIndex() - 1)},
        {"the low grade one up", [](T& t, S& p) { t.key(p.gradeSlider()->lowThumb(), Qt::Key_Right); },
         start.withRange(start.lowIndex() + 1, start.highIndex())},
        {"a press at the left end takes the low thumb there",
         [](T& t, S& p) { t.pressAt(p.gradeSlider(), p.gradeSlider()->positionOf(0)); }, start.withRange(0, start.highIndex())},
        {"a press at the right end takes the high thumb there",
         [](T& t, S& p) { t.pressAt(p.gradeSlider(), p.gradeSlider()->positionOf(19)); }, start.withRange(start.lowIndex(), 19)},
        {"a press at the widest cone", [](T& t, S& p) { t.pressAt(p.angleSlider()->slider(), p.angleSlider()->slider()->positionOf(90)); },
         start.withOptions(o.copyWith({.feetAngle = 90}))},
        {"the dynamic move on", [](T& t, S& p) { t.click(p.dynoSwitch()); }, start.withOptions(o.copyWith({.dyno = true}))},
        {"campus on", [](T& t, S& p) { t.click(p.campusSwitch()); }, start.withOptions(o.copyWith({.campus = true}))},
        {"density one step more", [](T& t, S& p) { t.key(p.densitySlider(), Qt::Key_Right); },
         start.withOptions(o.copyWith({.density = 0.625}))},
        {"the arc chip", [](T& t, S& p) { t.click(p.shapeChips()[3]); }, start.withOptions(o.copyWith({.shape = RouteShape::arc}))},
        {"the selected straight chip again", [](T& t, S& p) { t.click(p.shapeChips()[0]); }, start},
        {"the whole corridor", [](T& t, S& p) { t.key(p.bandAlong()->slider(), Qt::Key_End); },
         start.withOptions(o.copyWith({.corridor = 0.8}))},
        {"a little bulge", [](T& t, S& p) { t.key(p.bandBulge()->slider(), Qt::Key_Right); },
         start.withOptions(o.copyWith({.bulge = 0.008}))},
        {"the narrowest cone", [](T& t, S& p) { t.key(p.angleSlider()->slider(), Qt::Key_Home); },
         start.withOptions(o.copyWith({.feetAngle = 10}))},
        {"one start hand", [](T& t, S& p) { t.click(p.handRow()->control()->segment(0)); }, start.withOptions(o.copyWith({.startHands = 1}))},
        {"two start feet", [](T& t, S& p) { t.click(p.footRow()->control()->segment(1)); }, start.withOptions(o.copyWith({.startFeet = 2}))},
        {"two tops", [](T& t, S& p) { t.click(p.topsRow()->control()->segment(1)); }, start.withOptions(o.copyWith({.tops = 2}))},
        {"the zone on", [](T& t, S& p) { t.click(p.zoneSwitch()); }, start.withOptions(o.copyWith({.zone = true}))},
        {"free feet", [](T& t, S& p) { t.click(p.feetAllChip()); }, start.withOptions(o.copyWith({.feet = FeetRule::allFeet}))},
        {"the selected foot rule again", [](T& t, S& p) { t.click(p.feetTrackingChip()); }, start},
        {"random density", [](T& t, S& p) { t.click(p.section(Section::density)->randomToggle()); },
         start.withRandom(RandomSetting::density, true)},
        {"random shape", [](T& t, S& p) { t.click(p.section(Section::shape)->randomToggle()); },
         start.withRandom(RandomSetting::shape, true)},
        {"random band", [](T& t, S& p) { t.click(p.section(Section::band)->randomToggle()); }, start.withRandom(RandomSetting::band, true)},
        {"random cone", [](T& t, S& p) { t.click(p.section(Section::feetAngle)->randomToggle()); },
         start.withRandom(RandomSetting::feetAngle, true)},
        {"random start", [](T& t, S& p) { t.click(p.section(Section::start)->randomToggle()); },
         start.withRandom(RandomSetting::start, true)},
        {"random tops", [](T& t, S& p) { t.click(p.section(Section::tops)->randomToggle()); }, start.withRandom(RandomSetting::tops, true)},
    };
    // The window is very tall so that the cases can press controls far down the page without
    // scrolling to them first.
    GeneratorOptionsScreen* page = open(start, ThemeMode::light, QSize(560, 3400));
    ASSERT_NE(page, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One page serves all the cases, so each begins by storing the start again and letting the
        // page take it over. Otherwise the two tops of one case would still be set when the next
        // one expects nothing but the zone to have changed.
        store(start);
        settle();
        reports.clear();
        c.act(*this, *page);
        // This must stop the test on failure, because back() on an empty vector is undefined.
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports.back(), c.expected);
        // The callback has stored the report by now, so this also checks that the page shows the
        // value it sent.
        EXPECT_EQ(page->shown(), c.expected);
    }
}

TEST_F(GeneratorOptionsScreenTest, draggingTheDensitySliderReportsEveryStepItCrosses)
{
    GeneratorOptionsScreen* page = open(everyControlActive(), ThemeMode::light, QSize(560, 3400));
    ASSERT_NE(page, nullptr);
    OptionSlider* slider = page->densitySlider();
    // The press lands on the current value, 0.5, and so reports nothing. That leaves exactly one
    // report for each of the three moves below.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(static_cast<int>(slider->positionOf(0.5)), slider->height() / 2));
    for (const double to : {0.625, 0.75, 0.875}) {
        // The event is built by hand to look like a drag: no button changed with this event, but
        // the left one is listed as held down.
        QMouseEvent move(QEvent::MouseMove, QPointF(slider->positionOf(to), slider->height() / 2.0),
                         slider->mapToGlobal(QPointF(slider->positionOf(to), slider->height() / 2.0)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        // Each step's report is stored and handed back to the page before the next move, as it
        // would be during a slow drag. The slider has to keep its drag going through those
        // updates.
        settle();
    }
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(static_cast<int>(slider->positionOf(0.875)), slider->height() / 2));
    settle();
    // The release comes at the value already reached, so it must not add a fourth report.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].options().density, 0.625);
    EXPECT_EQ(reports[2].options().density, 0.875);
    EXPECT_EQ(stored().options().density, 0.875);
    EXPECT_EQ(page->densityValue()->text(), "More");
}

TEST_F(GeneratorOptionsScreenTest, campusHidesTheFootChoicesAndAFootRuleTurnsItOffAgain)
{
    // The dynamic move is on from the start, so that switching campus on has something to switch
    // off.
    GeneratorOptionsScreen* page = open(everyControlActive().withOptions(everyControlActive().options().copyWith({.dyno = true})),
                                        ThemeMode::light, QSize(560, 3400));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->section(Section::feetAngle)->isVisible());
    EXPECT_TRUE(page->footRow()->isVisible());
    click(page->campusSwitch());
    // Campus going on and the dynamic move going off arrive as one report, so the store does not
    // pass through a state with both on.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(stored().options().campus);
    EXPECT_FALSE(stored().options().dyno);
    EXPECT_FALSE(page->dynoSwitch()->value());
    EXPECT_FALSE(page->section(Section::feetAngle)->isVisible());
    EXPECT_FALSE(page->footRow()->isVisible());
    EXPECT_TRUE(page->handRow()->isVisible());
    EXPECT_EQ(page->section(Section::start)->help(), english->optStartHelpHandsOnly());
    EXPECT_EQ(page->section(Section::feet)->help(), english->optFeetCampusHelp());
    // While campus is on neither chip is selected, although a foot rule is still stored
    // underneath.
    EXPECT_FALSE(page->feetAllChip()->isSelected());
    EXPECT_FALSE(page->feetTrackingChip()->isSelected());

    // The stored rule is tracking already, so what this click really changes is campus. With
    // campus off, the cone section and the start's usual help come back.
    click(page->feetTrackingChip());
    EXPECT_FALSE(stored().options().campus);
    EXPECT_EQ(stored().options().feet, FeetRule::tracking);
    EXPECT_TRUE(page->section(Section::feetAngle)->isVisible());
    EXPECT_TRUE(page->feetTrackingChip()->isSelected());
    EXPECT_EQ(page->section(Section::start)->help(), english->optStartHelp());

    // The dynamic move turns campus off; switching either off leaves the other.
    click(page->campusSwitch());
    click(page->dynoSwitch());
    EXPECT_TRUE(stored().options().dyno);
    EXPECT_FALSE(stored().options().campus);
    // Campus was switched off by the dynamic move and is not brought back when the dynamic move
    // goes off, so both end up off.
    click(page->dynoSwitch());
    EXPECT_FALSE(stored().options().dyno);
    EXPECT_FALSE(stored().options().campus);
}

TEST_F(GeneratorOptionsScreenTest, withFreeFeetNeitherTheConeNorTheFootRowIsShownWhateverCampusIs)
{
    for (const bool campus : {false, true}) {
        SCOPED_TRACE(campus);
        const GeneratorSettings settings =
            everyControlActive().withOptions(GeneratorOptions{}.copyWith({.campus = campus, .feet = FeetRule::allFeet}));
        GeneratorOptionsScreen* page = open(settings);
        ASSERT_NE(page, nullptr);
        // isHidden() tells whether the widget itself was hidden, whereas isVisible() would also be
        // false because of a hidden parent.
        EXPECT_TRUE(page->section(Section::feetAngle)->isHidden());
        EXPECT_TRUE(page->footRow()->isHidden());
        // With free feet stored, the chip is selected only while campus is off. Campus clears the
        // selection without changing the rule.
        EXPECT_EQ(page->feetAllChip()->isSelected(), !campus);
        EXPECT_EQ(page->section(Section::feet)->help(), campus ? english->optFeetCampusHelp() : english->optFeetAllHelp());
        // Without this the next round would open its page in the same window, on top of the one
        // from this round.
        closeWindow();
    }
}

TEST_F(GeneratorOptionsScreenTest, aDrawnShapeHasNoPreviewAndItsChipAsksToDrawAgain)
{
    const GeneratorSettings drawn = everyControlActive().withOptions(GeneratorOptions{}.copyWith({.shape = RouteShape::custom}));
    GeneratorOptionsScreen* page = open(drawn, ThemeMode::light, QSize(560, 3400));
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->shapePreview()->isVisible());
    // The drawn shape has no chip among the ordinary ones, so none of them may look selected. The
    // draw chip stands for it and changes its label to say so.
    for (OptionChoice* chip : page->shapeChips()) EXPECT_FALSE(chip->isSelected());
    EXPECT_TRUE(page->drawChip()->isSelected());
    EXPECT_EQ(page->drawChip()->label(), QStringLiteral("Custom – draw again"));
    EXPECT_EQ(page->section(Section::shape)->help(), english->optHelpCustom());
    // The chip holds the keyboard focus when its click closes the page, so the closing is tried
    // with the focus inside the page that goes away.
    page->drawChip()->setFocus(Qt::TabFocusReason);
    click(page->drawChip());
    // The answer is expected before the clock moves on, so it does not depend on the closing
    // transition. The pump further down then lets the page leave the screen.
    ASSERT_TRUE(opening->finish());
    EXPECT_EQ(opening->value(), std::optional<QString>(QStringLiteral("draw")));
    // Asking to draw is the page's answer to its opener and not a change of settings, so the
    // callback must stay silent.
    EXPECT_TRUE(reports.empty());
    pump(std::chrono::milliseconds(1000));
    EXPECT_EQ(screen(), nullptr);
}

TEST_F(GeneratorOptionsScreenTest, theDrawChipByKeyboardAnswersDrawAndTheBackButtonAndEscapeAnswerNothing)
{
    GeneratorOptionsScreen* page = open(everyControlActive());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->shapePreview()->isVisible());
    key(page->drawChip(), Qt::Key_Space);
    ASSERT_TRUE(opening->finish());
    EXPECT_EQ(opening->value(), std::optional<QString>(QStringLiteral("draw")));

    // The window is kept between the three openings. The second that open() pumps lets the
    // previous page leave and the new one arrive.
    page = open(everyControlActive());
    ASSERT_NE(page, nullptr);
    click(page->backButton());
    pump(std::chrono::milliseconds(1000));
    ASSERT_TRUE(opening->finish());
    EXPECT_EQ(opening->value(), std::nullopt);

    page = open(everyControlActive());
    ASSERT_NE(page, nullptr);
    // Escape is exercised through the window's handler instead of a key event. A true result means
    // that there was something to go back from.
    EXPECT_TRUE(window->escape().goBack());
    settle();
    ASSERT_TRUE(opening->finish());
    EXPECT_EQ(opening->value(), std::nullopt);
    // The list is never cleared in this test, so this covers all three ways of leaving the page.
    EXPECT_TRUE(reports.empty());
}

TEST_F(GeneratorOptionsScreenTest, randomSectionsAreDimmedAndInertWhileTheirToggleStaysActive)
{
    GeneratorSettings settings = everyControlActive();
    // withRandom returns a changed copy, so each round has to assign the result for the flags to
    // add up.
    for (const RandomSetting setting : kAllRandomSettings) settings = settings.withRandom(setting, true);
    GeneratorOptionsScreen* page = open(settings, ThemeMode::light, QSize(560, 3400));
    ASSERT_NE(page, nullptr);
    for (const Section s : {Section::density, Section::shape, Section::band, Section::feetAngle, Section::start, Section::tops}) {
        OptionSection* section = page->section(s);
        SCOPED_TRACE(section->title().toStdString());
        EXPECT_TRUE(section->contentInert());
        // The effect sits on the section's content and not on the section, which leaves the header
        // with its random toggle at full strength.
        auto* dim = qobject_cast<QGraphicsOpacityEffect*>(section->content()->graphicsEffect());
        ASSERT_NE(dim, nullptr);
        EXPECT_DOUBLE_EQ(dim->opacity(), 0.35);
        EXPECT_TRUE(section->randomToggle()->isOn());
        EXPECT_EQ(section->randomToggle()->toolTip(), "Random on");
        EXPECT_TRUE(section->randomToggle()->isEnabled());
    }
    EXPECT_FALSE(page->shapePreview()->isVisible());
    EXPECT_EQ(page->section(Section::shape)->help(), english->optShapeRandomHelp());
    // Clicks on dimmed controls change nothing.
    QTest::mouseClick(page->shapeChips()[2], Qt::LeftButton, {}, page->shapeChips()[2]->rect().center());
    QTest::mouseClick(page->topsRow()->control()->segment(1), Qt::LeftButton);
    // The point is 4 pixels from the left end, far from the thumb at 0.5, so a slider that still
    // took input would jump and report.
    QTest::mouseClick(page->densitySlider(), Qt::LeftButton, {}, QPoint(4, page->densitySlider()->height() / 2));
    settle();
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(page->drawChip()->isEnabled());
    // The toggle itself still answers.
    click(page->section(Section::tops)->randomToggle());
    // Even with the six sections random, one click switches off its own section alone, and the
    // page shows that at once.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_FALSE(reports.back().isRandom(RandomSetting::tops));
    EXPECT_FALSE(page->section(Section::tops)->contentInert());
    // An active section has no effect at all instead of one at full opacity, so other code must
    // expect null here.
    EXPECT_EQ(page->section(Section::tops)->content()->graphicsEffect(), nullptr);
    EXPECT_EQ(page->section(Section::tops)->randomToggle()->toolTip(), "Random");
}

TEST_F(GeneratorOptionsScreenTest, tabReachesEveryControlInReadingOrder)
{
    GeneratorOptionsScreen* page = open(everyControlActive(), ThemeMode::light, QSize(560, 1000));
    ASSERT_NE(page, nullptr);
    // The expected order is built from the sections themselves: first the back button, then for
    // each section its info button, its random toggle if it has one, and its controls from left to
    // right.
    QList<QWidget*> expected{page->backButton()};
    for (int i = 0; i < GeneratorOptionsScreen::kSectionCount; ++i) {
        OptionSection* section = page->section(static_cast<Section>(i));
        expected << section->infoButton();
        if (section->randomToggle()) expected << section->randomToggle();
        switch (static_cast<Section>(i)) {
        case Section::grade:
            expected << page->scaleToggle()->control()->segment(0) << page->scaleToggle()->control()->segment(1)
                     << page->gradeSlider()->lowThumb() << page->gradeSlider()->highThumb();
            break;
        case Section::dyno: expected << page->dynoSwitch(); break;
        case Section::campus: expected << page->campusSwitch(); break;
        case Section::density: expected << page->densitySlider(); break;
        case Section::shape:
            // The chips are added one by one, since each is a Tab stop of its own and not part of
            // a group that is entered once.
            for (OptionChoice* chip : page->shapeChips()) expected << chip;
            expected << page->drawChip();
            break;
        case Section::band: expected << page->bandAlong()->slider() << page->bandBulge()->slider(); break;
        case Section::feetAngle: expected << page->angleSlider()->slider(); break;
        case Section::start:
            expected << page->handRow()->control()->segment(0) << page->handRow()->control()->segment(1)
                     << page->footRow()->control()->segment(0) << page->footRow()->control()->segment(1);
            break;
        case Section::tops: expected << page->topsRow()->control()->segment(0) << page->topsRow()->control()->segment(1); break;
        case Section::zone: expected << page->zoneSwitch(); break;
        case Section::feet: expected << page->feetAllChip() << page->feetTrackingChip(); break;
        }
    }
    page->backButton()->setFocus(Qt::TabFocusReason);
    QList<QWidget*> reached{QApplication::focusWidget()};
    // Normally the walk ends when the focus comes round to a widget already seen. The limit, five
    // more than the expected number, stops it if that does not happen.
    for (int i = 0; i < expected.size() + 5; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        if (!focused || reached.contains(focused)) break;
        // Stops outside the page are passed over but not recorded, so they neither spoil the
        // comparison nor end the walk.
        if (page->isAncestorOf(focused)) reached << focused;
    }
    // Used for the failure message alone: it prints object names, or class names for widgets
    // without one, where the raw pointers would say nothing.
    auto names = [](const QList<QWidget*>& widgets) {
        QStringList out;
        for (QWidget* w : widgets) out << (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
        return out.join(' ').toStdString();
    };
    EXPECT_EQ(reached, expected) << names(reached) << "\n" << names(expected);
    // Moving the focus through the sliders and chips must not change any of them.
    EXPECT_TRUE(reports.empty());
}

TEST_F(GeneratorOptionsScreenTest, aStoredDensityOffTheStepsIsShownSnappedAndNotReported)
{
    // 0.3 is 2.4 eighths, so the nearest step is 2 / 8 = 0.25. The page shows that step and its
    // label, while the store keeps 0.3 because opening the page reports nothing.
    const GeneratorSettings settings = everyControlActive().withOptions(GeneratorOptions{}.copyWith({.density = 0.3}));
    GeneratorOptionsScreen* page = open(settings);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->densitySlider()->value(), 0.25);
    EXPECT_EQ(page->densityValue()->text(), "Fewer");
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(stored().options().density, 0.3);
}

TEST_F(GeneratorOptionsScreenTest, theDensityPreviewShowsOneStripPerEndOfTheRangeTheHigherWithFewerDots)
{
    GeneratorOptionsScreen* page = open(everyControlActive().withScale(true).withRange(2, 9));
    ASSERT_NE(page, nullptr);
    DensityPreview* preview = page->densityPreview();
    ASSERT_TRUE(preview->strips()[1]->isVisible());
    EXPECT_EQ(preview->labels()[0]->text(), "V2");
    EXPECT_EQ(preview->labels()[1]->text(), "V9");
    EXPECT_EQ(preview->caption()->text(), "holds per arm span");
    const double lowN = preview->strips()[0]->painter().holdsPerSpan;
    const double highN = preview->strips()[1]->painter().holdsPerSpan;
    // The lower strip gets the position of V2, 2 / 15 or about 0.133, together with the default
    // density of 0.5.
    EXPECT_DOUBLE_EQ(lowN, optionPreviewGeometry::holdsPerSpan(2.0 / 15, 0.5));
    // Both counts are taken for the same width of 300, so the difference comes from the holds per
    // arm span and not from the strips' sizes on the screen.
    EXPECT_GT(optionPreviewGeometry::spanDots(lowN, 300).size(), optionPreviewGeometry::spanDots(highN, 300).size());
    EXPECT_EQ(page->rangeLabel()->text(), QStringLiteral("V2 – V9"));
    EXPECT_EQ(page->gradeSlider()->maximum(), 15);

    // This change does not come from the page's own controls. The open page has to follow the
    // store and drop to one strip and a label without a dash.
    store(stored().withRange(4, 4));
    settle();
    EXPECT_FALSE(preview->strips()[1]->isVisible());
    EXPECT_EQ(preview->labels()[0]->text(), "V4");
    EXPECT_EQ(page->rangeLabel()->text(), "V4");
}

TEST_F(GeneratorOptionsScreenTest, theInfoButtonShowsTheSectionsHelpInADialog)
{
    GeneratorOptionsScreen* page = open(everyControlActive(), ThemeMode::light, QSize(560, 3400));
    ASSERT_NE(page, nullptr);
    click(page->section(Section::band)->infoButton());
    // The dialog is looked up from the top-level window, as it is not expected among the children
    // of the options page.
    InfoDialogContent* dialog = root->window()->findChild<InfoDialogContent*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleText()->text(), "Band width");
    ASSERT_EQ(dialog->paragraphTexts().size(), 1u);
    EXPECT_EQ(dialog->paragraphTexts()[0]->text(), english->optBandHelp());
    // Closing may delete the dialog. A QPointer becomes null when that happens, where the plain
    // pointer would be left dangling.
    const QPointer<InfoDialogContent> shown = dialog;
    click(dialog->button());
    // Objects released with deleteLater() go when their deferred deletion is delivered, so it is
    // sent here explicitly. The check below accepts both outcomes, deleted or merely hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
    EXPECT_TRUE(shown.isNull() || !shown->isVisible());
    EXPECT_TRUE(reports.empty());
}

TEST_F(GeneratorOptionsScreenTest, picturesOfTheWholePageInBothModes)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString name = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        // One random section puts the dimmed look into the pictures too, next to the switches that
        // are turned on and the arc's preview.
        GeneratorSettings settings = everyControlActive().withRandom(RandomSetting::band, true);
        settings = settings.withOptions(settings.options().copyWith({.dyno = true, .shape = RouteShape::arc, .zone = true}));
        GeneratorOptionsScreen* page = open(settings, mode, QSize(520, 900));
        ASSERT_NE(page, nullptr);
        QScrollBar* bar = page->scrollArea()->verticalScrollBar();
        ASSERT_GT(bar->maximum(), 0);
        // Each step is 80 pixels shorter than the viewport, so neighbouring pictures overlap and
        // nothing is lost at a seam.
        const int step = page->scrollArea()->viewport()->height() - 80;
        int shot = 0;
        for (int y = 0;; y += step) {
            // The last position is held at the bar's maximum. With a viewport of 800 and a maximum
            // of 1500 the step is 720, and the pictures are taken at 0, 720, 1440 and 1500.
            bar->setValue(std::min(y, bar->maximum()));
            settle();
            const QImage picture = takePicture(*root->window(), QStringLiteral("generator_options_%1_%2").arg(name).arg(shot++));
            EXPECT_FALSE(picture.isNull());
            // The check comes after the picture, so that the bottom of the page is taken before
            // the loop ends.
            if (y >= bar->maximum()) break;
        }
        EXPECT_GE(shot, 3);
        // The page is the theme's background; the app bar's title is there.
        const QImage top = takePicture(*root->window(), QStringLiteral("generator_options_%1_last").arg(name));
        EXPECT_TRUE(showsColour(top, themeOf(page)->colors.surface));
        // The next round needs a new window, because open() ignores the mode while one exists.
        closeWindow();
    }
}

// The four previews as the page lays them out, in both modes: the band's route line in the
// secondary text colour, the shape's frame in the border colour; a preview given its own value again
// paints nothing new.
TEST(GeneratorOptionPreviews, picturesInBothModesAndRepaintsOnlyOnNewValues)
{
    // This test has no fixture, so it sets the catalogue lookup itself. The lambda holds its own
    // shared pointer, which keeps the catalogue alive for as long as the lookup is set.
    const auto english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    setCatalogueLookup([english](const QWidget*) { return english; });
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString name = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The page lives on the stack and is the parent of everything created below, so each
        // round's widgets are destroyed with it.
        BackgroundPage page;
        (new ThemeHost(&page, false))->setMode(mode);
        localizationScope.provide(&page, Localization::of(l10n::Locale(u"en")));
        auto* column = new QVBoxLayout(&page);
        auto* brush = new BrushPreview(0.3, 0.3, &page);
        auto* triangle = new TrianglePreview(70, &page);
        auto* density = new DensityPreview(0.5, {{"5A", 0.1}, {"7C", 0.8}}, &page);
        auto* shape = new ShapePreview(RouteShape::zigzag, &page);
        // The list's type is spelled out because the four pointers have different types, from
        // which a plain braced list could not be deduced.
        for (QWidget* preview : std::initializer_list<QWidget*>{brush, triangle, density, shape}) column->addWidget(preview);
        page.resize(420, 520);
        const QImage picture = takePicture(page, QStringLiteral("generator_option_previews_") + name);
        const AppColors colors = colorsOf(&page);
        // The point is the middle of the band's preview, where the route line runs, translated
        // into the page's coordinates because the picture shows the whole page.
        const QPoint brushAt = brush->mapTo(&page, QPoint(brush->width() / 2, brush->height() / 2));
        EXPECT_TRUE(nearColour(picture.pixel(brushAt), colors.textSecondary, 40));
        // The geometry is worked out again for the width that the layout gave the preview, which
        // tells where the frame's left edge was painted. The point tested is at 60, half of the
        // height of 120.
        const optionPreviewGeometry::ShapeGeometry g = optionPreviewGeometry::shape(RouteShape::zigzag, shape->width(), 120);
        const QPoint frameAt = shape->mapTo(&page, QPoint(static_cast<int>(g.frame.left()), 60));
        EXPECT_TRUE(nearColour(picture.pixel(frameAt), colors.border, 60)) << name.toStdString();
        EXPECT_EQ(density->labels()[1]->text(), "7C");
        EXPECT_EQ(density->caption()->text(), "holds per arm span");

        // The picture above has already painted the preview, so the count starts from that and not
        // from zero.
        const int painted = brush->paints();
        brush->setValues(0.3, 0.3);
        triangle->setAngle(70);
        // The count is read before the events are handled. A repaint wrongly requested by
        // setAngle() would be carried out in processEvents() and show as a higher number.
        const int trianglePainted = triangle->paints();
        QCoreApplication::processEvents();
        EXPECT_EQ(brush->paints(), painted);
        EXPECT_EQ(triangle->paints(), trianglePainted);
        // One of the two values stays the same, so a difference in the other alone has to be
        // enough for a new painting.
        brush->setValues(0.3, 0.5);
        brush->repaint();
        EXPECT_GT(brush->paints(), painted);
    }
    // The lookup is shared by the whole test program, so it is cleared to keep this catalogue from
    // reaching the tests that run afterwards.
    setCatalogueLookup({});
}

}  // namespace
}  // namespace vrex::testing
