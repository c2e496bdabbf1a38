// Pictures of the grade wheel sheet, the grade table, the scale toggle and the photo look panel in
// both modes, checked for the colours that should be there (no stored reference images).
#include "core/grade/GradeScaleProvider.h"
#include "core/widgets/grade/GradeScaleToggle.h"
#include "core/widgets/grade/GradeTableSheet.h"
#include "core/widgets/grade/GradeUnknownNote.h"
#include "core/widgets/grade/GradeWheel.h"
#include "core/widgets/grade/GradeWheelSheet.h"
#include "core/widgets/photo_look/PhotoLookButton.h"
#include "core/widgets/photo_look/PhotoLookNotifier.h"
#include "core/widgets/photo_look/PhotoLookPanel.h"
#include "core/widgets/photo_look/PhotoLookSection.h"
#include "tests/app/core/pickers/PickersFixture.h"
#include "tests/support/Pictures.h"

#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace vrex {
namespace {

using namespace pickers_testing;
using testing::countColour;
using testing::nearColour;
using testing::over;

class PickerPicturesTest : public ::testing::TestWithParam<ThemeMode> {
protected:
    motion::ScopedDurationScale instant{0};
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }
};

TEST_P(PickerPicturesTest, wheelSheet)
{
    PickerWindow window(GetParam(), QSize(520, 640));
    auto shown = showGradeWheelSheet(QStringLiteral("Grade"), QStringLiteral("Pick the grade the route feels like."),
                                     QStringLiteral("Save"), QStringLiteral("6B+"), true);
    testing::drainEvents();
    auto* sheet = window.shown<GradeWheelSheet>();
    ASSERT_NE(sheet, nullptr);
    const QImage image = testing::takePicture(window.root(), QStringLiteral("grade-wheel-sheet-") + mode());
    // The sheet on its surface, each wheel's band in the blue at 12 %, the chosen items in the accent.
    const QRect font(sheet->fontWheel()->mapTo(&window.root(), QPoint()), sheet->fontWheel()->size());
    const QColor band = over(withOpacity(brand::blue, 0.12), colors().surface);
    const QRect bandRect(font.left(), font.center().y() - 20, font.width(), 40);
    EXPECT_GT(countColour(image, band, bandRect, 2), bandRect.width() * bandRect.height() / 2);
    EXPECT_GT(countColour(image, colors().accent, bandRect, 24), 10);
    EXPECT_GT(countColour(image, colors().textSecondary, font, 24), 10);
    // The whole sheet is on screen: its top under the window's top, the button above its bottom.
    EXPECT_GT(sheet->parentWidget()->geometry().top(), 0);
    window.router().rootNavigator().pop();
}

TEST_P(PickerPicturesTest, tableSheet)
{
    PickerWindow window(GetParam(), QSize(520, 900));
    auto shown = showGradeTableSheet();
    testing::drainEvents();
    auto* table = window.shown<GradeTableSheet>();
    ASSERT_NE(table, nullptr);
    const QImage image = testing::takePicture(window.root(), QStringLiteral("grade-table-sheet-") + mode());
    const QRect sheet(table->mapTo(&window.root(), QPoint()), table->size());
    // The panel in the page background colour, the four category colours in their strips.
    EXPECT_TRUE(nearColour(image.pixel(sheet.left() + 6, sheet.top() + 40), colors().background));
    for (const GradeCategory& category : GradeUtils::categories()) {
        EXPECT_GT(countColour(image, QColor::fromRgba(category.color), sheet, 2), 40) << std::hex << category.color;
    }
    EXPECT_GT(countColour(image, colors().surface, sheet, 1), 2000);
    window.router().rootNavigator().pop();
}

TEST_P(PickerPicturesTest, scaleToggleAndUnknownNote)
{
    PickerWindow window(GetParam(), QSize(360, 140));
    auto* page = window.home();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(20, 20, 20, 20);
    auto* toggle = new GradeScaleToggle(true);
    layout->addWidget(toggle, 0, Qt::AlignLeft);
    layout->addSpacing(16);
    layout->addWidget(new GradeUnknownNote([] {}));
    layout->addStretch(1);
    window.container().read(gradeScaleProvider.notifier())->set(GradeScale::v);
    testing::drainEvents();
    const QImage image = testing::takePicture(window.root(), QStringLiteral("grade-scale-toggle-") + mode());
    const QRect v(toggle->segment(GradeScale::v)->mapTo(&window.root(), QPoint()), toggle->segment(GradeScale::v)->size());
    const QRect font(toggle->segment(GradeScale::font)->mapTo(&window.root(), QPoint()),
                     toggle->segment(GradeScale::font)->size());
    // The selected segment on the surface with its text in the accent; the other on the frame's
    // background with its text in the secondary colour.
    EXPECT_GT(countColour(image, colors().surface, v, 1), v.width() * v.height() / 2);
    EXPECT_GT(countColour(image, colors().accent, v, 30), 3);
    EXPECT_GT(countColour(image, colors().background, font, 1), font.width() * font.height() / 2);
    EXPECT_GT(countColour(image, colors().textSecondary, font, 30), 3);
}

TEST_P(PickerPicturesTest, photoLookPanel)
{
    PickerWindow window(GetParam(), QSize(720, 640));
    auto* page = window.home();
    auto* layout = new QVBoxLayout(page);
    auto* button = new PhotoLookButton(36, false, true);
    layout->addWidget(button, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addStretch(1);
    window.container().read(photoLookProvider.notifier())->setShadows(-40);
    testing::drainEvents();
    button->activate();
    testing::drainEvents();
    auto* panel = window.shown<PhotoLookPanel>();
    ASSERT_NE(panel, nullptr);
    panel->section()->setExpanded(true);
    testing::drainEvents();
    const QImage image = testing::takePicture(window.root(), QStringLiteral("photo-look-panel-") + mode());
    const QRect card(panel->mapTo(&window.root(), QPoint()), panel->size());
    EXPECT_GT(countColour(image, colors().surface, card, 1), card.width() * card.height() / 2);
    // The brand-blue sliders and checks, the accent of the changed value.
    EXPECT_GT(countColour(image, brand::blue, card, 2), 200);
    EXPECT_GT(countColour(image, colors().accent, card, 30), 20);
    // The whole panel fits, under the top bar's height.
    EXPECT_EQ(card.top(), 52);
    EXPECT_LE(card.bottom(), 640 - 12);
    window.router().rootNavigator().pop();
}

std::string pickerModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}

INSTANTIATE_TEST_SUITE_P(Modes, PickerPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark), pickerModeName);

}  // namespace
}  // namespace vrex
