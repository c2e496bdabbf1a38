// The focused thumbnail against a loopback picture server: unfocused until the photo's aspect is
// known, then zoomed in on the holds; the placeholder without a URL or when the photo fails; the
// aspect learnt once per URL.
#include "core/holds/painters/FocusedThumb.h"
#include "core/holds/painters/HoldFocus.h"
#include "core/widgets/images/VrexCachedImage.h"
#include "core/widgets/images/VrexNetworkImage.h"
#include "tests/app/core/holds/painters/PaintersFixture.h"
#include "tests/app/core/images/ImagesFixture.h"

#include <QLabel>

using namespace vrex;
using vrex::testing::holdAt;
using vrex::testing::jpegOf;
using vrex::testing::drainEvents;
using vrex::testing::runUntil;

namespace {

QWidget* focusedThumbTestPlaceholder()
{
    auto* label = new QLabel(QStringLiteral("no photo"));
    label->setObjectName(QStringLiteral("placeholder"));
    return label;
}

class FocusedThumbTest : public vrex::testing::ImagesTest {
protected:
    FocusedThumb::Options options(const QString& name, QList<RoutePoint> points)
    {
        return {.url = name.isEmpty() ? std::optional<QString>() : server_.urlOf(name), .points = std::move(points),
                .side = 56, .decodeWidth = 300, .placeholder = focusedThumbTestPlaceholder};
    }
    static bool showsPlaceholder(const FocusedThumb& thumb)
    {
        return !thumb.findChildren<QLabel*>(QStringLiteral("placeholder")).isEmpty();
    }
};

}  // namespace

TEST_F(FocusedThumbTest, aThumbnailZoomsInOnTheHoldsOnceTheAspectIsKnown)
{
    server_.script("wall.jpg", {{200, jpegOf(800, 600)}});
    const QList<RoutePoint> points{holdAt(0.5, 0.5), holdAt(0.55, 0.6, HoldType::top)};
    FocusedThumb thumb(options("wall.jpg", points));
    EXPECT_EQ(thumb.size(), QSize(56, 56));
    // At first unzoomed, the holds over the whole square.
    EXPECT_FALSE(thumb.isFocused());
    ASSERT_TRUE(thumb.holdsView());
    EXPECT_EQ(thumb.holdsView()->geometry(), QRect(0, 0, 56, 56));
    ASSERT_TRUE(runUntil([&] { return thumb.isFocused(); }));
    EXPECT_NEAR(*thumb.aspect(), 4.0 / 3, 1e-9);

    const QRectF fitted = fitFocusToBox(*holdFocusRect(points), 4.0 / 3, 1);
    const QRect photo = focusedImageRect(QSizeF(56, 56), fitted, 4.0 / 3).toRect();
    ASSERT_TRUE(thumb.image());
    EXPECT_EQ(thumb.image()->geometry(), photo);
    ASSERT_TRUE(thumb.holdsView());
    EXPECT_EQ(thumb.holdsView()->geometry(), photo);  // holds land exactly on the photo
    EXPECT_GT(photo.width(), 56);
    // Decoded larger in proportion to the zoom, never above 1100.
    EXPECT_EQ(thumb.shownDecodeWidth(), std::clamp(int(std::lround(300 / fitted.width())), 300, 1100));
    ASSERT_TRUE(runUntil([&] { return thumb.image()->image() && thumb.image()->image()->phase() == ImageView::Phase::shown; }));

    // The next thumbnail of the photo is focused at once, without another request for the aspect.
    const int requests = server_.requests("wall.jpg");
    FocusedThumb again(options("wall.jpg", points));
    EXPECT_TRUE(again.isFocused());
    EXPECT_EQ(server_.requests("wall.jpg"), requests);
}

TEST_F(FocusedThumbTest, withoutAUrlThePlaceholderShowsAndNoHolds)
{
    FocusedThumb thumb(options({}, {holdAt(0.5, 0.5)}));
    EXPECT_FALSE(thumb.isFocused());
    EXPECT_FALSE(thumb.holdsView());
    EXPECT_TRUE(showsPlaceholder(thumb));
    EXPECT_EQ(server_.allRequests(), 0);
}

TEST_F(FocusedThumbTest, withoutHoldsThePhotoFillsTheSquareWithNoOverlay)
{
    server_.script("bare.jpg", {{200, jpegOf(800, 600)}});
    FocusedThumb thumb(options("bare.jpg", {}));
    ASSERT_TRUE(thumb.image());
    ASSERT_TRUE(runUntil([&] { return thumb.image()->image() && thumb.image()->image()->phase() == ImageView::Phase::shown; }));
    EXPECT_FALSE(thumb.isFocused());
    EXPECT_FALSE(thumb.holdsView());
    EXPECT_EQ(thumb.image()->geometry(), QRect(0, 0, 56, 56));
    EXPECT_EQ(thumb.shownDecodeWidth(), 300);
}

TEST_F(FocusedThumbTest, aPhotoThatFailsStaysUnfocusedAndTheNextThumbnailTriesAgain)
{
    server_.script("gone.jpg", {{404, "gone"}});
    const QList<RoutePoint> points{holdAt(0.3, 0.3)};
    {
        FocusedThumb thumb(options("gone.jpg", points));
        ASSERT_TRUE(runUntil([&] { return showsPlaceholder(thumb); }));
        EXPECT_FALSE(thumb.isFocused());
        EXPECT_FALSE(thumb.aspect());
    }
    // The photo is back: a new thumbnail asks for it again and focuses.
    server_.script("gone.jpg", {{200, jpegOf(600, 800)}});
    const int before = server_.requests("gone.jpg");
    FocusedThumb next(options("gone.jpg", points));
    ASSERT_TRUE(runUntil([&] { return next.isFocused(); }));
    EXPECT_GT(server_.requests("gone.jpg"), before);
    EXPECT_NEAR(*next.aspect(), 0.75, 1e-9);
}

TEST_F(FocusedThumbTest, changingTheUrlLearnsItsAspectAndChangingHoldsDoesNot)
{
    server_.script("a.jpg", {{200, jpegOf(800, 400)}});
    server_.script("b.jpg", {{200, jpegOf(400, 400)}});
    const QList<RoutePoint> points{holdAt(0.4, 0.4)};
    FocusedThumb thumb(options("a.jpg", points));
    ASSERT_TRUE(runUntil([&] { return thumb.isFocused(); }));
    EXPECT_NEAR(*thumb.aspect(), 2, 1e-9);
    const QRect before = thumb.image()->geometry();

    // Other holds: zoomed on them at once, nothing asked of the server.
    const int requests = server_.allRequests();
    thumb.setPoints({holdAt(0.8, 0.7)});
    EXPECT_TRUE(thumb.isFocused());
    EXPECT_NE(thumb.image()->geometry(), before);
    ASSERT_TRUE(thumb.holdsView());
    EXPECT_EQ(thumb.holdsView()->geometry(), thumb.image()->geometry());
    drainEvents();
    EXPECT_LE(server_.allRequests(), requests + 1);  // at most the zoomed photo's own decode

    thumb.setUrl(server_.urlOf("b.jpg"));
    ASSERT_TRUE(runUntil([&] { return thumb.aspect() && std::abs(*thumb.aspect() - 1) < 1e-9 && thumb.isFocused(); }));
}
