// The route photo pager with the options of a page that shows a route's photos and may be given
// new ones: the tinted box without photos, photos given later, the shown photo kept or moved to the
// last one left, the owner's corner controls, the width its height rule measures, the keys and the
// slide back from the full-screen viewer.
#include "core/routes/photos/RoutePhotoControls.h"
#include "core/widgets/controls/HoldToPeekDetector.h"
#include "core/widgets/controls/SwipePageView.h"
#include "core/widgets/photo_look/PhotoLookButton.h"
#include "tests/app/core/routes/photos/RoutePhotosFixture.h"

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// The height rule of such a page: the measured width over the aspect, within 240..620.
double pagerOptionsTestHeight(double width, double aspect) { return std::clamp(width / aspect, 240.0, 620.0); }

RoutePhotoPagerOptions pagerOptionsTestOptions(QStringList urls)
{
    return {.urls = std::move(urls),
            .cornerRadius = 20,
            .edge = 12,
            .photoCornerRadius = 20,
            .onSurface = false,
            .counter = false,
            .height = pagerOptionsTestHeight,
            .emptyHeight = 260,
            .slideBack = true};
}

class RoutePhotoPagerOptionsTest : public RoutePhotosTest {
public:
    QStringList photos(int count, const QString& prefix)
    {
        QStringList urls;
        for (int i = 0; i < count; ++i) urls << serve(QStringLiteral("%1%2.jpg").arg(prefix).arg(i), photosTestWall(800, 600, i));
        return urls;
    }
    bool photosShown(RoutePhotoPager* pager)
    {
        return runUntil([pager] {
            for (int i = 0; i < pager->count(); ++i) {
                if (!pager->ratios().knows(pager->options().urls.at(i))) return false;
            }
            return true;
        }, 20000);
    }
};

}  // namespace

TEST_F(RoutePhotoPagerOptionsTest, withoutPhotosTheBoxShowsAndPhotosGivenLaterTakeItsPlace)
{
    RoutePhotoPager* pager = showPager(pagerOptionsTestOptions({}), 600, false);
    auto* heart = new QWidget;
    heart->setFixedSize(30, 30);
    pager->setCornerControl(Qt::TopRightCorner, heart);
    drainEvents();
    EXPECT_EQ(pager->height(), 260);
    ASSERT_NE(pager->placeholder(), nullptr);
    EXPECT_TRUE(pager->placeholder()->isVisible());
    EXPECT_EQ(pager->pageView(), nullptr);
    EXPECT_FALSE(pager->viewChip()->isVisible());
    EXPECT_FALSE(pager->lookButton()->isVisible());
    EXPECT_EQ(pager->counter(), nullptr);
    EXPECT_TRUE(heart->isVisible());
    EXPECT_EQ(heart->geometry(), QRect(600 - 12 - 30, 12, 30, 30));

    // Photos given later: the box goes, the controls show, the height follows the measured width.
    pager->setMeasuredWidth(1000);
    std::vector<int> changes;
    pager->setOnPageChanged([&changes](int page) { changes.push_back(page); });
    pager->setPhotos(photos(3, QStringLiteral("later")), {});
    ASSERT_TRUE(photosShown(pager));
    drainEvents();
    EXPECT_FALSE(pager->placeholder()->isVisible());
    EXPECT_TRUE(pager->viewChip()->isVisible());
    EXPECT_EQ(pager->viewChip()->pos(), QPoint(12, 12));
    EXPECT_EQ(pager->count(), 3);
    EXPECT_EQ(pager->height(), 620) << "1000 / (4:3) within 240..620";
    pager->setMeasuredWidth(400);
    EXPECT_EQ(pager->height(), 300) << "a new measured width takes its height at once";

    // The keys: Right and Left turn photos from a focused one, never past the ends.
    pager->peekDetector(0)->setFocus();
    QTest::keyClick(pager->peekDetector(0), Qt::Key_Left);
    drainEvents();
    EXPECT_EQ(pager->currentPage(), 0);
    QTest::keyClick(pager->peekDetector(0), Qt::Key_Right);
    clock_.advance(400ms);
    drainEvents();
    EXPECT_EQ(pager->currentPage(), 1);
    EXPECT_TRUE(pager->peekDetector(1)->hasFocus());
    pager->setCurrentPage(2);
    clock_.advance(400ms);
    EXPECT_DOUBLE_EQ(pager->pageView()->position(), 2) << "slid there";
    QTest::keyClick(pager->peekDetector(2), Qt::Key_Right);
    EXPECT_EQ(pager->currentPage(), 2);
    EXPECT_EQ(changes, (std::vector<int>{1, 2}));

    // The same number of photos keeps the pages; fewer take the shown one to the last one left.
    SwipePageView* pages = pager->pageView();
    pager->setPhotos(photos(3, QStringLiteral("again")), {});
    EXPECT_EQ(pager->pageView(), pages);
    EXPECT_EQ(pager->currentPage(), 2);
    pager->setPhotos(photos(2, QStringLiteral("fewer")), {});
    EXPECT_NE(pager->pageView(), nullptr);
    EXPECT_EQ(pager->count(), 2);
    EXPECT_EQ(pager->currentPage(), 1);
    EXPECT_EQ(pager->pageView()->currentPage(), 1);

    // A held press hides the owner's controls with the pager's own.
    ASSERT_TRUE(photosShown(pager));
    QWidget* photo = pager->photo(1);
    mouse(photo, QEvent::MouseButtonPress, centreOf(photo), Qt::LeftButton);
    clock_.advance(300ms);
    EXPECT_TRUE(pager->peeking());
    EXPECT_FALSE(heart->isVisible());
    EXPECT_FALSE(pager->viewChip()->isVisible());
    mouse(photo, QEvent::MouseButtonRelease, centreOf(photo), Qt::NoButton);
    EXPECT_TRUE(heart->isVisible());

    // No photos again: the box is back.
    pager->setPhotos({}, {});
    EXPECT_EQ(pager->pageView(), nullptr);
    EXPECT_TRUE(pager->placeholder()->isVisible());
    EXPECT_EQ(pager->height(), 260);
}

TEST_F(RoutePhotoPagerOptionsTest, theViewersPhotoIsSlidToAndTheStripJumpsToIt)
{
    for (const bool slideBack : {true, false}) {
        SCOPED_TRACE(slideBack ? "sliding back" : "jumping back");
        // The slide takes its time on the app's clock.
        motion::ScopedDurationScale realTime(1);
        RoutePhotoPagerOptions options = pagerOptionsTestOptions(photos(3, slideBack ? QStringLiteral("s") : QStringLiteral("j")));
        options.slideBack = slideBack;
        RoutePhotoPager* pager = showPager(std::move(options));
        pager->setMeasuredWidth(600);
        std::vector<int> changes;
        pager->setOnPageChanged([&changes](int page) { changes.push_back(page); });
        clock_.advance(2000ms);  // past the tap guard
        pager->peekDetector(0)->setFocus();
        QTest::keyClick(pager->peekDetector(0), Qt::Key_Return);
        drainEvents();
        RouteFullscreenPhotoViewer* v = viewer();
        ASSERT_NE(v, nullptr);
        click(v->nextButton(), centreOf(v->nextButton()));
        click(v->backButton(), centreOf(v->backButton()));
        ASSERT_TRUE(runUntil([this] { return viewer() == nullptr; }));
        drainEvents();
        EXPECT_EQ(pager->currentPage(), 1);
        EXPECT_EQ(changes, std::vector<int>{1});
        EXPECT_EQ(pager->pageView()->isSettling(), slideBack);
        clock_.advance(400ms);
        EXPECT_DOUBLE_EQ(pager->pageView()->position(), 1);
        delete pager;
    }
}

}  // namespace vrex::testing
