// The landscape editor on the real router under a session container: opened with real photos and
// holds, edited with the mouse and keys, left in every way, and its pictures in both modes.
#include "core/holds/editor/PhotoRouteEditor.h"
#include "core/holds/landscape/LandscapeHoldEditor.h"
#include "core/holds/landscape/RotateScreenTile.h"
#include "core/holds/tools/HoldChoiceChip.h"
#include "core/holds/tools/HoldPhotoRow.h"
#include "core/holds/tools/HoldToolBar.h"
#include "core/holds/tools/HoldToolTile.h"
#include "core/holds/tools/HoldTypeSelector.h"
#include "core/widgets/IconView.h"
#include "core/widgets/KeyTapDetector.h"
#include "core/widgets/StyledText.h"
#include "tests/app/core/holds/scan_ui/ScanUiFixture.h"

#include <QApplication>
#include <QPainter>
#include <QPointer>

namespace vrex::testing {
namespace {

// Builds a hold at a position given in fractions of its photo. Fields not set here, such as the
// marker size, keep the defaults of RoutePoint.
RoutePoint landscapeTestHold(double x, double y, int photo, HoldType type = HoldType::movement)
{
    RoutePoint point;
    point.x = x;
    point.y = y;
    point.photoIndex = photo;
    point.type = type;
    return point;
}

// Fixture for tests that open the editor through its real entry point, openLandscapeHoldEditor,
// and read what that call returns once the page has closed. The usual order is input(), open(),
// some edits, a close, then the checks on outcome.
class LandscapeEditorTest : public ScanUiTest {
protected:
    // What one opening of the editor ended with. The two fields are separate because closing
    // without a result is a valid ending: done tells "closed, nothing to hand back" from "still
    // open".
    struct Outcome {
        bool done = false;
        std::optional<LandscapeResult> result;
    };

    // Writes three photos to disk and prepares four holds. The holds are deliberately not grouped
    // by photo (photo indices 0, 1, 0, 2), so a test can see how an edit reorders the list.
    LandscapeEditorTest()
    {
        for (int i = 0; i < 3; ++i) {
            // Wide wall photos, each a different shade.
            QImage image(1600, 900, QImage::Format_RGB32);
            image.fill(QColor(110 + 30 * i, 100, 90));
            QPainter painter(&image);
            painter.setBrush(QColor(200, 180, 60));
            // Twelve ellipses as holds: x runs from 120 to 1440 and y cycles through 300, 460 and
            // 620, so all of them lie inside the 1600 x 900 image.
            for (int k = 0; k < 12; ++k) painter.drawEllipse(QPointF(120 + k * 120, 300 + (k % 3) * 160), 30, 22);
            // Painting has to be finished before the image is saved below.
            painter.end();
            const QString path = dir.filePath(QStringLiteral("wall-%1.jpg").arg(i));
            image.save(path, "JPEG");
            files.append(path);
        }
        points = {landscapeTestHold(0.2, 0.3, 0, HoldType::start), landscapeTestHold(0.5, 0.5, 1),
                  landscapeTestHold(0.4, 0.6, 0), landscapeTestHold(0.8, 0.2, 2, HoldType::top)};
    }
    // Runs before the members below are destroyed, so work still pending can finish while they
    // exist.
    ~LandscapeEditorTest() override { settle(); }

    // photoCount may be at most 3, the number of files written. The index is passed on unchecked
    // so that tests can ask for one out of range. All four holds go in whatever the count: with
    // two photos, the hold with photo index 2 has no photo in the editor and must still be carried
    // through. The type is feet, which no prepared hold has, so an added hold can be recognised.
    LandscapeEditorInput input(int photoCount, int index, HoldToolChoice tool = {HoldMarkerSize::medium, false})
    {
        LandscapeEditorInput in;
        for (int i = 0; i < photoCount; ++i) in.photos.append(LandscapePhoto{files.at(i), std::nullopt});
        in.index = index;
        in.points = points;
        in.type = HoldType::feet;
        in.tool = tool;
        return in;
    }
    // Opens the editor and returns its page once the photo has its size, or null if no page
    // appeared. The checks are EXPECT because ASSERT cannot be used in a function that returns a
    // value; callers therefore test the pointer themselves. An earlier editor must be closed
    // first, or the search below could find that one.
    LandscapeHoldEditor* open(LandscapeEditorInput in, QSize size = {1100, 640}, ThemeMode mode = ThemeMode::light)
    {
        theme->setMode(mode);
        scope->resize(size);
        scope->show();
        settle();
        // A new object for each opening, shared with the coroutine, so a late write from an
        // earlier opening cannot reach this one's outcome.
        outcome = std::make_shared<Outcome>();
        // Everything goes in as a parameter, not as a capture. Parameters are copied into the
        // coroutine's frame and survive its suspension, while captures would live in the temporary
        // lambda, which is gone at the end of this statement.
        [](QWidget* context, LandscapeEditorInput editorInput, std::shared_ptr<Outcome> out) -> QCoro::Task<> {
            out->result = co_await openLandscapeHoldEditor(context, std::move(editorInput));
            out->done = true;
        }(view, std::move(in), outcome);
        EXPECT_TRUE(runUntil([this] { return root->findChild<LandscapeHoldEditor*>() != nullptr; }));
        LandscapeHoldEditor* page = root->findChild<LandscapeHoldEditor*>();
        if (!page) return nullptr;
        // Clicks are placed relative to the photo's rectangle, so the photo's size must be known
        // before a test may use the page.
        EXPECT_TRUE(runUntil([page] { return page->editor() && page->editor()->imageSize().has_value(); }, 20000));
        clock.advance(std::chrono::milliseconds(400));
        settle();
        return page;
    }
    // Clicks the shown photo at a point given in fractions of it.
    void clickPhoto(LandscapeHoldEditor* page, QPointF at)
    {
        PhotoRouteEditor* editor = page->editor();
        const QRect photo = editor->photoRect();
        QWidget* stage = editor->stage();
        // The photo's rectangle is in the editor's coordinates but the stage receives the click,
        // hence the mapping. With a photo starting at 100 and 800 wide, x = 0.7 gives 100 + 560 =
        // 660. The stage must lie inside the editor for mapFrom to work.
        const QPoint point = stage->mapFrom(editor, QPoint(photo.left() + int(at.x() * photo.width()),
                                                           photo.top() + int(at.y() * photo.height())));
        QTest::mouseClick(stage, Qt::LeftButton, Qt::NoModifier, point);
        clock.advance(std::chrono::milliseconds(600));
        settle();
    }
    // Closes the page the way a user does, through the rotate tile. The page is gone afterwards,
    // so the pointer must not be used again.
    void closeWithTile(LandscapeHoldEditor* page)
    {
        QTest::mouseClick(page->rotateTile()->tile(), Qt::LeftButton);
        settle();
    }

    // Paths of the photos; the position in this list is the photoIndex the holds refer to.
    QStringList files;
    // The prepared holds. The editor gets a copy, so tests can compare results with this list.
    QList<RoutePoint> points;
    std::shared_ptr<Outcome> outcome;
};

TEST_F(LandscapeEditorTest, editsTwoPhotosAndReturnsAllHoldsWithTheLastPhoto)
{
    LandscapeHoldEditor* page = open(input(2, 0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->index(), 0);
    // current() holds the shown photo's holds only, here the two with photo index 0, while the
    // count text below covers all four.
    EXPECT_EQ(page->current().size(), 2);
    EXPECT_EQ(page->editor()->params().points.size(), 2);
    EXPECT_EQ(page->editor()->params().holdType, HoldType::feet);
    EXPECT_EQ(page->countText()->text(), QStringLiteral("4 ") + english->routePoints());
    EXPECT_EQ(page->titleText()->text(), english->routeLandscapeTitle());
    EXPECT_EQ(page->rotateTile()->tile()->toolTip(), english->routeLandscapeBack());
    EXPECT_EQ(page->photoRow()->count(), 2);

    // A hold added on photo 1 by a click on the photo.
    clickPhoto(page, {0.7, 0.7});
    ASSERT_EQ(page->current().size(), 3);
    EXPECT_TRUE(page->changed());
    EXPECT_EQ(page->countText()->text(), QStringLiteral("5 ") + english->routePoints());

    // To photo 2 through its number: a fresh editor with that photo's holds.
    // Watched through a guard: the new editor may be allocated where the old one was.
    QPointer<PhotoRouteEditor> first = page->editor();
    QTest::mouseClick(page->photoRow()->chips().at(1), Qt::LeftButton);
    settle();
    EXPECT_EQ(page->index(), 1);
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(page->editor(), nullptr);
    // The new editor loads its own photo, so the wait from open() is needed again before clicking.
    ASSERT_TRUE(runUntil([page] { return page->editor()->imageSize().has_value(); }, 20000));
    EXPECT_EQ(page->editor()->params().file, files.at(1));
    EXPECT_EQ(page->current().size(), 1);
    clickPhoto(page, {0.3, 0.8});
    EXPECT_EQ(page->current().size(), 2);

    closeWithTile(page);
    ASSERT_TRUE(outcome->done);
    ASSERT_TRUE(outcome->result.has_value());
    EXPECT_FALSE(outcome->result->addPhoto);
    EXPECT_EQ(outcome->result->index, 1);
    // Each edit moves the edited photo's holds to the end: the untouched hold of photo 3 first, then
    // photo 1's (edited first), then photo 2's (edited last).
    const QList<RoutePoint>& got = outcome->result->points;
    ASSERT_EQ(got.size(), 6);
    QList<int> photos;
    for (const RoutePoint& point : got) photos.append(point.photoIndex);
    // Traced: the list starts as 0, 1, 0, 2. Editing photo index 0 gives 1, 2, 0, 0, 0, and
    // editing index 1 then gives 2, 0, 0, 0, 1, 1.
    EXPECT_EQ(photos, (QList<int>{2, 0, 0, 0, 1, 1}));
    // Within the edited photo the older hold keeps its place before the added one and is unchanged
    // in every compared field.
    EXPECT_EQ(got.at(4), points.at(1));
    EXPECT_EQ(got.at(5).type, HoldType::feet);
    EXPECT_EQ(got.at(5).size, HoldMarkerSize::medium);
    EXPECT_EQ(root->findChild<LandscapeHoldEditor*>(), nullptr);
}

TEST_F(LandscapeEditorTest, editingTheMiddleOfThreePhotosPutsItsHoldsLast)
{
    LandscapeHoldEditor* page = open(input(3, 1));
    ASSERT_NE(page, nullptr);
    // Both holds carry photo index 0 although index 1 is shown. The check below expects 1 for
    // them: the shown photo decides, not what the holds say. The total is 4 - 1 + 2 = 5.
    page->applyCurrent({landscapeTestHold(0.1, 0.1, 0), landscapeTestHold(0.9, 0.9, 0)});
    const QList<RoutePoint> got = page->points();
    ASSERT_EQ(got.size(), 5);
    QList<int> photos;
    for (const RoutePoint& point : got) photos.append(point.photoIndex);
    EXPECT_EQ(photos, (QList<int>{0, 0, 2, 1, 1}));
    EXPECT_EQ(got.at(3).x, 0.1);
    // The host's list is untouched.
    EXPECT_EQ(points.size(), 4);
    page->back();
    settle();
    ASSERT_TRUE(outcome->result.has_value());
    EXPECT_EQ(outcome->result->points, got);
}

TEST_F(LandscapeEditorTest, whatClosingReturns)
{
    // One way of leaving the editor. When result is false, wantIndex and addPhoto are not checked.
    struct Case {
        const char* name;
        int photos;
        int index;
        // What to do before closing; empty means close straight away.
        std::function<void(LandscapeHoldEditor*)> act;
        bool result;
        int wantIndex;
        bool addPhoto;
    };
    const Case cases[] = {
        {"beyond the last photo: the last, returned", 2, 5, {}, true, 1, false},
        {"a negative index: the first, returned", 2, -3, {}, true, 0, false},
        {"nothing changed on the same photo: none", 2, 0, {}, false, 0, false},
        {"to another photo and back: none", 3, 0,
         [](LandscapeHoldEditor* page) {
             // Ends on the photo it began with and edits nothing, so moving about alone does not
             // count as a change.
             page->choosePhoto(2);
             page->choosePhoto(0);
         },
         false, 0, false},
        {"another photo without editing: its index", 3, 0, [](LandscapeHoldEditor* page) { page->choosePhoto(2); }, true, 2, false},
        {"the add tile by keyboard: always a result", 2, 0,
         [](LandscapeHoldEditor* page) {
             // A widget gets keyboard focus only in the active window, so the window is activated
             // before setFocus.
             QApplication::setActiveWindow(page->window());
             page->addPhotoTile()->setFocus(Qt::TabFocusReason);
             EXPECT_TRUE(page->addPhotoTile()->hasFocus());
             QTest::keyClick(page->addPhotoTile(), Qt::Key_Space);
         },
         true, 0, true},
    };
    for (const Case& c : cases) {
        LandscapeHoldEditor* page = open(input(c.photos, c.index));
        ASSERT_NE(page, nullptr) << c.name;
        if (c.act) c.act(page);
        settle();
        // The add tile closes the page by itself; clicking the rotate tile then would use a page
        // that no longer exists.
        if (!outcome->done) closeWithTile(page);
        ASSERT_TRUE(outcome->done) << c.name;
        EXPECT_EQ(outcome->result.has_value(), c.result) << c.name;
        if (outcome->result) {
            // The index returned is the corrected one: 5 with two photos becomes 1, and -3 becomes
            // 0. Both rows give a result without any edit, because the photo shown differs from
            // the one asked for.
            EXPECT_EQ(outcome->result->index, c.wantIndex) << c.name;
            EXPECT_EQ(outcome->result->addPhoto, c.addPhoto) << c.name;
            // No row edits a hold, so the list must come back in its original order too.
            EXPECT_EQ(outcome->result->points, points) << c.name;
        }
    }
}

TEST_F(LandscapeEditorTest, escapeClosesOnceThroughTheBackRule)
{
    LandscapeHoldEditor* page = open(input(2, 0));
    ASSERT_NE(page, nullptr);
    // Taken while the editor is open, so one less is the number of entries once it alone has been
    // removed.
    const size_t below = router->rootNavigator().entries().size() - 1;
    page->chooseType(HoldType::top);
    // One hold replaces the two on the shown photo, so 4 - 2 + 1 = 3 are returned.
    page->applyCurrent({landscapeTestHold(0.5, 0.5, 0)});
    QTest::keyClick(view, Qt::Key_Escape);
    settle();
    ASSERT_TRUE(outcome->done);
    ASSERT_TRUE(outcome->result.has_value());
    EXPECT_EQ(outcome->result->points.size(), 3);
    EXPECT_EQ(router->rootNavigator().entries().size(), below);
    // A second request pops nothing more.
    QTest::keyClick(view, Qt::Key_Escape);
    settle();
    EXPECT_EQ(router->rootNavigator().entries().size(), below);
    EXPECT_EQ(topPage(), home.data());
}

TEST_F(LandscapeEditorTest, aSecondCloseWhileTheFirstIsUnderWayDoesNothing)
{
    LandscapeHoldEditor* page = open(input(2, 1));
    ASSERT_NE(page, nullptr);
    // The first back() may already destroy the page; the guard turns null in that case and the
    // second call is skipped.
    QPointer<LandscapeHoldEditor> alive = page;
    const size_t below = router->rootNavigator().entries().size() - 1;
    page->back(true);
    if (alive) page->back(false);
    settle();
    EXPECT_EQ(router->rootNavigator().entries().size(), below);
    ASSERT_TRUE(outcome->result.has_value());
    // The first call's argument wins. It also explains why there is a result at all, as neither
    // the holds nor the photo changed.
    EXPECT_TRUE(outcome->result->addPhoto);
}

TEST_F(LandscapeEditorTest, toolsAndTypesAsTheHostsChooseThem)
{
    // A default tool choice means the loupe, as the checks below show.
    LandscapeHoldEditor* page = open(input(2, 0, {}));
    ASSERT_NE(page, nullptr);
    // The loupe: the photo only moves and zooms.
    EXPECT_FALSE(page->editor()->params().editable);
    EXPECT_TRUE(page->toolBar()->loupeTile()->isActive());

    // The lasso from the loupe selects medium too.
    QTest::mouseClick(page->toolBar()->lassoTile(), Qt::LeftButton);
    settle();
    EXPECT_EQ(page->tool(), (HoldToolChoice{HoldMarkerSize::medium, true}));
    EXPECT_TRUE(page->editor()->params().editable);
    EXPECT_TRUE(page->editor()->params().lasso);

    // A size turns the lasso off.
    QTest::mouseClick(page->toolBar()->dotTile(HoldMarkerSize::large), Qt::LeftButton);
    settle();
    EXPECT_EQ(page->tool(), (HoldToolChoice{HoldMarkerSize::large, false}));
    EXPECT_EQ(page->editor()->params().markerSize, HoldMarkerSize::large);

    // The loupe, then a type: medium again.
    QTest::mouseClick(page->toolBar()->loupeTile(), Qt::LeftButton);
    settle();
    // The last size picked was large, yet under the loupe the editor is given medium.
    EXPECT_EQ(page->editor()->params().markerSize, HoldMarkerSize::medium);
    QTest::mouseClick(page->typeSelector()->chip(HoldType::zone), Qt::LeftButton);
    settle();
    EXPECT_EQ(page->type(), HoldType::zone);
    EXPECT_EQ(page->tool(), (HoldToolChoice{HoldMarkerSize::medium, false}));
    EXPECT_EQ(page->editor()->params().holdType, HoldType::zone);
    EXPECT_TRUE(page->typeSelector()->chip(HoldType::zone)->isSelected());

    // The tool choice does not go back to the host: unchanged holds on the same photo give none.
    closeWithTile(page);
    EXPECT_FALSE(outcome->result.has_value());
}

TEST_F(LandscapeEditorTest, theRotateTileWithoutALabelAndWithoutPhotosNothingOpens)
{
    int taps = 0;
    auto* tile = new RotateScreenTile(1, [&] { ++taps; });
    place(tile, {120, 80});
    EXPECT_EQ(tile->tile()->toolTip(), english->routeLandscapeOpen());
    EXPECT_EQ(tile->tile()->size(), QSize(32, 32));
    EXPECT_EQ(tile->icon()->size(), QSize(19, 19));
    EXPECT_EQ(tile->icon()->colour(), lightColors().textSecondary);
    EXPECT_FALSE(tile->tile()->isActive());
    tile->tile()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tile->tile(), Qt::Key_Return);
    EXPECT_EQ(taps, 1);

    outcome = std::make_shared<Outcome>();
    [](QWidget* context, std::shared_ptr<Outcome> out) -> QCoro::Task<> {
        // Without photos no page ever appears, so open(), which waits for one, cannot be used
        // here. The call must finish by itself with no result.
        LandscapeEditorInput empty;
        out->result = co_await openLandscapeHoldEditor(context, std::move(empty));
        out->done = true;
    }(view, outcome);
    settle();
    EXPECT_TRUE(outcome->done);
    EXPECT_FALSE(outcome->result.has_value());
    EXPECT_EQ(root->findChild<LandscapeHoldEditor*>(), nullptr);
}

TEST_F(LandscapeEditorTest, picturesOfTheEditor)
{
    for (ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        const QString suffix = mode == ThemeMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        LandscapeHoldEditor* page = open(input(3, 0), {1400, 640}, mode);
        ASSERT_NE(page, nullptr);
        const QImage picture = takePicture(*page, "landscape-editor-" + suffix);
        const AppColors& colours = mode == ThemeMode::dark ? darkColors() : lightColors();
        // The panel is 300 wide on the page's background; the photo fills the height on the left.
        QWidget* panel = page->findChild<QWidget*>(QStringLiteral("landscapePanel"));
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->width(), 300);
        // QRect::right() is the last column inside the rectangle, not the one after it: on a page
        // 1400 wide the panel covers 1100 to 1399.
        EXPECT_EQ(panel->geometry().right(), page->width() - 1);
        EXPECT_TRUE(showsColour(picture, colours.background, QRect(panel->x() + 2, page->height() / 2, 4, 4)));
        const QRect photo = placeOf(page->editor(), page);
        // The photo takes the whole height or the whole width of its place, whichever it meets first.
        const int pad = landscapeHoldEditorMetrics::photoPadding;
        // The extra 1 allows for rounding to whole pixels. Which side is met first depends on the
        // shapes: leaving the padding aside, a 1600 x 900 photo in a place of 1100 x 640 meets the
        // width first, at about 1100 x 619.
        const bool fullHeight = photo.height() >= page->height() - 2 * pad - 1;
        const bool fullWidth = photo.width() >= panel->x() - 2 * pad - 1;
        EXPECT_TRUE(fullHeight || fullWidth) << photo.width() << "x" << photo.height();
        EXPECT_LE(photo.right(), panel->x());
        EXPECT_TRUE(showsColour(picture, colours.accent, placeOf(page->countText(), page), 40));
        // Closed before the next theme's turn, so that open() finds the new page and not this one.
        closeWithTile(page);
        ASSERT_TRUE(outcome->done);
    }
}

}  // namespace
}  // namespace vrex::testing
