/*
 * Checks the pieces that the lists on the home page are built from. The first group calls plain
 * functions, without a window, for the holds and picture of a thumb, the names and grades on a
 * tile, and whether a tile is shown at all. The second group places the widgets in a window from
 * the fixture, drives them by clicks, keys and resizing, and reads back what they show. Many tests
 * run a table of cases, and the text given with a check names the case that failed. Where a layout
 * has to take effect, settle() runs before the result is read.
 */
#include "features/home/domain/feed/HomeTileFacts.h"
#include "core/profile/ThumbnailPoints.h"
#include "features/home/domain/feed/RouteThumbPicture.h"
#include "features/home/presentation/common/EmphasizedText.h"
#include "features/home/presentation/common/HomeGrid.h"
#include "features/home/presentation/common/HomeMoreButton.h"
#include "features/home/presentation/common/HomeSectionTitle.h"
#include "features/home/presentation/common/RouteThumb.h"
#include "core/holds/painters/FocusedThumb.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/KeyTapDetector.h"
#include "tests/app/features/home/lists/HomeListsFixture.h"

namespace vrex::testing {
namespace {

using firestore::ValueList;

// The height is the same for every hold, so the tests tell holds apart by x alone.
ValueMap homePiecesHold(double x, int photo) { return ValueMap{{"x", x}, {"y", 0.5}, {"photoIndex", std::int64_t{photo}}}; }

TEST(HomeRouteThumbPoints, onlyReadableHoldsOfTheFirstPhotoAreKeptInOrder)
{
    struct Case {
        const char* what;
        Value points;
        std::vector<double> xs;
    };
    // Unreadable input must give an empty or shorter list, not an error. In the mixed case 0.1 and
    // 0.3 remain: 3.0 is not a map, 0.2 belongs to photo 1, and the last entry has text for x.
    const std::vector<Case> cases = {
        {"missing", Value(), {}},
        {"not a list", Value(QStringLiteral("0.1,0.2")), {}},
        {"a map, not a list", Value(homePiecesHold(0.1, 0)), {}},
        {"elements that are not maps", Value(ValueList{Value(1.0), Value(QStringLiteral("x")), Value(true)}), {}},
        {"holds of other photos", Value(ValueList{homePiecesHold(0.1, 1), homePiecesHold(0.2, 2)}), {}},
        {"mixed", Value(ValueList{homePiecesHold(0.1, 0), Value(3.0), homePiecesHold(0.2, 1), homePiecesHold(0.3, 0),
                                  Value(ValueMap{{"x", QStringLiteral("left")}, {"y", 0.2}})}),
         {0.1, 0.3}},
    };
    for (const Case& c : cases) {
        std::vector<double> xs;
        for (const RoutePoint& point : safeThumbnailPoints(c.points)) xs.push_back(point.x);
        EXPECT_EQ(xs, c.xs) << c.what;
    }
}

TEST(HomeRouteThumbPicture, theOwnPhotoShowsWithItsHoldsElseTheCommunityPhoto)
{
    const QString own = QStringLiteral("http://127.0.0.1:9/own.jpg");
    const QString second = QStringLiteral("http://127.0.0.1:9/second.jpg");
    const QString community = QStringLiteral("http://127.0.0.1:9/community.jpg");
    const QString single = QStringLiteral("http://127.0.0.1:9/single.jpg");
    const Value firstPhotoHolds(ValueList{homePiecesHold(0.4, 0)});
    const Value secondPhotoHolds(ValueList{homePiecesHold(0.4, 1)});
    struct Case {
        const char* what;
        std::optional<ValueMap> route;
        std::optional<QString> url;
        int holds;
    };
    // The order of choice is the first own photo if it has holds, then a community photo that is
    // not blank, then the own photo without holds, then the single image. Holds on photo 1 do not
    // count, as the thumb shows photo 0. Without a picture the holds are dropped as well, since
    // there is nothing to draw them on.
    const std::vector<Case> cases = {
        {"holds on photo 0 and a community photo", ValueMap{{"imageUrls", ValueList{own, second}}, {"points", firstPhotoHolds},
                                                           {"communityPhotoUrl", community}},
         own, 1},
        {"no holds: the community photo", ValueMap{{"imageUrls", ValueList{own}}, {"communityPhotoUrl", community}}, community, 0},
        {"holds only on photo 1: the community photo",
         ValueMap{{"imageUrls", ValueList{own, second}}, {"points", secondPhotoHolds}, {"communityPhotoUrl", community}}, community, 0},
        {"a blank community photo counts as none", ValueMap{{"imageUrls", ValueList{own}}, {"communityPhotoUrl", QStringLiteral("  ")}},
         own, 0},
        {"no photos: the single image", ValueMap{{"imageUrl", single}, {"points", firstPhotoHolds}}, single, 1},
        {"no picture: no holds either", ValueMap{{"points", firstPhotoHolds}}, std::nullopt, 0},
        {"no route", std::nullopt, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const RouteThumbPicture picture = routeThumbPicture(c.route);
        // An empty url stands for no picture, so the comparison also covers the cases that expect
        // none.
        EXPECT_EQ(picture.url, c.url) << c.what;
        EXPECT_EQ(picture.points.size(), c.holds) << c.what;
    }
}

TEST(HomeTileFacts, namesAndGradesFallBackInOrder)
{
    RouteStat record;
    record.routeId = QStringLiteral("r1");
    // Only the first word is shown, and the spaces around it must not end up in the name or make
    // it empty.
    record.userName = QStringLiteral("  Anna   Marie Novak ");
    EXPECT_EQ(sendClimberName(record, QStringLiteral("Climber")), QStringLiteral("Anna"));
    // A name of spaces counts as missing, so the given fallback is used.
    record.userName = QStringLiteral("   ");
    EXPECT_EQ(sendClimberName(record, QStringLiteral("Climber")), QStringLiteral("Climber"));

    record.routeName = QStringLiteral("Recorded");
    record.originalGrade = QStringLiteral("5C");
    const ValueMap named{{"name", QStringLiteral("Stored")}, {"grade", QStringLiteral("6B")}};
    // This route has a blank name and no grade at all, so both have to come from the record.
    const ValueMap blank{{"name", QStringLiteral(" ")}};
    // The stored route's name wins, then the name in the record, then the given fallback.
    EXPECT_EQ(homeTileRouteName(named, record, QStringLiteral("Route")), QStringLiteral("Stored"));
    EXPECT_EQ(homeTileRouteName(blank, record, QStringLiteral("Route")), QStringLiteral("Recorded"));
    record.routeName.reset();
    EXPECT_EQ(homeTileRouteName(std::nullopt, record, QStringLiteral("Route")), QStringLiteral("Route"));

    // The climber has given no grade yet, so the route's own grade comes first and the record's
    // original grade second.
    EXPECT_EQ(sendTileGrade(named, record), std::optional<QString>("6B"));
    EXPECT_EQ(sendTileGrade(blank, record), std::optional<QString>("5C"));
    // From here on the climber's grade goes before the other two on a send tile, so 6B gives way
    // to 6C.
    record.userGrade = QStringLiteral("6C");
    EXPECT_EQ(sendTileGrade(named, record), std::optional<QString>("6C"));
    // A project never shows the climber's own opinion.
    EXPECT_EQ(projectTileGrade(named, record), std::optional<QString>("6B"));
    // The climber's 6C is still set, yet the project tile has to stay without a grade rather than
    // fall back to it.
    record.originalGrade.reset();
    EXPECT_EQ(projectTileGrade(blank, record), std::nullopt);
}

TEST(HomeTileFacts, sendTilesAskVisibilityAndTheShieldProjectsOnlyTheShield)
{
    RouteStat record;
    // The route maps below carry no ids, so the shield's path for the blocked route can only be
    // matched through these two fields of the record.
    record.routeId = QStringLiteral("r1");
    record.wallId = QStringLiteral("w1");
    const ValueMap visible{{"creatorId", QStringLiteral("setter")}};
    const ValueMap hidden{{"creatorId", QStringLiteral("setter")}, {"hidden", true}};
    // Text that reads true is not the boolean true, so this route must not count as hidden.
    const ValueMap hiddenAsText{{"creatorId", QStringLiteral("setter")}, {"hidden", QStringLiteral("true")}};
    const ContentShield blocksSetter({QStringLiteral("setter")}, {});
    // The second value is administrator mode, which lets hidden routes through.
    const HomeViewer viewer{QStringLiteral("me"), false};
    struct Case {
        const char* what;
        std::optional<ValueMap> route;
        ContentShield shield;
        HomeViewer viewer;
        bool send;
        bool project;
    };
    // Hiding separates the two kinds: a send tile disappears unless the viewer is the creator or
    // in administrator mode, while a project tile stays. A route that is gone, a blocked creator
    // and a blocked route remove both kinds.
    const std::vector<Case> cases = {
        {"visible", visible, {}, viewer, true, true},
        {"gone", std::nullopt, {}, viewer, false, false},
        {"hidden", hidden, {}, viewer, false, true},
        {"hidden, shown to its creator", hidden, {}, HomeViewer{QStringLiteral("setter"), false}, true, true},
        {"hidden, shown in administrator mode", hidden, {}, HomeViewer{QStringLiteral("me"), true}, true, true},
        {"hidden only when exactly true", hiddenAsText, {}, viewer, true, true},
        {"creator blocked", visible, blocksSetter, viewer, false, false},
        {"route blocked", visible, ContentShield({}, {ContentShield::routePath("w1", "r1")}), viewer, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(homeTileShown(HomeTileKind::send, c.route, record, c.shield, c.viewer), c.send) << c.what;
        EXPECT_EQ(homeTileShown(HomeTileKind::project, c.route, record, c.shield, c.viewer), c.project) << c.what;
    }
}

// The grid and the small pieces in the routed window.
class HomeListPiecesTest : public HomeListsTest {};

TEST_F(HomeListPiecesTest, theGridCutsItsCardsIntoRowsOfTheColumnsTheWidthHolds)
{
    struct Case {
        int width;
        int columns;
        std::vector<int> rows;
    };
    // Five cards fill the rows from the front and the last row takes the rest: two columns give 2,
    // 2, 1, three give 3, 2 and four give 4, 1.
    for (const Case& c : std::vector<Case>{{480, 1, {1, 1, 1, 1, 1}}, {900, 2, {2, 2, 1}}, {1240, 3, {3, 2}}, {1700, 4, {4, 1}}}) {
        openWindow(ThemeMode::light, QSize(c.width, 700));
        std::vector<QWidget*> cards;
        for (int i = 0; i < 5; ++i) {
            auto* card = new QWidget;
            // A bare widget has no size hint, so this gives the rows a height.
            card->setMinimumHeight(40);
            cards.push_back(card);
        }
        // A QPointer turns null when its widget is destroyed. It therefore shows, after the
        // resize, whether the grid moved the old cards or lost them.
        const QPointer<QWidget> first = cards.front();
        auto* grid = place(new HomeGrid(cards));
        EXPECT_EQ(grid->columns(), c.columns) << c.width;
        EXPECT_EQ(grid->rowSizes(), c.rows) << c.width;
        EXPECT_EQ(grid->cardCount(), 5);
        // Resizing makes the rows again with the same cards.
        window->window()->resize(900, 700);
        // At a width of 900 there are two columns, whatever the starting width, so each case ends
        // with the same rows.
        settle();
        EXPECT_EQ(grid->rowSizes(), (std::vector<int>{2, 2, 1})) << c.width;
        EXPECT_TRUE(first);
        // The window is closed only after the check of the first card, and each case starts with a
        // new one.
        window.reset();
    }
}

TEST_F(HomeListPiecesTest, theSectionTitleAndTheMoreButtonReactToClicksEnterAndSpace)
{
    openWindow();
    int titleTaps = 0;
    int moreTaps = 0;
    auto* title = place(new HomeSectionTitle(QStringLiteral("Latest sends"), [&] { ++titleTaps; }));
    // An empty callback makes a title that cannot be tapped, so it has no button at all.
    auto* plain = place(new HomeSectionTitle(QStringLiteral("Plain"), {}));
    auto* more = place(new HomeMoreButton([&] { ++moreTaps; }));
    ASSERT_NE(title->button(), nullptr);
    EXPECT_EQ(plain->button(), nullptr);
    click(title->button());
    key(title->button(), Qt::Key_Return);
    key(title->button(), Qt::Key_Space);
    // One click, Return and Space count once each. A count above 3 would mean that a key fires
    // twice.
    EXPECT_EQ(titleTaps, 3);
    click(more->button());
    // Qt reports the Enter key of the number pad as Key_Enter and the main one as Key_Return, so
    // both are covered between the two widgets.
    key(more->button(), Qt::Key_Enter);
    EXPECT_EQ(moreTaps, 2);
    EXPECT_EQ(more->button()->label(), QStringLiteral("Show all"));
    EXPECT_EQ(more->button()->toolTip(), QStringLiteral("Show all"));
}

TEST_F(HomeListPiecesTest, theSentenceKeepsItsBoldNamesAndEndsInAnEllipsisPastTwoLines)
{
    openWindow();
    struct Case {
        const char* what;
        int width;
        QString route;
        bool cut;
    };
    for (const Case& c : std::vector<Case>{{"fits", 400, QStringLiteral("Crimp"), false},
                                           {"too long", 160, QStringLiteral("The Longest Route Name Anybody Ever Gave A Boulder"), true}}) {
        // The last argument is the highest number of lines. Text beyond it is cut and ends in an
        // ellipsis.
        auto* text = place(new EmphasizedText([](const AppTheme& t) { return t.text.bodyMedium; }, 2));
        text->setFixedWidth(c.width);
        const QString sentence = english->homeSendFlash(QStringLiteral("Anna"), c.route);
        text->setRuns(emphasize(sentence, {QStringLiteral("Anna"), c.route}));
        // The lines depend on the width and the runs set just above, so the layout has to settle
        // before they are read.
        settle();
        const QStringList lines = text->shownLines();
        EXPECT_LE(lines.size(), 2) << c.what;
        EXPECT_EQ(lines.join(QString()).endsWith(QStringLiteral("…")), c.cut) << c.what;
        // The lines are joined without a separator and must still equal the sentence, so a line
        // break may not swallow a space.
        if (!c.cut) EXPECT_EQ(lines.join(QString()), sentence) << c.what;
        // Only the drawn lines are cut. The text and the accessible name keep the full sentence,
        // so a screen reader still gets the whole route name.
        EXPECT_EQ(text->text(), sentence) << c.what;
        EXPECT_EQ(text->accessibleName(), sentence) << c.what;
        EXPECT_EQ(text->runs().front(), (TextRun{QStringLiteral("Anna"), true})) << c.what;
    }
}

TEST_F(HomeListPiecesTest, theThumbFollowsItsRouteAndShowsThePlaceholderWithoutAPicture)
{
    openWindow();
    // Without a route there is no picture address, and the thumb shows its placeholder until
    // setRoute() is called.
    auto* thumb = place(new RouteThumb(std::nullopt));
    EXPECT_FALSE(thumb->thumb()->options().url.has_value());
    const QString own = QStringLiteral("http://127.0.0.1:9/own.jpg");
    // The second hold lies on photo 1, so one of the two remains, both in the picture and in the
    // options handed to the inner thumb.
    thumb->setRoute(ValueMap{{"imageUrls", ValueList{own}}, {"points", ValueList{homePiecesHold(0.3, 0), homePiecesHold(0.6, 1)}}});
    settle();
    EXPECT_EQ(thumb->picture().url, std::optional<QString>(own));
    EXPECT_EQ(thumb->picture().points.size(), 1);
    EXPECT_EQ(thumb->thumb()->options().points.size(), 1);
    // The side is fixed, so a change of route must not shift the tiles around the thumb.
    EXPECT_EQ(thumb->size(), QSize(routeThumbMetrics::side, routeThumbMetrics::side));
}

}  // namespace
}  // namespace vrex::testing
