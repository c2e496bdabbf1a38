// Pictures of the update panels and notices in both modes, checked for the colours that should be
// there (no stored reference images). VREX_PICTURES_DIR=<folder> keeps them as PNG.
#include "core/theme/LookColours.h"
#include "core/update/MacUpdateOfferDialog.h"
#include "core/update/UpdateCheckService.h"
#include "core/update/UpdateNotices.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "tests/app/core/update/UpdateFlowFixture.h"

#include <QDir>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Compares red, green and blue one by one and ignores alpha. With a tolerance of 3, a channel of
// 250 matches 253 but not 254, and one channel out of range is enough to fail.
bool nearColour(QRgb a, QColor b, int tolerance = 3)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// One matching pixel is enough, so this proves that a colour occurs, not where or how much.
// Callers crop the image first to tie the colour to a part. Text checks pass a wide tolerance,
// because smoothed glyph edges blend with the background.
bool holdsColour(const QImage& image, QColor colour, int tolerance = 3)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (nearColour(image.pixel(x, y), colour, tolerance)) return true;
        }
    }
    return false;
}

// Runs every test once per theme mode. The window, the expected colours and the picture names all
// follow the same parameter, so they cannot disagree.
class UpdatePicturesTest : public UpdateFlowTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the window is opened in the mode under test.
        UpdateFlowTest::SetUp();
        openWindow({}, GetParam());
        clock.advance(300ms);
    }
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }

    // The widget as drawn in the window, with a margin of what is around it.
    QImage take(const QString& name, const QWidget* widget, QRect* widgetInPicture, int margin = 16)
    {
        // Pending changes have to reach the widgets first, or the geometry and the picture would
        // show an earlier state.
        settle();
        const QRect inRoot(widget->mapTo(scope, QPoint(0, 0)), widget->size());
        // The margin is clipped at the window's edge, so the widget need not start at (16, 16) in
        // the picture. A widget at (10, 40) gives an area from (0, 24) and a frame at (10, 16),
        // which is why callers use the returned frame and not the margin.
        const QRect area = inRoot.adjusted(-margin, -margin, margin, margin).intersected(scope->rect());
        // Grabs from the window's root rather than the widget, so the real background and
        // neighbours are in the picture.
        const QImage image = scope->grab(area).toImage().convertToFormat(QImage::Format_ARGB32);
        *widgetInPicture = inRoot.translated(-area.topLeft());
        const QString folder = qEnvironmentVariable("VREX_PICTURES_DIR");
        // Without the variable nothing is written, and a folder that cannot be created only skips
        // the saving. The mode in the file name keeps the light and dark pictures apart.
        if (!folder.isEmpty() && QDir().mkpath(folder)) image.save(QDir(folder).filePath(name + "-" + mode() + ".png"));
        return image;
    }
    // Reads the pixel at a point given in the widget's own coordinates. The frame must be that of
    // "in", and "in" must be the widget itself or one of its ancestors, as mapTo requires.
    // Positions index the image directly, so one image pixel per logical pixel is assumed.
    QRgb at(const QImage& image, const QRect& frame, const QWidget* widget, QPoint point, const QWidget* in)
    {
        return image.pixel(frame.topLeft() + widget->mapTo(in, point));
    }
    // Nothing cut off: every part lies inside the widget.
    static void expectInside(const QWidget* outer, const std::vector<const QWidget*>& parts)
    {
        // A part may touch the edge but not cross it. The object name in the message tells which
        // part sticks out.
        for (const QWidget* part : parts) {
            const QRect r(part->mapTo(outer, QPoint(0, 0)), part->size());
            EXPECT_TRUE(outer->rect().contains(r)) << part->objectName().toStdString();
        }
    }
};

TEST_P(UpdatePicturesTest, theRequiredPanelStandsOnTheBackgroundWithTheLogoAndOneBlueButton)
{
    // A minimum above the running version makes the update required, which brings up this panel
    // instead of an offer.
    publish({{"minimumVersion", "9.0.0"}});
    // The task is held in a variable because it is still waiting on the open panel while the
    // pictures are taken.
    const StartedTask<void> check(UpdateCheckService::checkAndPrompt(home()));
    settle();
    updateFlow::Panel* panel = top();
    ASSERT_NE(panel, nullptr);
    QRect frame;
    const QImage image = take(QStringLiteral("required-panel"), panel, &frame);
    EXPECT_EQ(frame.width(), updatePanelMetrics::maxWidth);
    // The mode's background inside the thin border, the brand blue on the only button.
    EXPECT_TRUE(nearColour(at(image, frame, panel, QPoint(6, panel->height() / 2), panel), colors().background))
        << mode().toStdString();
    ActionButton* button = panel->button(english->updOpenWebsite());
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(nearColour(at(image, frame, button, QPoint(6, button->height() / 2), panel), brand::blue));
    // Cuts the margin off, so that text of the page around the panel cannot satisfy the colour
    // checks.
    const QImage inside = image.copy(frame);
    EXPECT_TRUE(holdsColour(inside, colors().textPrimary, 40));
    EXPECT_TRUE(holdsColour(inside, colors().textSecondary, 40));
    // The logo is blue.
    EXPECT_TRUE(holdsColour(image.copy(QRect(frame.topLeft() + QPoint(panel->width() / 2 - 28, 24), QSize(56, 56))),
                            brand::blue, 60));
    expectInside(panel, {panel->titleText(), panel->bodyText(), button});
    EXPECT_EQ(panel->titleText()->style().size, updatePanelMetrics::titleSize);
    EXPECT_EQ(panel->bodyText()->style().size, updatePanelMetrics::bodySize);
}

TEST_P(UpdatePicturesTest, theOfferWhileDownloadingAndAfterAFailure)
{
    // Shared with the scripted install, which fills it when the button is pressed; the test later
    // uses it to end that install.
    auto install = std::make_shared<std::optional<Completer<void>>>();
    auto progress = std::make_shared<MacUpdateProgressCallback>();
    // Stands in for the real install: it hands its progress callback to the test, then waits until
    // the test completes it. The captures are read before the wait; after it only parameters and
    // locals are needed, and those live in the coroutine's own frame.
    MacUpdateInstall scripted = [install, progress](MacUpdateOffer, MacUpdateProgressCallback report) -> QCoro::Task<> {
        *progress = std::move(report);
        install->emplace();
        const Completer<void> done = **install;
        co_await done.future();
    };
    UpdateManifest manifest;
    manifest.version = QStringLiteral("1.13.0");
    manifest.build = 140;
    manifest.size = 52428800;
    manifest.notes = {QStringLiteral("Faster wall lists"), QStringLiteral("Grades in the French scale")};
    router::ModalBuilder build = [this, manifest, scripted]() -> QWidget* {
        return new MacUpdateOfferDialog(MacUpdateOffer{manifest}, false, scripted, [] {}, english);
    };
    router::DialogOptions options;
    options.maxWidth = updatePanelMetrics::maxWidth;
    options.transparentBackground = true;
    // Started but not awaited, since the result only comes when the dialog closes and the test has
    // to act on it before that.
    const StartedTask<std::optional<bool>> shown(router::showDialog<bool>(build, options));
    settle();
    // Must come before any use of progress or install, as both are filled only once the scripted
    // install runs.
    press(english->updInstallRestart());
    (*progress)(MacUpdateProgress{MacUpdatePhase::downloading, 0.4});
    settle();
    updateFlow::Panel* panel = top();
    QRect frame;
    QImage image = take(QStringLiteral("offer-downloading"), panel, &frame);
    // The bar: blue up to 40 %, the pale track after it.
    const auto* bar = panel->progressBar();
    // Samples on both sides of the 40 % mark: on a bar 300 wide the blue ends at 120, and the
    // points are at 60 and 240.
    EXPECT_TRUE(nearColour(at(image, frame, bar, QPoint(bar->width() / 5, 2), panel), brand::blue, 6));
    EXPECT_FALSE(nearColour(at(image, frame, bar, QPoint(bar->width() * 4 / 5, 2), panel), brand::blue, 6));
    expectInside(panel, {panel->titleText(), panel->progressLabel(), bar});

    // Makes the waiting install throw, which moves the same dialog from downloading to failed. The
    // long message also tests that the error text fits.
    install->value().completeError(std::make_exception_ptr(
        MacUpdateException(QStringLiteral("The folder with Vrex is not writable. Download the latest version from the website."), true)));
    settle();
    image = take(QStringLiteral("offer-failed"), panel, &frame);
    EXPECT_TRUE(holdsColour(image.copy(frame), brand::errorRed, 30));
    std::vector<const QWidget*> parts{panel->titleText(), panel->errorLabel()};
    // Takes whatever buttons the failed state offers, so the check still covers them all if their
    // number changes.
    for (const ActionButton* button : panel->buttons()) parts.push_back(button);
    expectInside(panel, parts);
    pressEscape();
}

TEST_P(UpdatePicturesTest, theBannerAndTheRowOfANewerRelease)
{
    auto* banner = new UpdateAvailableBanner;
    auto* row = new UpdateAvailableRow;
    // The same 16 pixels as the default margin of take(), so the pictures show plain page around
    // the widgets.
    home()->layout()->setContentsMargins(16, 16, 16, 16);
    home()->layout()->addWidget(banner);
    home()->layout()->addWidget(row);
    publish({{"latestVersion", "1.13.0"}, {"whatsNew", "- Faster wall lists\n- Grades in the French scale"}});
    settle();
    // A hidden widget would make all positions below meaningless, so the test stops here.
    ASSERT_TRUE(banner->isVisible());
    QRect bannerFrame;
    const QImage bannerImage = take(QStringLiteral("update-banner"), banner, &bannerFrame);
    // The gradient from its left blue to its right one, the white button with the brand blue text.
    EXPECT_TRUE(nearColour(bannerImage.pixel(bannerFrame.left() + 2, bannerFrame.center().y()),
                           updateBannerColours.start, 6));
    // right() is the last column inside the frame, so this mirrors the sample on the left: a frame
    // from 10 with width 100 is read at 12 and 107.
    EXPECT_TRUE(nearColour(bannerImage.pixel(bannerFrame.right() - 2, bannerFrame.center().y()),
                           updateBannerColours.end, 6));
    const ActionButton* button = banner->updateButton();
    EXPECT_TRUE(nearColour(at(bannerImage, bannerFrame, button, QPoint(4, button->height() / 2), banner), brand::white));
    // Cropped to the button, because the banner's own blue around it would otherwise pass for the
    // label's colour.
    EXPECT_TRUE(holdsColour(bannerImage.copy(QRect(bannerFrame.topLeft() + button->mapTo(banner, QPoint(0, 0)), button->size())),
                            brand::blue, 40));
    expectInside(banner, {banner->title(), banner->helpButton(), button});

    QRect rowFrame;
    const QImage rowImage = take(QStringLiteral("update-row"), row, &rowFrame);
    EXPECT_TRUE(holdsColour(rowImage.copy(QRect(rowFrame.topLeft() + row->title()->mapTo(row, QPoint(0, 0)), row->title()->size())),
                            colors().accent, 40));
    // The divider starts where the text does.
    EXPECT_EQ(row->title()->mapTo(row, QPoint(0, 0)).x(), updateRowMetrics::textIndent);
    // bottom() is the last pixel row of the row widget, where the divider is drawn. The sample
    // lies 4 pixels after the indent, clear of the line's start.
    EXPECT_TRUE(nearColour(rowImage.pixel(rowFrame.left() + updateRowMetrics::textIndent + 4, rowFrame.bottom()), colors().border, 6));
    expectInside(row, {row->title(), row->helpButton(), row->updateButton()});

    QTest::mouseClick(banner->helpButton(), Qt::LeftButton);
    settle();
    QRect notesFrame;
    // Only the picture itself is wanted here, for the folder; no colour of the notes dialog is
    // checked.
    take(QStringLiteral("whats-new"), topHost()->content(), &notesFrame);
    pressEscape();
}

// The readable suffix becomes part of the test name, which must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modes, UpdatePicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const auto& mode) { return mode.param == ThemeMode::dark ? "dark" : "light"; });

}  // namespace
}  // namespace vrex::testing
