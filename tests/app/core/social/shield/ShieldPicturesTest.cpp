// Pictures of the report sheet (with a reason and details, and while sending) and of the content
// menu, in light and dark, checked for the colours that must be there. VREX_PICTURES_DIR=<folder>
// keeps them as PNG.
#include "core/social/shield/ContentMenu.h"
#include "core/social/shield/ReportSheet.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/AppColors.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/app/core/social/shield/ShieldViewFixture.h"
#include "tests/support/Pictures.h"
#include "tests/support/StartedTask.h"

#include <QPlainTextEdit>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Opens each modal over a real page, grabs the whole window as an image and looks for given
// colours inside the rectangles of given widgets, so a change of font or spacing does not fail the
// test by itself. The theme is set before anything is shown, and each picture waits for the event
// loop to settle. The tests end by finishing the task that showed the modal, so none is left open
// at teardown.
const QColor kWarningRed = QColor::fromRgba(0xFFEF4444);

class ShieldPicturesTest : public ShieldViewTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    void SetUp() override
    {
        ShieldViewTest::SetUp();
        showWindow({}, QStringLiteral("/home"), QSize(760, 720));
        theme->setMode(GetParam());
        // The clock is manual: what the theme change times moves on only by this step, and
        // settling then lets the widgets take the new colours.
        clock.advance(300ms);
        settle();
    }
    bool dark() const { return GetParam() == ThemeMode::dark; }
    QString mode() const { return dark() ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return dark() ? darkColors() : lightColors(); }
    // Mapped to `scope` because the pictures are taken of that widget; the rectangle and the image
    // then share one origin.
    QRect placeInWindow(const QWidget* widget) const { return QRect(widget->mapTo(scope, QPoint(0, 0)), widget->size()); }
};

TEST_P(ShieldPicturesTest, reportSheet)
{
    StartedTask<bool> shown(showReportSheet(page(), ReportTarget::route, QStringLiteral("walls/w1/routes/r1")));
    settle();
    auto* sheet = top<ReportSheet>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_LE(sheet->width(), reportSheetMetrics::maxWidth);
    sheet->selectReason(1);
    sheet->detailsField()->setPlainText(QStringLiteral("Offensive words in the route's name and a rude photo."));
    settle();
    const QImage picture = takePicture(*scope, QStringLiteral("report-sheet-") + mode());
    const QRect area = placeInWindow(sheet);
    EXPECT_TRUE(showsColour(picture, colors().surface, area));
    EXPECT_TRUE(showsColour(picture, kWarningRed, placeInWindow(sheet->sendButton())));
    EXPECT_TRUE(showsColour(picture, colors().accent, placeInWindow(sheet->reasonOptions()[1]), 12));
    // Every reason and the button are inside the sheet, none cut off.
    for (auto* option : sheet->reasonOptions()) EXPECT_TRUE(area.contains(placeInWindow(option))) << option->label().toStdString();
    EXPECT_TRUE(area.contains(placeInWindow(sheet->sendButton())));
    // The sheet is as high as its content: the button sits near its bottom, on the surface.
    EXPECT_LE(area.bottom() - placeInWindow(sheet->sendButton()).bottom(), bottomSheetMetrics::paddingBottom + 4);
    const QRect belowTitle(area.left() + 4, placeInWindow(sheet->counter()).top(), 8, 8);
    EXPECT_TRUE(showsColour(picture, colors().surface, belowTitle));

    // Sending: the label gives way to the white spinner on the same red.
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    sheet->sendButton()->activate();
    settle();
    clock.advance(350ms);
    settle();
    const QImage sending = takePicture(*scope, QStringLiteral("report-sheet-sending-") + mode());
    EXPECT_TRUE(sheet->sendButton()->spinner()->isVisible());
    EXPECT_TRUE(showsColour(sending, kWarningRed, placeInWindow(sheet->sendButton())));
    // Until the write goes through, the sheet stays open and its task cannot finish.
    hold.release();
    ASSERT_TRUE(shown.finish());
}

TEST_P(ShieldPicturesTest, contentMenu)
{
    StartedTask<ContentMenuResult> menu(showContentMenu(page(), QStringLiteral("other"), ReportTarget::route,
                                                        QStringLiteral("walls/w1/routes/r1")));
    settle();
    auto* sheet = top<ContentMenuSheet>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->blockRow(), nullptr);
    const QImage picture = takePicture(*scope, QStringLiteral("content-menu-") + mode());
    EXPECT_LE(sheet->width(), contentMenuMetrics::maxWidth);
    // The two rows must differ: red belongs to the report row, and finding the text colour on the
    // block row shows that its lack of red is not just an empty row.
    EXPECT_TRUE(showsColour(picture, kWarningRed, placeInWindow(sheet->reportRow()), 20));
    EXPECT_FALSE(showsColour(picture, kWarningRed, placeInWindow(sheet->blockRow()), 20));
    EXPECT_TRUE(showsColour(picture, colors().textPrimary, placeInWindow(sheet->blockRow()), 20));
    QTest::keyClick(sheet, Qt::Key_Escape);
    ASSERT_TRUE(menu.finish());
}

// Runs every test once for each mode, under names such as
// Modes/ShieldPicturesTest.contentMenu/dark.
INSTANTIATE_TEST_SUITE_P(Modes, ShieldPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& param) {
                             return std::string(param.param == ThemeMode::dark ? "dark" : "light");
                         });

}  // namespace
}  // namespace vrex::testing
