// The route forms' pieces on a themed English page: the scale toggle's tabs, taps and keys, the
// photo action buttons enabled and disabled, the date tile and its calendar's bounds, and pictures
// of them in both modes (VREX_PICTURES_DIR=<folder> keeps them as PNG).
#include "app/l10n/Locale.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "features/routes/domain/RouteFormGrade.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/dialogs/DialogFrame.h"
#include "features/routes/presentation/form/PhotoActionButton.h"
#include "features/routes/presentation/form/RouteDateTile.h"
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

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vrex {
namespace {

using testing::BackgroundPage;

class RouteFormPiecesTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    RouteFormPiecesTest()
    {
        page = std::make_unique<BackgroundPage>();
        (new ThemeHost(page.get(), false))->setMode(GetParam());
        localizationScope.provide(page.get(), Localization::of(l10n::Locale(u"en")));
        new QHBoxLayout(page.get());
    }

    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }

    void show(QWidget* widget)
    {
        page->layout()->addWidget(widget);
        page->resize(320, 80);
        page->show();
        testing::drainEvents();
    }

    motion::ScopedDurationScale instant_{0};
    std::unique_ptr<BackgroundPage> page;
};

TEST_P(RouteFormPiecesTest, theScaleToggleTellsItsSideAlsoWhenSelectedAndTheFormRecomputesTheGrade)
{
    RouteFormGrade form = RouteFormGrade::opened(QStringLiteral("6A+"));
    std::vector<bool> told;
    RouteScaleToggle* toggle = nullptr;
    toggle = new RouteScaleToggle(form.inV(), RouteScaleToggle::SelectedFill::surface, [&](bool inV) {
        told.push_back(inV);
        form.chooseScale(inV);
        toggle->setInV(form.inV());
    });
    show(toggle);
    EXPECT_EQ(toggle->tab(false)->label(), "Font");
    EXPECT_EQ(toggle->tab(true)->label(), "V-scale");
    EXPECT_TRUE(toggle->tab(false)->isSelected());

    struct Step {
        bool side;
        bool byKey;
        const char* grade;
    };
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
            QTest::keyClick(tab, step.side ? Qt::Key_Space : Qt::Key_Return);
        } else {
            QTest::mouseClick(tab, Qt::LeftButton);
        }
        testing::drainEvents();
        ASSERT_FALSE(told.empty());
        EXPECT_EQ(told.back(), step.side);
        EXPECT_EQ(form.grade(), QString::fromUtf8(step.grade));
        EXPECT_EQ(toggle->inV(), step.side);
    }
    EXPECT_EQ(told.size(), 4u);
    // Tab reaches both tabs.
    EXPECT_EQ(toggle->tab(false)->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    EXPECT_EQ(toggle->tab(true)->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
}

TEST_P(RouteFormPiecesTest, scaleTogglePictures)
{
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
    EXPECT_GE(create->width(), create->sizeHint().width());
    EXPECT_GE(edit->width(), edit->sizeHint().width());
}

TEST_P(RouteFormPiecesTest, thePhotoActionButtonTapsWhenEnabledAndIsInertWhenDisabled)
{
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
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(add->focusPolicy() & Qt::TabFocus, Qt::TabFocus);

    add->setAction({});
    testing::drainEvents();
    EXPECT_FALSE(add->isActionEnabled());
    EXPECT_EQ(add->fillColour(), withOpacity(colors.border, 0.55));
    EXPECT_EQ(add->iconColour(), colors.textMuted);
    QTest::mouseClick(add, Qt::LeftButton);
    QTest::keyClick(add, Qt::Key_Space);
    EXPECT_EQ(taps, 3);
    EXPECT_EQ(add->focusPolicy(), Qt::NoFocus);
}

TEST_P(RouteFormPiecesTest, photoActionButtonPictures)
{
    auto* add = new PhotoActionButton(PhotoActionButton::addPhotos(), QStringLiteral("Add photo"), [] {}, QColor(0xFF1769CC));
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
    std::optional<QDate> answer;
    int asked = 0;
    RouteDateRange range;
    QDate initial;
    QString help;

    RouteDatePicker picker()
    {
        return [this](RouteDateRange r, QDate start, QString text) { return respond(r, start, std::move(text)); };
    }
    QCoro::Task<std::optional<QDate>> respond(RouteDateRange r, QDate start, QString text)
    {
        ++asked;
        range = r;
        initial = start;
        help = std::move(text);
        co_return answer;
    }
};

TEST_P(RouteFormPiecesTest, theDateTileOffers1980ToTodayOfTheClockAndTellsAChosenDayOrAClear)
{
    clock::ManualClock manual(QDateTime(QDate(2026, 12, 18), QTime(9, 30)));
    clock::Clock::install(&manual);
    std::vector<std::optional<QDateTime>> told;
    RouteDateTile* tile = nullptr;
    tile = new RouteDateTile(std::nullopt, [&](std::optional<QDateTime> date) {
        told.push_back(date);
        tile->setDate(date);
    });
    PickerProbe probe;
    tile->setPicker(probe.picker());
    show(tile);
    EXPECT_EQ(tile->text(), "Unknown date (optional)");
    EXPECT_EQ(tile->clearButton(), nullptr);

    // Cancelled: nothing changes.
    QTest::mouseClick(tile, Qt::LeftButton);
    testing::drainEvents();
    EXPECT_EQ(probe.asked, 1);
    EXPECT_EQ(probe.range.first, QDate(1980, 1, 1));
    EXPECT_EQ(probe.range.last, QDate(2026, 12, 18));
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
    const RouteDateRange range = RouteDateRange::endingAt(QDateTime(QDate(2026, 12, 18), QTime(23, 0)));
    std::unique_ptr<VrexDialogFrame> frame(buildRouteDatePicker(range, QDate(2024, 3, 1), QStringLiteral("When?"),
                                                                QStringLiteral("Cancel")));
    auto* calendar = frame->findChild<QCalendarWidget*>(QStringLiteral("routeDateCalendar"));
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->minimumDate(), QDate(1980, 1, 1));
    EXPECT_EQ(calendar->maximumDate(), QDate(2026, 12, 18));
    EXPECT_EQ(calendar->selectedDate(), QDate(2024, 3, 1));
    calendar->setSelectedDate(QDate(2027, 1, 5));
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 12, 18));
    calendar->setSelectedDate(QDate(1979, 6, 1));
    EXPECT_EQ(calendar->selectedDate(), QDate(1980, 1, 1));
}

TEST_P(RouteFormPiecesTest, dateTilePictures)
{
    auto* empty = new RouteDateTile(std::nullopt, {});
    auto* dated = new RouteDateTile(QDateTime(QDate(2024, 3, 1), QTime(10, 0)), {});
    page->layout()->addWidget(empty);
    page->layout()->addWidget(dated);
    page->resize(560, 80);
    page->show();
    if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
    testing::drainEvents();
    const AppColors& colors = GetParam() == ThemeMode::dark ? darkColors() : lightColors();
    const QImage picture = testing::takePicture(*page, QStringLiteral("route-date-tile-") + mode());
    EXPECT_TRUE(testing::showsColour(picture, colors.accent, testing::placeOf(dated, page.get()), 30));
    EXPECT_FALSE(testing::showsColour(picture, colors.accent, testing::placeOf(empty, page.get()), 10));
    EXPECT_EQ(empty->height(), 52);
}

INSTANTIATE_TEST_SUITE_P(Modes, RouteFormPiecesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark));

}  // namespace
}  // namespace vrex
