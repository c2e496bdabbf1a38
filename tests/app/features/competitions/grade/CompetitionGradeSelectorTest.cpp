// The competition grade field on screen: its chips and scale tabs by mouse and keyboard, what it
// reports (nothing for the owner's grade or the scale already shown), the unknown note opening and
// closing, and pictures in light and dark with the note.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/WidgetCatalogue.h"
#include "core/widgets/grade/GradeUnknownNote.h"
#include "features/competitions/presentation/grade/CompGradeChip.h"
#include "features/competitions/presentation/grade/CompScaleToggle.h"
#include "features/competitions/presentation/grade/CompetitionGradeSelector.h"
#include "platform/motion/MotionSettings.h"
#include "tests/app/core/layout/LayoutFixture.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Tests of the grade selector drive the real widget with synthetic mouse and key events and
// compare the scale it shows, the chips marked as selected and what its gradeChanged signal
// carries. They start with open, which builds a routed window, places a selector in it and returns
// a pointer that the window owns. Expectations keep two sources of change apart: setGrade stands
// for the owner and must stay silent, while presses on chips and tabs stand for the user and are
// counted by a spy. The text catalogue has to be installed before the first widget is built and
// may go only after the last one has been destroyed.
class CompetitionGradeSelectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
        // The same English catalogue answers for whatever widget asks, so expected labels do not
        // depend on the machine's language. The lambda captures this, which is why TearDown has to
        // take it out again.
        setCatalogueLookup([this](const QWidget*) { return english; });
    }
    void TearDown() override
    {
        // The order matters: the window goes first, the events it leaves behind are drained while
        // the lookup still answers, and only then is the lookup emptied. Left installed, it would
        // point into a destroyed fixture.
        window.reset();
        drainEvents();
        setCatalogueLookup({});
    }
    CompetitionGradeSelector* open(std::optional<QString> grade, ThemeMode mode = ThemeMode::light)
    {
        // A second call within a test replaces the window: the new one is built first, then the
        // old one is destroyed with its selector. A pointer returned by an earlier call is
        // dangling from here on.
        window = std::make_unique<RoutedWindow>(std::vector<providers::Override>{}, mode);
        window->window()->resize(420, 260);
        localizationScope.provide(window->window(), Localization::of(l10n::Locale(u"en")));
        auto* selector = window->place(new CompetitionGradeSelector(std::move(grade)));
        // Equal minimum and maximum pin the selector at 380 of the window's 420 pixels, so the
        // pictures do not depend on how the page would stretch it.
        selector->setMinimumWidth(380);
        selector->setMaximumWidth(380);
        drainEvents();
        return selector;
    }
    static void press(QWidget* target, Qt::Key key)
    {
        // The Tab reason makes the widget see a keyboard user arriving, not a click.
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, key);
    }
    static QStringList selectedChips(const CompetitionGradeSelector* selector)
    {
        // Gathers all selected chips, not just the first, so comparing with a one-element list
        // also fails when an old chip stays selected beside the new one.
        QStringList selected;
        for (CompGradeChip* chip : selector->chips())
            if (chip->selected()) selected.append(chip->grade());
        return selected;
    }

    std::shared_ptr<const l10n::AppLocalizations> english;
    std::unique_ptr<RoutedWindow> window;
    // In place before SetUp runs. TearDown has already destroyed the window by the time this scope
    // ends, so no widget of the test outlives it.
    motion::ScopedDurationScale instant{0};
};

TEST_F(CompetitionGradeSelectorTest, withoutAGrade6AIsSelectedOnTheFontScaleAndNothingIsReported)
{
    CompetitionGradeSelector* selector = open(std::nullopt);
    // The spy is attached after open, so it counts only what is reported from here on.
    QSignalSpy reported(selector, &CompetitionGradeSelector::gradeChanged);
    EXPECT_EQ(selector->shownScale(), GradeScale::font);
    EXPECT_EQ(selector->grade(), "6A");
    EXPECT_EQ(selectedChips(selector), QStringList{"6A"});
    // An assertion that stops the test, because front() on an empty list would be undefined
    // behaviour. The 27 include the "?" chip, which comes first.
    ASSERT_EQ(selector->chips().size(), 27u);
    EXPECT_EQ(selector->chips().front()->grade(), "?");
    EXPECT_EQ(selector->chips().front()->objectName(), "compGradeChip");
    EXPECT_TRUE(selector->scaleToggle()->tab(GradeScale::font)->selected());
    EXPECT_EQ(selector->scaleToggle()->tab(GradeScale::v)->label(), "V-scale");
    EXPECT_FALSE(selector->unknownNote()->isVisible());
    EXPECT_EQ(reported.count(), 0);
}

TEST_F(CompetitionGradeSelectorTest, theOwnersGradeChoosesTheScaleAndAnUnknownTextSelectsNoChip)
{
    CompetitionGradeSelector* selector = open(QString("V5"));
    QSignalSpy reported(selector, &CompetitionGradeSelector::gradeChanged);
    EXPECT_EQ(selector->shownScale(), GradeScale::v);
    EXPECT_EQ(selectedChips(selector), QStringList{"V5"});

    // Chips are matched by exact text: "6A+" is a chip, "6a+" is not. The text still decides the
    // scale, which turns from V back to font.
    selector->setGrade(QString("6a+"));
    EXPECT_EQ(selector->shownScale(), GradeScale::font);
    EXPECT_TRUE(selectedChips(selector).isEmpty());
    EXPECT_EQ(reported.count(), 0);
    // V reports the equivalent.
    QTest::mouseClick(selector->scaleToggle()->tab(GradeScale::v), Qt::LeftButton);
    ASSERT_EQ(reported.count(), 1);
    // takeFirst also removes the report, so the next count starts from zero.
    EXPECT_EQ(reported.takeFirst().at(0).toString(), "V3");
    EXPECT_EQ(selectedChips(selector), QStringList{"V3"});
    // The same grade passed again by the owner changes nothing.
    selector->setGrade(QString("6a+"));
    // The selector now holds V3, yet "6a+" is not taken as news: it is compared with what the
    // owner passed last, not with the user's choice. Otherwise the scale would have jumped back to
    // font.
    EXPECT_EQ(selector->shownScale(), GradeScale::v);
}

TEST_F(CompetitionGradeSelectorTest, theTabsReactToEnterAndSpaceAndTheShownScaleChangesNothing)
{
    CompetitionGradeSelector* selector = open(QString("6A+"));
    QSignalSpy reported(selector, &CompetitionGradeSelector::gradeChanged);
    CompScaleTab* font = selector->scaleToggle()->tab(GradeScale::font);
    CompScaleTab* v = selector->scaleToggle()->tab(GradeScale::v);
    ASSERT_EQ(font->focusPolicy(), Qt::StrongFocus);
    press(font, Qt::Key_Space);
    QTest::mouseClick(font, Qt::LeftButton);
    // Neither the key nor the click on the tab already shown may run a conversion, which could
    // replace the grade with a neighbour on the same scale.
    EXPECT_EQ(reported.count(), 0);
    EXPECT_EQ(selector->grade(), "6A+");

    press(v, Qt::Key_Return);
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported.takeFirst().at(0).toString(), "V3");
    EXPECT_TRUE(v->selected());
    EXPECT_FALSE(font->selected());
    // Return above is the main key and Enter the keypad's; Qt gives them different codes, so both
    // are tried.
    press(font, Qt::Key_Enter);
    ASSERT_EQ(reported.count(), 1);
    // Converting there and back is not lossless: 6A+ became V3, and V3 comes back as 6A.
    EXPECT_EQ(reported.takeFirst().at(0).toString(), "6A");
}

TEST_F(CompetitionGradeSelectorTest, aChipIsChosenByMouseOrKeyboardAndReported)
{
    CompetitionGradeSelector* selector = open(QString("6A"));
    QSignalSpy reported(selector, &CompetitionGradeSelector::gradeChanged);
    CompGradeChip* chip = selector->chip("7B+");
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(chip->accessibleName(), "7B+");
    // Read as a property by name, through the meta-object system, and not through the chip's own
    // methods.
    EXPECT_EQ(chip->property("text").toString(), "7B+");
    press(chip, Qt::Key_Space);
    ASSERT_EQ(reported.count(), 1);
    EXPECT_EQ(reported.takeFirst().at(0).toString(), "7B+");
    EXPECT_EQ(selectedChips(selector), QStringList{"7B+"});
    QTest::mouseClick(selector->chip("4+"), Qt::LeftButton);
    EXPECT_EQ(reported.takeFirst().at(0).toString(), "4+");
}

TEST_F(CompetitionGradeSelectorTest, theUnknownNoteOpensWithTheChipClosesWithItsButtonAndStaysClosed)
{
    CompetitionGradeSelector* selector = open(QString("?"));
    QSignalSpy reported(selector, &CompetitionGradeSelector::gradeChanged);
    EXPECT_EQ(selectedChips(selector), QStringList{"?"});
    // A "?" given by the owner selects the chip but leaves the note closed; it takes a press on
    // the chip to open it.
    EXPECT_FALSE(selector->unknownNote()->isVisible());

    QTest::mouseClick(selector->chip("?"), Qt::LeftButton);
    EXPECT_TRUE(selector->unknownNote()->isVisible());
    // Switching the scale keeps "?" and its note, and reports it.
    QTest::mouseClick(selector->scaleToggle()->tab(GradeScale::v), Qt::LeftButton);
    // last() makes the check independent of whether the click on the already selected chip was
    // reported too.
    EXPECT_EQ(reported.last().at(0).toString(), "?");
    EXPECT_TRUE(selector->unknownNote()->isVisible());
    drainEvents();

    HitArea* close = selector->unknownNote()->closeButton();
    ASSERT_NE(close, nullptr);
    close->setFocus(Qt::TabFocusReason);
    QTest::keyClick(close, Qt::Key_Return);
    EXPECT_FALSE(selector->unknownNote()->isVisible());
    QTest::mouseClick(selector->chip("V2"), Qt::LeftButton);
    // The owner's "?" does not bring the closed note back, whereas the click on the chip below
    // does.
    selector->setGrade(QString("?"));
    EXPECT_FALSE(selector->unknownNote()->isVisible());
    QTest::mouseClick(selector->chip("?"), Qt::LeftButton);
    EXPECT_TRUE(selector->unknownNote()->isVisible());
}

TEST_F(CompetitionGradeSelectorTest, picturesWithTheUnknownNoteInLightAndDark)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        // Starting from 6B makes the first picture one without the note. The selector is fetched
        // anew in each round because open destroys the previous window.
        CompetitionGradeSelector* selector = open(QString("6B"), mode);
        const QString name = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        takePicture(*window->window(), QStringLiteral("comp_grade_selector_%1").arg(name));
        QTest::mouseClick(selector->chip("?"), Qt::LeftButton);
        // Lets the layout take in the opened note, so that both the picture and the chip's place
        // used below are final.
        drainEvents();
        const QImage picture = takePicture(*window->window(), QStringLiteral("comp_grade_note_%1").arg(name));
        EXPECT_TRUE(selector->unknownNote()->isVisible());
        // The selected chip's accent border.
        EXPECT_TRUE(showsColour(picture, themeOf(selector)->colors.accent, placeOf(selector->chip("?"), window->window()), 10));
    }
}

}  // namespace
}  // namespace vrex::testing
