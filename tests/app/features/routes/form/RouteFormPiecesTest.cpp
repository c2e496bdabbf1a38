// The route forms' pieces on a themed English page: the scale toggle's tabs, taps and keys, the
// photo action buttons enabled and disabled, the grade field's chips, scale and note, the date tile and its calendar's bounds, and pictures
// of them in both modes (VREX_PICTURES_DIR=<folder> keeps them as PNG).
#include "app/l10n/Locale.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "features/routes/domain/RouteFormGrade.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/dialogs/DateTimePickers.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "core/holds/tools/PhotoActionButton.h"
#include "features/routes/presentation/form/RouteDateTile.h"
#include "features/routes/presentation/form/RouteGradeField.h"
#include "core/widgets/controls/InfoDot.h"
#include "core/widgets/grade/GradeUnknownNote.h"
#include "platform/clock/Clock.h"
#include "features/routes/presentation/form/RouteScaleToggle.h"
#include "platform/motion/MotionSettings.h"
#include "tests/support/BackgroundPage.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QTest>
#include <QVBoxLayout>

#include <QAbstractScrollArea>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vrex {
namespace {

using testing::BackgroundPage;

// Drives the route form's small widgets on a bare page and checks what they report, what they show
// and how they are painted. The suite runs once in light and once in dark mode. The constructor
// gives the page its theme, its English texts and an empty row before the test body starts, and
// show() then puts a widget into that row. From there the interaction tests send mouse and key
// events, drain the event loop and only then read the widget and the values its callback
// collected. The picture tests search a grab of the page for expected colours inside a widget's
// place.
class RouteFormPiecesTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    RouteFormPiecesTest()
    {
        // The page has to exist first, because the theme host, the localization and the row are
        // all attached to it. All three are in place before the test body runs.
        page = std::make_unique<BackgroundPage>();
        (new ThemeHost(page.get(), false))->setMode(GetParam());
        localizationScope.provide(page.get(), Localization::of(l10n::Locale(u"en")));
        // A layout constructed with a widget installs itself on it, which is why show() can use
        // page->layout() straight away.
        new QHBoxLayout(page.get());
    }

    // Goes into the picture names, so that the light run and the dark run do not write over each
    // other's file.
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    // May be called more than once in a test: each call appends to the same row. Adding to the
    // layout makes the page the widget's parent, so the page deletes it and the tests hold plain
    // pointers. The final drain lets layout and show events through, since sizes and places read
    // earlier would not be settled.
    void show(QWidget* widget)
    {
        page->layout()->addWidget(widget);
        page->resize(320, 80);
        page->show();
        testing::drainEvents();
    }

    // Members are destroyed in reverse order, so being declared before the page keeps the zero
    // scale in force until the page and its widgets are gone.
    motion::ScopedDurationScale instant_{0};
    std::unique_ptr<BackgroundPage> page;
};

TEST_P(RouteFormPiecesTest, theScaleToggleTellsItsSideAlsoWhenSelectedAndTheFormRecomputesTheGrade)
{
    RouteFormGrade form = RouteFormGrade::opened(QStringLiteral("6A+"));
    std::vector<bool> told;
    // Declared apart from its construction because the callback captures the variable by
    // reference. The callback reads it only when a tab is activated, and by then it points to the
    // finished toggle.
    RouteScaleToggle* toggle = nullptr;
    // The side makes a round trip: the toggle reports it, the form recomputes the grade, and the
    // toggle is set from the form's answer. The check of inV() after each step therefore covers
    // both ends.
    toggle = new RouteScaleToggle(form.inV(), RouteScaleToggle::SelectedFill::surface, [&](bool inV) {
        told.push_back(inV);
        form.chooseScale(inV);
        toggle->setInV(form.inV());
    });
    show(toggle);
    EXPECT_EQ(toggle->tab(false)->label(), "Font");
    EXPECT_EQ(toggle->tab(true)->label(), "V-scale");
    EXPECT_TRUE(toggle->tab(false)->isSelected());

    // One activation: side is true for the V tab and false for the Font tab, and grade is what the
    // form must hold afterwards.
    struct Step {
        bool side;
        bool byKey;
        const char* grade;
    };
    // The steps form a chain, each starting from the grade the one before left: 6A+ becomes 6A,
    // then V3, stays V3, and returns to 6A. Changing their order changes the expected grades.
    const Step steps[] = {
        {false, false, "6A"},  // the side already selected recomputes "6A+" to "6A"
        {true, false, "V3"},
        {true, true, "V3"},
        {false, true, "6A"},
    };
    for (const Step& step : steps) {
        Segment* tab = toggle->tab(step.side);
        if (step.byKey) {
            tab->setFocus();
            // Space is used on the V tab and Return on the Font tab, so the two key steps cover
            // both activation keys.
            QTest::keyClick(tab, step.side ? Qt::Key_Space : Qt::Key_Return);
        } else {
            QTest::mouseClick(tab, Qt::LeftButton);
        }
        testing::drainEvents();
        // Fatal on purpose, because calling back() on an empty vector is undefined.
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), step.side);
        EXPECT_EQ(form.grade(), QString::fromUtf8(step.grade));
        EXPECT_EQ(toggle->inV(), step.side);
    }
    // Four steps give exactly four reports. Steps one and three activate the side that is already
    // selected, so a toggle that kept quiet about those would end at two.
    EXPECT_EQ(told.size(), 4u);
    // Tab reaches both tabs.
    EXPECT_EQ(toggle->tab(false)->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    // The policy is masked with the flag because a stronger one such as Qt::StrongFocus contains
    // the tab bit along with others.
    EXPECT_EQ(toggle->tab(true)->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
}

TEST_P(RouteFormPiecesTest, scaleTogglePictures)
{
    // The callbacks are empty since nothing is tapped here. The two toggles differ in both side
    // and fill, so one picture holds Font selected on the surface fill and V selected on the
    // accent tint.
    auto* create = new RouteScaleToggle(false, RouteScaleToggle::SelectedFill::surface, {});
    auto* edit = new RouteScaleToggle(true, RouteScaleToggle::SelectedFill::accentTint, {});
    show(create);
    show(edit);
    // No focus ring over the resting look (an earlier test may have left the keyboard mode on).
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    testing::drainEvents();
    const AppColors& colors = GetParam() == ThemeMode::dark ? darkColors() : lightColors();
    const QImage picture = testing::takePicture(*page, QStringLiteral("route-scale-toggle-") + mode());
    // The selected tabs' labels are drawn in the accent; nothing is clipped.
    EXPECT_TRUE(testing::showsColour(picture, colors.accent, testing::placeOf(create->tab(false), page.get()), 40));
    EXPECT_TRUE(testing::showsColour(picture, colors.accent, testing::placeOf(edit->tab(true), page.get()), 40));
    // The row could squeeze a toggle below its size hint, and its labels would then lose room; a
    // width of at least the hint rules that out.
    EXPECT_GE(create->width(), create->sizeHint().width());
    EXPECT_GE(edit->width(), edit->sizeHint().width());
}

TEST_P(RouteFormPiecesTest, thePhotoActionButtonTapsWhenEnabledAndIsInertWhenDisabled)
{
    // Passed in explicitly, so the enabled colours can be told from the palette's: the icon takes
    // it as it is and the fill takes it at an opacity of 0.09.
    const QColor blue(0xFF1769CC);
    int taps = 0;
    auto* add = new PhotoActionButton(PhotoActionButton::addPhotos(), QStringLiteral("Add photo"), [&] { ++taps; }, blue);
    show(add);
    const AppColors& colors = GetParam() == ThemeMode::dark ? darkColors() : lightColors();
    EXPECT_EQ(add->size(), QSize(44, 44));
    EXPECT_EQ(add->toolTip(), "Add photo");
    EXPECT_EQ(add->fillColour(), withOpacity(blue, 0.09));
    EXPECT_EQ(add->iconColour(), blue);
    QTest::mouseClick(add, Qt::LeftButton);
    add->setFocus();
    QTest::keyClick(add, Qt::Key_Return);
    QTest::keyClick(add, Qt::Key_Space);
    // One click, Return and Space make three. The same total is expected again after the
    // disabling, where a click and a key must add nothing.
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(add->focusPolicy() & Qt::TabFocus, Qt::TabFocus);

    // An empty action is what disables the button. Its colours then come from the theme instead of
    // the blue it was given, and it leaves the tab order.
    add->setAction({});
    testing::drainEvents();
    EXPECT_FALSE(add->isActionEnabled());
    EXPECT_EQ(add->fillColour(), withOpacity(colors.border, 0.55));
    EXPECT_EQ(add->iconColour(), colors.textMuted);
    QTest::mouseClick(add, Qt::LeftButton);
    // The key event is sent directly to the button, whatever its focus policy, so it is the button
    // itself that has to ignore it.
    QTest::keyClick(add, Qt::Key_Space);
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(add->focusPolicy(), Qt::NoFocus);
}

TEST_P(RouteFormPiecesTest, photoActionButtonPictures)
{
    auto* add = new PhotoActionButton(PhotoActionButton::addPhotos(), QStringLiteral("Add photo"), [] {}, QColor(0xFF1769CC));
    // Given the same blue as the enabled button and differing only in its empty action, so the
    // missing blue in the picture can come only from the disabled look.
    auto* addDisabled = new PhotoActionButton(PhotoActionButton::addPhotos(), QStringLiteral("Add photo"), {}, QColor(0xFF1769CC));
    auto* remove = new PhotoActionButton(PhotoActionButton::glyph(Glyph::deleteOutline), QStringLiteral("Remove photo"), [] {},
                                         QColor(0xFFEF4444));
    show(add);
    show(addDisabled);
    show(remove);
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    testing::drainEvents();
    const QImage picture = testing::takePicture(*page, QStringLiteral("route-photo-action-buttons-") + mode());
    EXPECT_TRUE(testing::showsColour(picture, QColor(0xFF1769CC), testing::placeOf(add, page.get()), 40));
    EXPECT_TRUE(testing::showsColour(picture, QColor(0xFFEF4444), testing::placeOf(remove, page.get()), 40));
    EXPECT_FALSE(testing::showsColour(picture, QColor(0xFF1769CC), testing::placeOf(addDisabled, page.get()), 40));
}

// A picker that records what it was asked and answers as told.
struct PickerProbe {
    // Read at the moment the picker is asked, so a test sets it before each tap. Left empty, it
    // acts as a cancelled dialog.
    std::optional<QDate> answer;
    int asked = 0;
    // This and the next two fields keep the arguments of the latest request only; each new one
    // overwrites them.
    RouteDateRange range;
    QDate initial;
    QString help;

    // The returned function holds a pointer to this probe, so the probe must still exist whenever
    // the tile asks for a date.
    RouteDatePicker picker()
    {
        // A plain lambda that calls a member coroutine instead of being one itself. A coroutine
        // lambda reads its captures from the lambda object, which may be gone by the time it
        // resumes, while the member's coroutine frame keeps its own copy of this and of the
        // arguments.
        return [this](RouteDateRange r, QDate start, QString text) { return respond(r, start, std::move(text)); };
    }
    // Taken by value so that the coroutine frame owns the arguments. The body awaits nothing, so
    // once it runs it goes through to its answer in one go.
    QCoro::Task<std::optional<QDate>> respond(RouteDateRange r, QDate start, QString text)
    {
        ++asked;
        range = r;
        initial = start;
        help = std::move(text);
        co_return std::optional<QDate>(answer);
    }
};

TEST_P(RouteFormPiecesTest, theDateTileOffers1980ToTodayOfTheClockAndTellsAChosenDayOrAClear)
{
    // Fixes today at 18 December 2026. The end of the offered range and the day an undated tile's
    // picker opens on are both expected to be this date.
    clock::ManualClock manual(QDateTime(QDate(2026, 12, 18), QTime(9, 30)));
    clock::Clock::install(&manual);
    std::vector<std::optional<QDateTime>> told;
    RouteDateTile* tile = nullptr;
    // The callback gives the date back with setDate, as the owner of the value would. The later
    // checks of the text and of the clear button look at the tile after this round trip.
    tile = new RouteDateTile(std::nullopt, [&](std::optional<QDateTime> date) {
        told.push_back(date);
        tile->setDate(date);
    });
    PickerProbe probe;
    // Set before the first tap, so that a tap asks the probe and no calendar dialog opens.
    tile->setPicker(probe.picker());
    show(tile);
    EXPECT_EQ(tile->text(), "Unknown date (optional)");
    // Without a date the clear button is absent, not merely hidden. It is therefore fetched from
    // the tile again after each change instead of being kept in a variable.
    EXPECT_EQ(tile->clearButton(), nullptr);

    // Cancelled: nothing changes.
    QTest::mouseClick(tile, Qt::LeftButton);
    testing::drainEvents();
    EXPECT_EQ(probe.asked, 1);
    EXPECT_EQ(probe.range.first, QDate(1980, 1, 1));
    EXPECT_EQ(probe.range.last, QDate(2026, 12, 18));
    // An undated tile opens its picker on today, which is also the last day of the range.
    EXPECT_EQ(probe.initial, QDate(2026, 12, 18));
    EXPECT_EQ(probe.help, "When was this route set?");
    EXPECT_TRUE(told.empty());

    // The first day offered, by the keyboard.
    probe.answer = QDate(1980, 1, 1);
    tile->setFocus();
    QTest::keyClick(tile, Qt::Key_Space);
    testing::drainEvents();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.back()->date(), QDate(1980, 1, 1));
    EXPECT_EQ(tile->text(), shortDate(tile, *told.back()));
    ASSERT_NE(tile->clearButton(), nullptr);
    EXPECT_EQ(tile->clearButton()->toolTip(), "Clear date");

    // The picker opens on the tile's date; a day outside the range is never taken.
    probe.answer = QDate(2026, 12, 19);
    QTest::keyClick(tile, Qt::Key_Return);
    testing::drainEvents();
    EXPECT_EQ(probe.initial, QDate(1980, 1, 1));
    EXPECT_EQ(told.size(), 1u);

    // The last day offered is today; then the clear button tells none.
    probe.answer = QDate(2026, 12, 18);
    QTest::keyClick(tile, Qt::Key_Return);
    testing::drainEvents();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told.back()->date(), QDate(2026, 12, 18));
    // Clearing goes through the same callback as choosing, as an empty optional, and makes the
    // third report. The tile then looks as it did at the start.
    QTest::mouseClick(tile->clearButton(), Qt::LeftButton);
    testing::drainEvents();
    ASSERT_EQ(told.size(), 3u);
    EXPECT_FALSE(told.back().has_value());
    EXPECT_EQ(tile->clearButton(), nullptr);
    EXPECT_EQ(tile->text(), "Unknown date (optional)");
    clock::Clock::install(nullptr);
}

TEST_P(RouteFormPiecesTest, theCalendarNeverOffersADayBefore1980OrAfterToday)
{
    // The late hour must not matter: the range keeps only the day, so its end is still 18
    // December.
    const RouteDateRange range = RouteDateRange::endingAt(QDateTime(QDate(2026, 12, 18), QTime(23, 0)));
    // The frame is built without being shown and has no parent here, so the test owns it.
    std::unique_ptr<VrexDialogFrame> frame(buildDatePicker(
        {.first = range.first, .last = range.last, .initial = QDate(2024, 3, 1), .title = QStringLiteral("When?")},
        QStringLiteral("Cancel")));
    auto* calendar = frame->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->minimumDate(), QDate(1980, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2026, 12, 18));
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 1));
    // QCalendarWidget moves a date outside its limits to the nearer limit: 5 January 2027 becomes
    // 18 December 2026, and 1 June 1979 below becomes 1 January 1980.
    calendar->setSelectedDate(QDate(2027, 1, 5));
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 18));
    calendar->setSelectedDate(QDate(1979, 6, 1));
    EXPECT_EQ(calendar->selectedDate(), QDate(1980, 1, 1));
}

TEST_P(RouteFormPiecesTest, dateTilePictures)
{
    auto* empty = new RouteDateTile(std::nullopt, {});
    auto* dated = new RouteDateTile(QDateTime(QDate(2024, 3, 1), QTime(10, 0)), {});
    // The row is filled by hand because show() would set a width of 320, and two tiles side by
    // side get 560 here.
    page->layout()->addWidget(empty);
    page->layout()->addWidget(dated);
    page->resize(560, 80);
    page->show();
    testing::drainEvents();
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    testing::drainEvents();
    const AppColors& colors = GetParam() == ThemeMode::dark ? darkColors() : lightColors();
    const QImage picture = testing::takePicture(*page, QStringLiteral("route-date-tile-") + mode());
    EXPECT_TRUE(testing::showsColour(picture, colors.accent, testing::placeOf(dated, page.get()), 30));
    // The accent marks a chosen date, so an empty tile must not show it.
    EXPECT_FALSE(testing::showsColour(picture, colors.accent, testing::placeOf(empty, page.get()), 10));
    EXPECT_EQ(empty->height(), 52);
}

TEST_P(RouteFormPiecesTest, gradeChipsChooseTheGradeAndFollowTheScale)
{
    // One action on the field and the full state expected after it. The scale, the chosen chip and
    // the note are listed separately because they do not follow from each other: a grade can lack
    // a chip and still show no note.
    struct Step {
        const char* action;  // a chip's grade, or "Font" / "V" for the toggle
        bool byKey;
        const char* grade;
        bool inV;
        const char* selected;  // "" when no chip is chosen
        bool note;
    };
    struct Case {
        const char* opened;
        std::vector<Step> steps;
    };
    // Each case is a chain on one field. From 6A a tap on 7A+ and then on V gives V7, and V12
    // turned back to Font gives 8A+. From 6A+ a tap on the selected Font side gives 6A. The
    // unknown grade survives a change of scale, and so does P, which has no chip on either scale
    // and so leaves none selected until 9C is tapped.
    const Case cases[] = {
        {"6A", {{"7A+", false, "7A+", false, "7A+", false}, {"V", false, "V7", true, "V7", false},
                {"V12", true, "V12", true, "V12", false}, {"Font", true, "8A+", false, "8A+", false}}},
        {"6A+", {{"Font", false, "6A", false, "6A", false}}},
        {"V5", {{"?", false, "?", true, "?", true}, {"Font", false, "?", false, "?", true}, {"5+", true, "5+", false, "5+", false}}},
        {"P", {{"V", false, "P", true, "", false}, {"Font", true, "P", false, "", false}, {"9C", false, "9C", false, "9C", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opened);
        int told = 0;
        // A fresh field for each case, so neither the grade nor the report count carries over.
        auto* field = new RouteGradeField(RouteFormGrade::opened(QString::fromUtf8(c.opened)),
                                          RouteScaleToggle::SelectedFill::surface, [&](const RouteFormGrade&) { ++told; });
        show(field);
        int steps = 0;
        for (const Step& step : c.steps) {
            SCOPED_TRACE(step.action);
            const QString action = QString::fromUtf8(step.action);
            // Looked up again in each step because the chips depend on the scale: the V12 chip can
            // be found only after the V tab was used. The comparison is with the whole text, so a
            // chip such as V12 is not mistaken for the toggle.
            QWidget* target = action == "Font" ? field->scaleToggle()->tab(false)
                              : action == "V"  ? field->scaleToggle()->tab(true)
                                               : field->chip(action);
            ASSERT_NE(target, nullptr);
            if (step.byKey) {
                target->setFocus();
                QTest::keyClick(target, Qt::Key_Space);
            } else {
                QTest::mouseClick(target, Qt::LeftButton);
            }
            testing::drainEvents();
            // Exactly one report for each action, also when the grade stays as it was, as with P
            // and the unknown grade on a change of scale.
            EXPECT_EQ(told, ++steps);
            EXPECT_EQ(field->grade().grade(), QString::fromUtf8(step.grade));
            EXPECT_EQ(field->grade().inV(), step.inV);
            EXPECT_EQ(field->selectedChip(), QString::fromUtf8(step.selected));
            EXPECT_EQ(field->chipLabels(), RouteFormGrade::chips(step.inV));
            EXPECT_EQ(field->unknownNote()->isVisible(), step.note);
            EXPECT_EQ(static_cast<Segment*>(field->chip(QStringLiteral("?")))->isSelected(), QString::fromUtf8(step.grade) == "?");
        }
        // Takes the field out of the page's row; otherwise the next case's field would have to
        // share the row with it.
        delete field;
    }
}

// A grade far along the strip is scrolled into view when the field opens with it or is given it.
TEST_P(RouteFormPiecesTest, theChosenChipIsScrolledIntoTheStripsView)
{
    // The event loop runs once while the field has neither its width nor a place on screen. The
    // chosen chip must still be in view afterwards, so a scroll done too early is not enough.
    auto* field = new RouteGradeField(RouteFormGrade::opened(QStringLiteral("8A")), RouteScaleToggle::SelectedFill::surface, {});
    testing::drainEvents();
    // Narrower than the whole strip of chips. With room for all of them, the checks that a far
    // chip is out of view would fail.
    field->setFixedWidth(360);
    show(field);
    testing::drainEvents();
    // Climbs from the chip to the scroll area around it and maps the chip into that area's
    // viewport. The whole chip has to lie inside, so one cut off at the edge counts as not in
    // view.
    const auto insideStrip = [&](const QString& grade) {
        QWidget* chip = field->chip(grade);
        QWidget* area = chip->parentWidget();
        while (area && !qobject_cast<QAbstractScrollArea*>(area)) area = area->parentWidget();
        if (!area) return false;
        QWidget* viewport = static_cast<QAbstractScrollArea*>(area)->viewport();
        const QRect at(chip->mapTo(viewport, QPoint()), chip->size());
        return viewport->rect().contains(at);
    };
    EXPECT_TRUE(insideStrip(QStringLiteral("8A")));
    EXPECT_FALSE(insideStrip(QStringLiteral("?")));
    // A grade near the other end, so the strip has to scroll back. That 8A leaves the view shows
    // that it really moved.
    field->setGrade(RouteFormGrade::opened(QStringLiteral("5")));
    testing::drainEvents();
    EXPECT_TRUE(insideStrip(QStringLiteral("5")));
    EXPECT_FALSE(insideStrip(QStringLiteral("8A")));
    delete field;
}

TEST_P(RouteFormPiecesTest, theUnknownNoteClosesForGoodUntilUnknownIsChosenAgain)
{
    auto* field = new RouteGradeField(RouteFormGrade(), RouteScaleToggle::SelectedFill::accentTint, {});
    show(field);
    EXPECT_FALSE(field->unknownNote()->isVisible());
    QTest::mouseClick(field->chip(QStringLiteral("?")), Qt::LeftButton);
    testing::drainEvents();
    ASSERT_TRUE(field->unknownNote()->isVisible());
    QTest::mouseClick(field->unknownNote()->closeButton(), Qt::LeftButton);
    testing::drainEvents();
    EXPECT_FALSE(field->unknownNote()->isVisible());
    // Closing the note hides the note and nothing else; the grade stays unknown.
    EXPECT_EQ(field->grade().grade(), "?");
    // Every control is reached by Tab.
    for (QWidget* control : {static_cast<QWidget*>(field->infoButton()), static_cast<QWidget*>(field->scaleToggle()->tab(true)),
                             field->chip(QStringLiteral("?")), field->chip(QStringLiteral("9C"))}) {
        EXPECT_EQ(control->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    }
}

TEST_P(RouteFormPiecesTest, gradeFieldPictures)
{
    auto* font = new RouteGradeField(RouteFormGrade(), RouteScaleToggle::SelectedFill::surface, {});
    // Opened on V3 to get onto the V scale, then set to unknown, which keeps that scale. The
    // second field thus shows the note together with V chips, as the last two checks confirm.
    RouteFormGrade unknown = RouteFormGrade::opened(QStringLiteral("V3"));
    unknown.chooseGrade(QStringLiteral("?"));
    auto* v = new RouteGradeField(unknown, RouteScaleToggle::SelectedFill::accentTint, {});
    // A widget accepts only one layout, so the row from the constructor has to go before the
    // column can take its place.
    delete page->layout();
    auto* column = new QVBoxLayout(page.get());
    column->addWidget(font);
    column->addWidget(v);
    // Takes up the spare height, so the two fields stay together at the top.
    column->addStretch(1);
    page->resize(560, 300);
    page->show();
    testing::drainEvents();
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    testing::drainEvents();
    const AppColors& colors = GetParam() == ThemeMode::dark ? darkColors() : lightColors();
    const QImage picture = testing::takePicture(*page, QStringLiteral("route-grade-field-") + mode());
    EXPECT_TRUE(testing::showsColour(picture, colors.accent, testing::placeOf(font->chip(QStringLiteral("6A")), page.get()), 40));
    EXPECT_TRUE(v->unknownNote()->isVisible());
    EXPECT_EQ(v->chipLabels().at(1), "V0");
}

// A TEST_P runs only through an instantiation; each value here reaches the tests through
// GetParam().
INSTANTIATE_TEST_SUITE_P(Modes, RouteFormPiecesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark));

}  // namespace
}  // namespace vrex
