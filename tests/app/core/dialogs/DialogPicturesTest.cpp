// Pictures of the questions as they stand over the window, in both modes, checked for the colours
// that should be there (no stored reference images). VREX_PICTURES_DIR=<folder> keeps them as PNG.
#include "core/widgets/dialogs/LeaveGuard.h"
#include "core/widgets/dialogs/TimedConfirm.h"
#include "core/widgets/dialogs/VrexConfirm.h"
#include "tests/app/core/dialogs/DialogsFixture.h"
#include "tests/support/Pictures.h"

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Each test opens a question, takes one picture of it and samples that picture while the dialog is
// still open, because the positions are worked out from the live widgets.
class DialogPicturesTest : public DialogsTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    DialogPicturesTest()
    {
        theme->setMode(GetParam());
        clock.advance(300ms);
    }
    QString mode() const { return GetParam() == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light"); }
    const AppColors& colors() const { return GetParam() == ThemeMode::dark ? darkColors() : lightColors(); }

    // The dialog on top, as drawn in the window (with a margin of the dimmed window around it).
    QImage take(const QString& name, QRect* frameInPicture)
    {
        settle();
        QWidget* frame = topDialog()->parentWidget();
        const QRect inRoot(frame->mapTo(root, QPoint(0, 0)), frame->size());
        // The margin is cut where it would leave the root, so the frame's place in the picture
        // varies. A frame at (200, 150) gives an area from (184, 134) and a frame at (16, 16); one
        // at (5, 150) starts at x = 5 in the picture. Callers use the returned rectangle for this
        // reason.
        const QRect area = inRoot.adjusted(-16, -16, 16, 16).intersected(root->rect());
        *frameInPicture = inRoot.translated(-area.topLeft());
        return takePicture(*root, name + "-" + mode(), area);
    }
    // Maps a point from the widget to the dialog's frame and from there into the picture, counting
    // one picture pixel for each widget unit. The dialog pictured must still be on top, and the
    // point must lie inside the picture.
    QColor at(const QImage& image, const QWidget* widget, QPoint point, const QRect& frame)
    {
        const QPoint inFrame = widget->mapTo(topDialog()->parentWidget(), point);
        return QColor::fromRgb(image.pixel(frame.topLeft() + inFrame));
    }
};

TEST_P(DialogPicturesTest, aDestructiveQuestionIsRedOnTheThemesSurface)
{
    VrexConfirmOptions options;
    options.body = QStringLiteral("The wall, its routes and its photos are deleted. This cannot be undone.");
    options.destructive = true;
    auto answer = showVrexConfirm(view, QStringLiteral("Delete"), QStringLiteral("Delete the wall?"), options);
    QRect frame;
    const QImage image = take(QStringLiteral("confirm"), &frame);
    EXPECT_EQ(frame.width(), questionDialogMetrics::width);
    EXPECT_TRUE(nearColour(image.pixel(frame.left() + 12, frame.center().y()), colors().surface))
        << mode().toStdString();
    ActionButton* confirm = button("confirm");
    // Sampled 10 units from the left edge at half height, so the button's fill is read and not the
    // middle, where a label would be.
    EXPECT_TRUE(nearColour(at(image, confirm, QPoint(10, confirm->height() / 2), frame).rgb(), brand::errorRed));
    auto* badge = topDialog()->findChild<DialogIconBadge*>();
    // The expected colour is the red at 12 per cent laid over the surface, so it differs between
    // the modes; the last argument leaves a little room for rounding.
    EXPECT_TRUE(nearColour(at(image, badge, QPoint(8, badge->height() / 2), frame).rgb(),
                           over(withOpacity(brand::errorRed, 0.12), colors().surface), 4));
    // The copy cuts away the margin, so colours of the window behind the dialog do not count.
    EXPECT_TRUE(showsColour(image.copy(frame), colors().textPrimary, {}, 40));
    EXPECT_TRUE(showsColour(image.copy(frame), colors().textSecondary, {}, 40));
    // The scrolling body lets the surface show through around its centred text.
    const auto* body = topDialog()->bodyArea()->findChild<StyledText*>();
    EXPECT_TRUE(nearColour(at(image, body, QPoint(1, 1), frame).rgb(), colors().surface));
    // Nothing cut off: every part lies inside the frame.
    for (QWidget* part : {static_cast<QWidget*>(topDialog()->title()), static_cast<QWidget*>(confirm),
                          static_cast<QWidget*>(button("cancel")), static_cast<QWidget*>(topDialog()->closeButton())}) {
        // Checked by geometry in the frame's own coordinates, as a cut-off part could still show
        // the right colours.
        const QRect r(part->mapTo(topDialog()->parentWidget(), QPoint(0, 0)), part->size());
        EXPECT_TRUE(QRect(QPoint(0, 0), frame.size()).contains(r)) << part->objectName().toStdString();
    }
    // Answering and awaiting ends the question's coroutine before the fixture takes the window
    // down.
    press("cancel");
    awaitTask(std::move(answer));
}

TEST_P(DialogPicturesTest, aLockedTimedQuestionShowsItsCountdownOnADisabledButton)
{
    TimedConfirmOptions options;
    options.seconds = 3;
    auto answer = showTimedConfirm(view, QStringLiteral("All results of the competition are lost."),
                                   QStringLiteral("Reset"), QStringLiteral("Reset the results?"), options);
    // The clock moves only by hand: one second of the three passes, the label reads 2, and the
    // countdown stands still while the picture is taken.
    clock.advance(1s);
    QRect frame;
    const QImage image = take(QStringLiteral("timed-confirm-locked"), &frame);
    ActionButton* confirm = button("confirm");
    EXPECT_EQ(confirm->label(), QStringLiteral("Reset (2)"));
    // While locked, the button is filled with the text colour at 12 per cent over the surface.
    EXPECT_TRUE(nearColour(at(image, confirm, QPoint(10, confirm->height() / 2), frame).rgb(),
                           over(withOpacity(colors().textPrimary, 0.12), colors().surface), 4));
    // The button's rectangle in picture coordinates limits the search for red to the button
    // itself.
    const QRect confirmInPicture(frame.topLeft() + confirm->mapTo(topDialog()->parentWidget(), QPoint(0, 0)),
                                 confirm->size());
    EXPECT_FALSE(showsColour(image, brand::errorRed, confirmInPicture, 20));
    // Confirm is still locked here, so the question is ended with Escape.
    pressEscape();
    awaitTask(std::move(answer));
}

TEST_P(DialogPicturesTest, theUnsavedChangesQuestionHasItsThreeAnswers)
{
    auto answer = showUnsavedChangesDialog(view);
    QRect frame;
    const QImage image = take(QStringLiteral("unsaved-changes"), &frame);
    ActionButton* save = button("save");
    ActionButton* discard = button("discard");
    EXPECT_TRUE(nearColour(at(image, save, QPoint(10, save->height() / 2), frame).rgb(), brand::blue));
    // The discard button: the surface inside, a red border at half strength.
    EXPECT_TRUE(nearColour(at(image, discard, QPoint(20, discard->height() / 2), frame).rgb(), colors().surface));
    // Row 0 at half width lies on the top border. A thin line can be blended with its surroundings
    // when drawn, hence a tolerance of 40 where the flat fills above use 4.
    EXPECT_TRUE(nearColour(at(image, discard, QPoint(discard->width() / 2, 0), frame).rgb(),
                           over(withOpacity(brand::errorRed, 0.5), colors().surface), 40));
    EXPECT_TRUE(showsColour(image.copy(frame), colors().accent, {}, 30));
    // Only the place of this button is checked: the whole of it has to lie within the frame.
    const QRect stay(button("stay")->mapTo(topDialog()->parentWidget(), QPoint(0, 0)), button("stay")->size());
    EXPECT_TRUE(QRect(QPoint(0, 0), frame.size()).contains(stay));
    press("stay");
    EXPECT_EQ(awaitTask(std::move(answer)), LeaveChoice::stay);
}

// Gives the runs readable names ending in /light and /dark instead of an index. GoogleTest needs
// these names to be unique and made of letters, digits or underscores.
std::string dialogModeName(const ::testing::TestParamInfo<ThemeMode>& mode)
{
    return mode.param == ThemeMode::dark ? "dark" : "light";
}

INSTANTIATE_TEST_SUITE_P(Modes, DialogPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark), dialogModeName);

}  // namespace
}  // namespace vrex::testing
