// The crop screen on the real router: opened through openPhotoCrop with real photos, driven with
// synthetic mouse drags and keys, left in every way, and its pictures in both modes.
#include "core/holds/crop/CropStage.h"
#include "core/holds/crop/PhotoCropScreen.h"
#include "core/theme/AppColors.h"
#include "core/widgets/StyledText.h"
#include "tests/app/core/dialogs/DialogsFixture.h"
#include "tests/support/Pictures.h"

#include <QBuffer>
#include <QImageWriter>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace vrex::testing {
namespace {

// A wall-like photo: a grey-brown panel with lighter dots.
QByteArray cropScreenTestPhoto(int width = 1200, int height = 800)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(120, 110, 100));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // The positions come from fixed multipliers wrapped at the photo's size, not from random
    // numbers, so the picture is the same on every run.
    for (int i = 0; i < 40; ++i) {
        painter.setBrush(QColor(150 + (i * 7) % 60, 140, 120));
        painter.drawEllipse(QPointF((i * 137) % width, (i * 251) % height), 14, 10);
    }
    // Painting is ended before the image is encoded, so that the painter is done with it by then.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG is lossy, so colours read back from the screen later can be compared only within a
    // tolerance.
    QImageWriter(&buffer, "JPEG").write(image);
    return bytes;
}

// Builds a plain hold without an outline. The photo index defaults to 0, the photo that openWith()
// crops; any other index makes a hold that must not limit the crop.
RoutePoint cropScreenTestHold(double x, double y, HoldType type, int photo = 0)
{
    RoutePoint p;
    p.x = x;
    p.y = y;
    p.type = type;
    p.size = HoldMarkerSize::large;
    p.photoIndex = photo;
    return p;
}

// Holds spanning x 0.3..0.7 and y 0.25..0.75 of photo 0 (bounds 0.288..0.712, 0.238..0.762).
QList<RoutePoint> cropScreenTestHolds()
{
    RoutePoint outlined = cropScreenTestHold(0.55, 0.45, HoldType::zone);
    // The outline runs from 0.52 to 0.61 across and 0.41 to 0.5 down, within the span of the
    // centres, so it does not widen the bounds.
    outlined.outline = QList<double>{0.52, 0.42, 0.6, 0.41, 0.61, 0.5, 0.53, 0.49};
    return {cropScreenTestHold(0.3, 0.5, HoldType::start), cropScreenTestHold(0.5, 0.25, HoldType::movement),
            cropScreenTestHold(0.7, 0.6, HoldType::top), cropScreenTestHold(0.45, 0.75, HoldType::feet), outlined,
            cropScreenTestHold(0.1, 0.1, HoldType::forbidden, 1)};
}

// Opens the crop screen the way a caller does and keeps what it returns. A test opens a screen,
// drags or types, leaves and then reads the outcome. Each opening has to be closed again before
// the next one, since open() takes the first crop screen it finds under the root.
class PhotoCropScreenTest : public DialogsTest {
public:
    // The flag is needed beside the rectangle: an empty rectangle is also the result of leaving
    // without a crop, so by itself it could not show that the call has returned.
    struct Outcome {
        bool done = false;
        std::optional<CropRect> rect;
    };

    PhotoCropScreen* open(PhotoCropInput input)
    {
        // Each opening gets its own outcome, shared with the coroutine that fills it, so the
        // object lives as long as either of them needs it.
        outcome = std::make_shared<Outcome>();
        // Everything is passed as a parameter and nothing is captured. Parameters are kept in the
        // coroutine's frame, while captures would be gone with this temporary lambda as soon as
        // the statement ends.
        [](QWidget* context, PhotoCropInput in, std::shared_ptr<Outcome> out) -> QCoro::Task<> {
            out->rect = co_await openPhotoCrop(context, std::move(in));
            out->done = true;
        }(view, std::move(input), outcome);
        EXPECT_TRUE(runUntil([this] { return root->findChild<PhotoCropScreen*>() != nullptr; }));
        PhotoCropScreen* screen = root->findChild<PhotoCropScreen*>();
        if (!screen) return nullptr;
        // Reading the photo ends in ready or in failed, and both end the wait, so a photo that
        // cannot be read does not run into the limit.
        EXPECT_TRUE(runUntil([screen] { return screen->ready() || screen->failed(); }, 20000));
        settle();
        return screen;
    }
    PhotoCropScreen* openWith(QList<RoutePoint> holds, std::optional<CropRect> initial = std::nullopt,
                              std::optional<QString> note = std::nullopt)
    {
        // Passes the fixture's current photo bytes, so a test that wants another photo replaces
        // the member before calling this.
        return open(PhotoCropInput{photo, std::move(holds), 0, initial, std::move(note)});
    }

    // A mouse event at a point of the screen, delivered to the widget that has the mouse (which may
    // move while it is dragged).
    static void sendMouse(QWidget* target, QEvent::Type type, QPointF global, Qt::MouseButtons buttons)
    {
        // The local position is worked out anew for each event from the global one, so it stays
        // right when the target has moved since the last event.
        QMouseEvent event(type, target->mapFromGlobal(global), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
    // Drags with the mouse from a point of the widget by a distance, in a few steps.
    static void dragBy(QWidget* target, QPointF from, QPointF by)
    {
        // Fixed in global coordinates before the press. A knob follows its side while dragged, and
        // a start measured against the knob would move along with it.
        const QPointF start = target->mapToGlobal(from);
        sendMouse(target, QEvent::MouseButtonPress, start, Qt::LeftButton);
        // Four moves at 1/4, 2/4, 3/4 and the full distance, so the drag rule is applied several
        // times on the way and not just at the end.
        for (int step = 1; step <= 4; ++step) sendMouse(target, QEvent::MouseMove, start + by * step / 4.0, Qt::LeftButton);
        sendMouse(target, QEvent::MouseButtonRelease, start + by, Qt::NoButton);
    }
    // Drags a side by its band. The fraction is signed and counts in photo widths or heights: 0.6
    // on the left side pushes it to the right, -0.9 on the bottom pushes it up.
    void dragBand(PhotoCropScreen* screen, CropSide side, double fraction)
    {
        CropStage* stage = screen->stage();
        const CropStageLayout& layout = stage->layout();
        const bool horizontal = side == CropSide::left || side == CropSide::right;
        // A point of the band away from its knob and from the crossing bands at the corners.
        const QRectF band = layout.band(side);
        // The knob sits halfway along the band and the other bands cross it at the ends, so a
        // quarter of its length hits neither.
        const QPointF from = horizontal ? QPointF(band.center().x(), band.top() + band.height() / 4)
                                        : QPointF(band.left() + band.width() / 4, band.center().y());
        const QPointF by = horizontal ? QPointF(fraction * layout.photoBox.width(), 0) : QPointF(0, fraction * layout.photoBox.height());
        dragBy(stage, from, by);
    }
    bool noteIsAmber(PhotoCropScreen* screen) const
    {
        // The colour is read from the label's palette, so the check needs no picture of the
        // screen.
        return screen->noteLabel()->palette().color(QPalette::WindowText) == photoCropLook::amber;
    }

    // A member and not a constant, so a test can put unreadable bytes here before it opens the
    // screen.
    QByteArray photo = cropScreenTestPhoto();
    std::shared_ptr<Outcome> outcome;
};

TEST_F(PhotoCropScreenTest, theNoteTellsWhatHoldsTheCropMustKeep)
{
    struct Case {
        const char* name;
        QList<RoutePoint> holds;
        std::optional<QString> note;
        QString want;
    };
    const Case cases[] = {
        {"no holds", {}, std::nullopt, english->cropInfoNew()},
        {"holds on the photo", cropScreenTestHolds(), std::nullopt, english->cropHoldsInside()},
        {"holds on other photos only", {cropScreenTestHold(0.5, 0.5, HoldType::top, 2)}, std::nullopt, english->cropInfoNew()},
        {"the caller's own note", cropScreenTestHolds(), QStringLiteral("Keep the whole boulder."), QStringLiteral("Keep the whole boulder.")},
    };
    for (const Case& c : cases) {
        PhotoCropScreen* screen = openWith(c.holds, std::nullopt, c.note);
        ASSERT_NE(screen, nullptr) << c.name;
        EXPECT_EQ(screen->noteLabel()->text(), c.want) << c.name;
        EXPECT_FALSE(noteIsAmber(screen)) << c.name;
        // Nothing has been changed yet, so there is no crop to confirm, whichever note is shown.
        EXPECT_FALSE(screen->doneButton()->hasOnTap()) << c.name;
        // Leaving an unchanged crop asks nothing, so the call returns at once and the next case
        // can open its own screen.
        screen->goBack();
        settle();
        ASSERT_TRUE(outcome->done) << c.name;
    }
}

TEST_F(PhotoCropScreenTest, dragsStopAtTheHoldsTurnAmberAndAFreeDragClearsIt)
{
    PhotoCropScreen* screen = openWith(cropScreenTestHolds());
    ASSERT_NE(screen, nullptr);
    // Left band, far to the right: it stops at the leftmost hold minus the margin.
    dragBand(screen, CropSide::left, 0.6);
    // The leftmost centre is at 0.3 and the margin is 0.012, so the side stops at 0.288 although
    // the drag asked for 0.6.
    EXPECT_NEAR(screen->rect().l, 0.288, 1e-9);
    EXPECT_TRUE(screen->blocked());
    EXPECT_TRUE(noteIsAmber(screen));
    EXPECT_EQ(screen->noteLabel()->text(), english->cropHoldsInside());
    EXPECT_TRUE(screen->doneButton()->hasOnTap());
    // Back to the left, freely: the amber goes.
    dragBand(screen, CropSide::left, -0.1);
    // 0.288 - 0.1 = 0.188. A free drag is checked more loosely than a stop, as it ends where the
    // mouse does and not at a computed bound.
    EXPECT_NEAR(screen->rect().l, 0.188, 0.01);
    EXPECT_FALSE(screen->blocked());
    EXPECT_FALSE(noteIsAmber(screen));
    // Against the photo's edge while there are holds: amber again.
    dragBand(screen, CropSide::left, -0.5);
    // 0.188 - 0.5 lies outside the photo, so the side ends at exactly 0.
    EXPECT_EQ(screen->rect().l, 0.0);
    EXPECT_TRUE(screen->blocked());
    // The other sides stop at the holds too.
    dragBand(screen, CropSide::bottom, -0.9);
    EXPECT_NEAR(screen->rect().b, 0.762, 1e-9);
    dragBand(screen, CropSide::top, 0.9);
    EXPECT_NEAR(screen->rect().t, 0.238, 1e-9);
    dragBand(screen, CropSide::right, -0.9);
    EXPECT_NEAR(screen->rect().r, 0.712, 1e-9);
}

TEST_F(PhotoCropScreenTest, withoutHoldsDragsAreFreeDownToATenthAndNeverAmber)
{
    // The one hold is on photo 1, so it sets no bounds for photo 0.
    PhotoCropScreen* screen = openWith({cropScreenTestHold(0.5, 0.5, HoldType::top, 1)});
    ASSERT_NE(screen, nullptr);
    dragBand(screen, CropSide::left, 0.5);
    EXPECT_NEAR(screen->rect().l, 0.5, 0.01);
    dragBand(screen, CropSide::right, -0.8);
    // The drag asks for 1 - 0.8 = 0.2, left of the other side at 0.5. It ends a tenth to the right
    // of the left side, and without holds that is not reported as blocked.
    EXPECT_NEAR(screen->rect().r, screen->rect().l + 0.1, 1e-9);
    EXPECT_FALSE(screen->blocked());
    dragBand(screen, CropSide::left, -0.9);
    EXPECT_EQ(screen->rect().l, 0.0);
    EXPECT_FALSE(screen->blocked());
    EXPECT_FALSE(noteIsAmber(screen));
}

TEST_F(PhotoCropScreenTest, aKnobIsDraggedWithTheMouseAndMovedWithTheArrowKeys)
{
    PhotoCropScreen* screen = openWith({});
    ASSERT_NE(screen, nullptr);
    CropStage* stage = screen->stage();
    // The mouse: the top knob, down by a fifth of the photo.
    CropKnob* top = stage->knob(CropSide::top);
    // Pressed at its centre, the knob moves under the mouse during the drag, and its side has to
    // follow the full distance.
    dragBy(top, QPointF(top->width() / 2.0, top->height() / 2.0), QPointF(0, 0.2 * stage->layout().photoBox.height()));
    EXPECT_NEAR(screen->rect().t, 0.2, 0.01);
    // Hovering a band shows which way it moves; the photo away from the bands shows the plain cursor.
    const CropStageLayout& hover = stage->layout();
    // No button is held, so this is hovering: the cursor changes but the crop must not, which the
    // check of the top side further down confirms.
    sendMouse(stage, QEvent::MouseMove, stage->mapToGlobal(QPointF(hover.band(CropSide::right).center().x(), hover.cropBox.top() + 40)), Qt::NoButton);
    EXPECT_EQ(stage->cursor().shape(), Qt::SizeHorCursor);
    sendMouse(stage, QEvent::MouseMove, stage->mapToGlobal(QPointF(hover.cropBox.left() + 60, hover.band(CropSide::bottom).center().y())), Qt::NoButton);
    EXPECT_EQ(stage->cursor().shape(), Qt::SizeVerCursor);
    sendMouse(stage, QEvent::MouseMove, stage->mapToGlobal(hover.cropBox.center() + QPointF(60, 60)), Qt::NoButton);
    EXPECT_EQ(stage->cursor().shape(), Qt::ArrowCursor);
    EXPECT_NEAR(screen->rect().t, 0.2, 0.01);
    // Each knob follows its side.
    EXPECT_NEAR(top->geometry().center().y(), stage->layout().knobCentre(CropSide::top).y(), 1.0);

    // The keys: the left knob takes the focus; Right and Left move its side, Up and Down do not.
    CropKnob* left = stage->knob(CropSide::left);
    // The focus is given as if by Tab, since the keys reach the knob that has it.
    left->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(left->hasFocus());
    QTest::keyClick(left, Qt::Key_Right);
    EXPECT_NEAR(screen->rect().l, 0.01, 1e-12);
    QTest::keyClick(left, Qt::Key_Right, Qt::ShiftModifier);
    // A plain arrow moves the side by 0.01 and one with Shift by 0.05, so the two presses add up
    // to 0.06.
    EXPECT_NEAR(screen->rect().l, 0.06, 1e-12);
    QTest::keyClick(left, Qt::Key_Up);
    QTest::keyClick(left, Qt::Key_Down);
    // The arrows across the knob's direction change neither its own side nor the top one.
    EXPECT_NEAR(screen->rect().l, 0.06, 1e-12);
    EXPECT_NEAR(screen->rect().t, 0.2, 0.01);
    // Tab goes on to the top knob; its arrows are Up and Down.
    QTest::keyClick(left, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), top);
    QTest::keyClick(top, Qt::Key_Up, Qt::ShiftModifier);
    // One Shift step up from 0.2 gives 0.2 - 0.05 = 0.15.
    EXPECT_NEAR(screen->rect().t, 0.15, 0.01);
    // Narrowing by keys ends at a tenth of the photo.
    CropKnob* right = stage->knob(CropSide::right);
    right->setFocus(Qt::TabFocusReason);
    // Thirty steps of 0.05 ask for 1.5, more than the whole photo, so the side is sure to reach
    // its limit at 0.06 + 0.1 = 0.16.
    for (int i = 0; i < 30; ++i) QTest::keyClick(right, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_NEAR(screen->rect().r, 0.16, 1e-9);
}

TEST_F(PhotoCropScreenTest, aDragBackToTheStartDisablesDoneAgain)
{
    const CropRect initial{0.1, 0.1, 0.9, 0.9};
    PhotoCropScreen* screen = openWith({}, initial);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->doneButton()->hasOnTap());
    CropKnob* bottom = screen->stage()->knob(CropSide::bottom);
    bottom->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bottom, Qt::Key_Up);
    EXPECT_TRUE(screen->doneButton()->hasOnTap());
    // One key press moved the bottom from 0.9 to 0.89, and the distance is worked out from where
    // it stands now, so this drag puts it back on its start.
    screen->dragSide(CropSide::bottom, 0.9 - screen->rect().b);
    EXPECT_EQ(screen->rect(), initial);
    // The button follows the difference from the starting crop, not whether something was ever
    // dragged.
    EXPECT_FALSE(screen->doneButton()->hasOnTap());
    // A click on the disabled button does nothing.
    QTest::mouseClick(screen->doneButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(outcome->done);
}

TEST_F(PhotoCropScreenTest, aStartThatCutsIntoTheHoldsIsWidenedToKeepThem)
{
    const CropRect initial{0.4, 0.1, 0.9, 0.6};
    PhotoCropScreen* screen = openWith(cropScreenTestHolds(), initial);
    ASSERT_NE(screen, nullptr);
    // Left 0.4 and bottom 0.6 would cut into the holds and move out to 0.288 and 0.762. Top and
    // right already leave room and keep their values.
    EXPECT_NEAR(screen->rect().l, 0.288, 1e-9);
    EXPECT_NEAR(screen->rect().t, 0.1, 1e-9);
    EXPECT_NEAR(screen->rect().r, 0.9, 1e-9);
    EXPECT_NEAR(screen->rect().b, 0.762, 1e-9);
    // It differs from what the caller had, so it can be confirmed as it stands.
    ASSERT_TRUE(screen->doneButton()->hasOnTap());
    QTest::mouseClick(screen->doneButton(), Qt::LeftButton);
    settle();
    ASSERT_TRUE(outcome->done);
    ASSERT_TRUE(outcome->rect.has_value());
    EXPECT_NEAR(outcome->rect->l, 0.288, 1e-9);
    EXPECT_NEAR(outcome->rect->b, 0.762, 1e-9);
    EXPECT_EQ(openDialogs(), 0);
}

TEST_F(PhotoCropScreenTest, leavingWithoutChangesClosesAtOnceAndWithChangesAsks)
{
    // Unchanged: the back button closes without a result and asks nothing.
    PhotoCropScreen* screen = openWith(cropScreenTestHolds());
    ASSERT_NE(screen, nullptr);
    QTest::mouseClick(screen->backButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(outcome->done);
    EXPECT_FALSE(outcome->rect.has_value());
    EXPECT_EQ(openDialogs(), 0);

    struct Way {
        const char* name;
        std::function<void(PhotoCropScreenTest&, PhotoCropScreen*)> back;
    };
    // Each way gets the fixture as an argument, because the lambdas capture nothing and
    // pressEscape() and the navigator belong to it.
    const Way ways[] = {
        {"the back button", [](PhotoCropScreenTest&, PhotoCropScreen* s) { QTest::mouseClick(s->backButton(), Qt::LeftButton); }},
        {"Escape", [](PhotoCropScreenTest& t, PhotoCropScreen*) { t.pressEscape(); }},
        {"a guarded pop", [](PhotoCropScreenTest& t, PhotoCropScreen*) { t.rootNavigator().maybePop(); }},
    };
    struct Answer {
        const char* name;
        std::function<void(PhotoCropScreenTest&)> give;
        bool closes;
        bool withRect;
    };
    // The first flag tells whether the answer closes the crop screen, the second whether the
    // caller then gets a rectangle. Escape on the question counts as staying.
    const Answer answers[] = {
        {"save", [](PhotoCropScreenTest& t) { t.press("save"); }, true, true},
        {"discard", [](PhotoCropScreenTest& t) { t.press("discard"); }, true, false},
        {"stay", [](PhotoCropScreenTest& t) { t.press("stay"); }, false, false},
        {"dismissed", [](PhotoCropScreenTest& t) { t.pressEscape(); }, false, false},
    };
    for (const Way& way : ways) {
        for (const Answer& answer : answers) {
            const std::string what = std::string(way.name) + " / " + answer.name;
            screen = openWith({});
            ASSERT_NE(screen, nullptr) << what;
            // The question appears only for a changed crop, so every round moves the left side
            // from 0 to 0.2 first.
            screen->dragSide(CropSide::left, 0.2);
            way.back(*this, screen);
            settle();
            // The crop screen counts as an open dialog itself, so two means the screen with the
            // question on top of it.
            ASSERT_EQ(openDialogs(), 2) << what;
            ASSERT_EQ(topDialog()->objectName(), QStringLiteral("UnsavedChanges")) << what;
            bool asksAboutTheCrop = false;
            // The question is looked for among all texts of the dialog, so the check does not
            // depend on where it stands.
            for (StyledText* text : topDialog()->findChildren<StyledText*>()) asksAboutTheCrop |= text->text() == english->cropSaveQuestion();
            EXPECT_TRUE(asksAboutTheCrop) << what;
            answer.give(*this);
            settle();
            EXPECT_EQ(outcome->done, answer.closes) << what;
            if (answer.closes) {
                EXPECT_EQ(outcome->rect.has_value(), answer.withRect) << what;
                if (answer.withRect) {
                    EXPECT_NEAR(outcome->rect->l, 0.2, 1e-12) << what;
                }
                EXPECT_EQ(openDialogs(), 0) << what;
                continue;
            }
            // The page stays with its crop; leave it for the next case.
            ASSERT_EQ(openDialogs(), 1) << what;
            EXPECT_NEAR(screen->rect().l, 0.2, 1e-12) << what;
            // The screen must have left its asking state, or the next attempt to go back could not
            // bring up the question again.
            EXPECT_FALSE(screen->asking()) << what;
            screen->goBack();
            settle();
            press("discard");
            settle();
            EXPECT_TRUE(outcome->done) << what;
            EXPECT_FALSE(outcome->rect.has_value()) << what;
        }
    }
}

TEST_F(PhotoCropScreenTest, aPhotoThatCannotBeReadShowsTheFailureAndLeavesWithoutACrop)
{
    // These bytes are no image format, so reading them fails and the screen ends in its failed
    // state.
    photo = QByteArray("definitely not a photo");
    PhotoCropScreen* screen = openWith(cropScreenTestHolds());
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->failed());
    auto* failed = screen->findChild<QLabel*>(QStringLiteral("cropFailed"));
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->isVisible());
    EXPECT_EQ(failed->text(), english->cropFailed());
    screen->dragSide(CropSide::left, 0.2);
    // The screen never took a crop from the photo, so the drag is ignored and the rectangle keeps
    // its default value.
    EXPECT_EQ(screen->rect(), CropRect{});
    EXPECT_FALSE(screen->doneButton()->hasOnTap());
    pressEscape();
    settle();
    // Escape leaves without a question here, as there is no change that could be lost.
    EXPECT_TRUE(outcome->done);
    EXPECT_FALSE(outcome->rect.has_value());
}

TEST_F(PhotoCropScreenTest, picturesShowThePhotoTheHoldsTheVeilAndTheFrame)
{
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        theme->setMode(mode);
        const QString name = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        // The starting crop contains the bounds of the holds, so it is not widened and a strip of
        // 0.1 around it stays veiled.
        PhotoCropScreen* screen = openWith(cropScreenTestHolds(), CropRect{0.1, 0.1, 0.9, 0.9});
        ASSERT_NE(screen, nullptr);
        // The screen can be ready before the photo has been painted, so the picture waits for that
        // as well.
        ASSERT_TRUE(runUntil([&] { return screen->photoShown(); }));
        drainEvents();
        const QImage still = takePicture(*root, QStringLiteral("crop-screen-") + name);
        const QRect stageArea = placeOf(screen->stage(), root);
        const CropStageLayout layout = screen->stage()->layout();
        // The layout counts from the stage's corner and the picture from the root's, so the
        // stage's place is added before a pixel is read.
        auto at = [&](QPointF p) { return still.pixel((p + stageArea.topLeft()).toPoint()); };
        // The dark page around the photo.
        EXPECT_TRUE(nearColour(at(QPointF(4, 4)), photoCropLook::page, 2));
        // The white frame on the crop's left side, away from the knob.
        auto frameArea = [&](const CropStageLayout& l) {
            const QPoint edge = (QPointF(l.cropBox.left(), l.cropBox.top() + 8) + stageArea.topLeft()).toPoint();
            // A strip five pixels wide and one high, centred on the side, so the frame is found
            // even when rounding shifts it by a pixel. It lies 8 below the crop's top corner, far
            // from the knob at half height.
            return QRect(edge.x() - 2, edge.y(), 5, 1);
        };
        EXPECT_TRUE(showsColour(still, Qt::white, frameArea(layout), 10));
        // Outside the crop the photo is veiled (62 % black over the panel colour).
        const QColor veiled = over(withOpacity(Qt::black, 0.62), QColor(120, 110, 100));
        EXPECT_TRUE(nearColour(at(layout.photoBox.topLeft() + QPointF(4, 3)), veiled, 14));
        // The start hold's centre shows its green over the photo.
        const QPointF startHold(layout.photoBox.left() + 0.3 * layout.photoBox.width(),
                                layout.photoBox.top() + 0.5 * layout.photoBox.height());
        const QColor green = over(withOpacity(argb(holdTypeColours::start), 0.45), QColor(120, 110, 100));
        EXPECT_TRUE(nearColour(at(startHold), green, 30)) << std::hex << at(startHold);
        // Blocked: the frame turns amber.
        screen->dragSide(CropSide::left, 0.5);
        ASSERT_TRUE(screen->blocked());
        drainEvents();
        const QImage blocked = takePicture(*root, QStringLiteral("crop-screen-blocked-") + name);
        // The side has moved, so the frame has to be looked for with the new layout; the one read
        // before still describes the first picture.
        const CropStageLayout after = screen->stage()->layout();
        EXPECT_TRUE(showsColour(blocked, photoCropLook::amber, frameArea(after), 10));
        EXPECT_FALSE(showsColour(blocked, Qt::white, frameArea(after), 10));
        screen->goBack();
        settle();
        // The drag changed the crop, so going back asks first, and the screen has to be gone
        // before the other mode opens its own.
        press("discard");
        settle();
        ASSERT_TRUE(outcome->done);
    }
}

}  // namespace
}  // namespace vrex::testing
