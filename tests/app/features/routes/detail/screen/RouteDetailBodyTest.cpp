// The route's body: the header's grade, name, authors, wall line, rules and tags (a tag opens the
// wall's routes with it); the bar's actions by the viewer's role and the editor's way back; the
// photos (none, one, two, the viewer's photo coming back) and the photo area's height by the
// window's width; one or two columns with the bar's title after its limit; the start marked on the
// plan by a climber who did not set the route.
#include "core/grade/GradeScaleProvider.h"
#include "core/routes/photos/RouteFullscreenPhotoViewer.h"
#include "core/routes/photos/RoutePhotoControls.h"
#include "core/routes/photos/RoutePhotoWithOverlay.h"
#include "core/widgets/photo_look/PhotoLookButton.h"
#include "core/routes/widgets/AuthorChipsRow.h"
#include "core/routes/widgets/RouteMapPositionImage.h"
#include "core/walls/map/WallMapMarker.h"
#include "core/walls/map/WallMapStack.h"
#include "core/walls/map/WallMapViewer.h"
#include "core/walls/map/WallRoutesMap.h"
#include "core/walls/outdoor_photos/AddOutdoorPhotoButton.h"
#include "core/widgets/IconView.h"
#include "core/widgets/VrexCard.h"
#include "features/routes/presentation/detail/RouteQrSheet.h"
#include "features/routes/presentation/detail/RouteQrTitle.h"
#include "core/social/shield/ContentMenu.h"
#include "core/widgets/ActionButton.h"
#include "core/widgets/HitArea.h"
#include "core/widgets/StyledText.h"
#include "core/widgets/badges/PrivateRouteBadge.h"
#include "core/widgets/badges/RuleBadge.h"
#include "core/widgets/controls/HoldToPeekDetector.h"
#include "core/widgets/controls/SwipePageView.h"
#include "core/widgets/controls/WrapRow.h"
#include "core/widgets/dialogs/OwnRoute.h"
#include "features/routes/domain/EditRouteForm.h"
#include "features/routes/domain/detail/RouteDetailLayout.h"
#include "features/routes/presentation/detail/RouteBlockColumns.h"
#include "features/routes/presentation/detail/RouteDescriptionCard.h"
#include "features/routes/presentation/detail/RouteDetailBar.h"
#include "features/routes/presentation/detail/RouteDetailHeader.h"
#include "features/routes/presentation/detail/RouteDetailPhotoArea.h"
#include "features/routes/presentation/detail/RouteFavoriteHeart.h"
#include "features/routes/presentation/detail/RouteGradePill.h"
#include "features/routes/presentation/detail/RouteMapBlock.h"
#include "features/routes/presentation/detail/RouteMapCards.h"
#include "features/routes/presentation/detail/RoutePhotoChips.h"
#include "features/routes/presentation/detail/RouteTagLink.h"
#include "tests/app/features/routes/detail/screen/RouteDetailFixture.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

namespace vrex::testing {
namespace {

// Seeds a route and its wall, opens the page and compares the body with the stored document, then
// changes one or the other and looks again. Changes travel through the backend, so the tests wait
// with runUntil for the visible or stored result and settle before the finer checks. A body lasts
// no longer than its page shows the route: body() is asked again after moving to another page, and
// QPointers are kept where the body is expected to go. Tests that need several windows drop
// escape, then the window, and settle before they build the next one.
class RouteDetailBodyTest : public RouteDetailTest {
protected:
    // Null when no viewer is mounted, which the photo test uses to wait until the viewer has
    // closed.
    RouteFullscreenPhotoViewer* viewer() const
    {
        for (RouteFullscreenPhotoViewer* v : window->window()->findChildren<RouteFullscreenPhotoViewer*>()) {
            if (isMounted(v)) return v;
        }
        return nullptr;
    }
    // Waits until the photo area knows the aspect of the photo it shows.
    bool shapeKnown() const
    {
        // The area's height follows from the photo's aspect, so a height read before the picture
        // has been measured would not be the final one. An area without photos has nothing to wait
        // for and counts as known at once. The body is looked up at each try because it may not be
        // there at first.
        return runUntil([this] {
            RouteDetailPhotoArea* area = body() ? body()->photoArea() : nullptr;
            if (!area || area->count() == 0) return area != nullptr;
            return area->ratios().knows(body()->route().imageUrls.at(area->photoIndex()));
        }, 20000);
    }
};

TEST_F(RouteDetailBodyTest, theHeaderShowsTheRouteItsAuthorsWallRulesAndTagsAndATagOpensTheWallsRoutesWithIt)
{
    ClimbingRoute route;
    route.name = QStringLiteral("Žltá šípka");
    route.grade = QStringLiteral("6A+");
    route.coAuthorIds = {QStringLiteral("helper")};
    route.coAuthorNames = {QStringLiteral("bob kral")};
    route.sectorId = QStringLiteral("cave");
    route.sectorName = QStringLiteral("Cave");
    route.noMatching = true;
    route.campus = true;
    route.tags = {QStringLiteral("Crimp"), QStringLiteral("Sloper")};
    route.description = QStringLiteral("Start low, keep the heel.");
    setterRoute(QStringLiteral("r1"), route);
    openWindow();
    openRoute(QStringLiteral("r1"));
    ASSERT_NE(body(), nullptr);
    RouteDetailHeader* header = body()->header();

    EXPECT_EQ(header->gradePill()->label(), QStringLiteral("6A+"));
    EXPECT_FALSE(header->gradePill()->showsPencil());
    EXPECT_EQ(header->name()->text(), QStringLiteral("Žltá šípka"));
    EXPECT_FALSE(header->privateBadge()->isVisible());
    ASSERT_TRUE(header->authors()->isVisible());
    // The setter and the one co-author, so 2 chips.
    EXPECT_EQ(header->authors()->chips().size(), 2u);
    const QString date = shortDate(header, body()->route().createdAt);
    // The line joins the wall, the sector and the date. The date is formatted here by the same
    // kind of call with the route's own creation time, so the test does not depend on how a date
    // is written.
    EXPECT_EQ(header->wallLineText(), QStringLiteral("Boulder Bar · Cave  ·  ") + date);
    ASSERT_NE(header->badges(), nullptr);
    QStringList badges;
    // The row mixes two widget types, and the casts tell them apart. The "#" is put in front of
    // tags by this test, so the list shows that both rules come first and the tags follow in their
    // stored order.
    for (QWidget* item : header->badges()->items()) {
        if (auto* rule = qobject_cast<RuleBadge*>(item)) badges << rule->label();
        if (auto* tag = qobject_cast<RouteTagLink*>(item)) badges << QStringLiteral("#") + tag->tag();
    }
    EXPECT_EQ(badges, (QStringList{english->compBoulderNoMatching(), english->routeRuleCampus(), QStringLiteral("#Crimp"),
                                   QStringLiteral("#Sloper")}));
    EXPECT_TRUE(body()->description()->isVisible());
    EXPECT_EQ(body()->description()->text()->text(), QStringLiteral("Start low, keep the heel."));

    // The wall's link opens the route's wall; a tag the wall's routes with it.
    click(qobject_cast<KeyTapDetector*>(header->wallLink()));
    settle();
    EXPECT_EQ(topLocation(), QStringLiteral("/walls/w1"));
    // Back to the route's page, whose header is used again for the next link.
    window->router().pop();
    settle();
    // Items 0 and 1 are the two rules, so item 2 is the first tag, "Crimp", which must appear in
    // the wall's address as its tag.
    click(qobject_cast<RouteTagLink*>(header->badges()->items().at(2)));
    settle();
    EXPECT_EQ(topLocation(), QStringLiteral("/walls/w1?tag=Crimp"));
    window->router().pop();
    settle();

    // An unknown grade carries the pencil; a route without a description has no card; the page
    // follows its document.
    changeElsewhere(QStringLiteral("r1"), {{firestore::FieldPath(QStringLiteral("grade")), Value(QStringLiteral("?"))},
                                           {firestore::FieldPath(QStringLiteral("description")), Value(QString())}});
    // The header pointer was taken before the document changed and is used after it: the test
    // relies on the page updating the header in place and not building another one.
    ASSERT_TRUE(runUntil([header] { return header->gradePill()->showsPencil(); }, 20000));
    EXPECT_EQ(header->gradePill()->label(), QStringLiteral("?"));
    EXPECT_FALSE(body()->description()->isVisible());
}

TEST_F(RouteDetailBodyTest, withoutTheWallsNameTheLineIsTheDateAloneAndThereIsNoMapSection)
{
    plainRoute(QStringLiteral("r1"));
    // The route stays and its wall's document goes, before the window opens, so the page never
    // gets the wall's name from it.
    deleteElsewhere(WallSpaceRefs::wallDoc(QStringLiteral("w1")));
    openWindow();
    openRoute(QStringLiteral("r1"));
    ASSERT_NE(body(), nullptr);
    // There is no link object at all here, not merely a hidden one, so code that uses wallLink()
    // has to check for null.
    EXPECT_EQ(body()->header()->wallLink(), nullptr);
    EXPECT_EQ(body()->header()->wallLineText(), shortDate(body(), body()->route().createdAt));
    EXPECT_FALSE(body()->mapBlock()->isVisible());
}

TEST_F(RouteDetailBodyTest, theBarOffersTheEditorToAuthorsAndTheReportMenuToOthers)
{
    ClimbingRoute route;
    route.coAuthorIds = {QStringLiteral("helperUid")};
    route.coAuthorNames = {QStringLiteral("Helper")};
    setterRoute(QStringLiteral("r1"), route);
    // One viewer and what the bar should offer. The viewer is optional because nobody signed in
    // differs from a climber with an empty id.
    struct Case {
        const char* name;
        std::optional<QString> viewer;  // none: signed out
        bool admin;
        bool report;
        bool edit;
    };
    // Setter and co-author both count as authors: they edit and are not offered the report menu.
    // The administrator mode adds the editor to what another climber gets, so that row has both.
    // Signed out, neither is offered.
    const Case cases[] = {
        {"its setter", setterUid, false, false, true},
        {"a co-author", QStringLiteral("helperUid"), false, false, true},
        {"another climber", climberUid, false, true, false},
        {"another climber in the administrator mode", climberUid, true, true, true},
        {"signed out", std::nullopt, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The viewer is set before the window is built, so each row gets a window of its own made
        // for that viewer.
        signedIn = c.viewer.has_value();
        viewerUid = c.viewer;
        adminMode = c.admin;
        openWindow();
        openRoute(QStringLiteral("r1"));
        ASSERT_NE(body(), nullptr);
        RouteDetailBar* bar = body()->bar();
        // isVisibleTo(bar) asks whether the button would show inside the bar, whatever state the
        // window around it is in. The menu must also say that it is offered, so both halves have
        // to hold for a true.
        EXPECT_EQ(bar->reportMenu()->isVisibleTo(bar) && bar->reportMenu()->isOffered(), c.report);
        EXPECT_EQ(bar->editButton()->isVisibleTo(bar), c.edit);
        // The QR button is expected in each row of the table, signed out as well.
        EXPECT_TRUE(bar->qrButton()->isVisibleTo(bar));
        EXPECT_EQ(bar->qrButton()->toolTip(), english->qrShareRoute());
        // The escape helper goes before the window, and settling lets the old window's pending
        // work finish before the next row.
        escape.reset();
        window.reset();
        settle();
    }
}

TEST_F(RouteDetailBodyTest, theQrButtonOpensTheRoutesShareSheetWithItsGradeInTheClimbersScale)
{
    ClimbingRoute route;
    route.grade = QStringLiteral("6A");
    setterRoute(QStringLiteral("r1"), route);
    openWindow();
    // The scale is provided on the window before the route opens; the stored grade stays 6A and
    // the pill shows it as V3.
    gradeScaleScope.provide(window->window(), GradeScale::v);
    openRoute(QStringLiteral("r1"));
    EXPECT_EQ(body()->header()->gradePill()->label(), QStringLiteral("V3"));
    click(body()->bar()->qrButton());
    settle();
    RouteQrSheet* sheet = onTop<RouteQrSheet>();
    ASSERT_NE(sheet, nullptr);
    auto* title = sheet->findChild<RouteQrTitle*>();
    ASSERT_NE(title, nullptr);
    // The sheet's title has to use the same scale as the header, so the stored 6A must not appear
    // here.
    EXPECT_EQ(title->text(), QStringLiteral("Crimp line V3"));
    // The key goes to the widget with the focus, or to the sheet itself when nothing has it.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : sheet, Qt::Key_Escape);
    settle();
    EXPECT_EQ(onTop<RouteQrSheet>(), nullptr);
    // Escape closes the sheet alone; the route's page below must still be there.
    EXPECT_NE(screen(), nullptr);
}

TEST_F(RouteDetailBodyTest, anOutdoorProblemOffersACommunityPhotoAndShowsItsPlaceOnTheAreaMap)
{
    // One flat colour is enough for the area's map, since the test looks at the card and not at
    // the picture's content.
    QImage mapImage(500, 500, QImage::Format_RGB32);
    mapImage.fill(QColor(0xDD, 0xE8, 0xD0));
    seed(WallSpaceRefs::wallDoc(QStringLiteral("sk-area1")),
         {{"name", "Súľov"}, {"creatorId", "owner"}, {"createdAt", now()}, {"hidden", false},
          {"mapImageUrl", storedPicture(QStringLiteral("area.png"), mapImage)}});
    ClimbingRoute problem;
    problem.id = QStringLiteral("sk-p1");
    problem.wallId = QStringLiteral("sk-area1");
    problem.name = QStringLiteral("Pod bralom");
    problem.grade = QStringLiteral("6C");
    problem.creatorId = setterUid;
    problem.creatorName = QStringLiteral("Jana");
    problem.createdAt = clock.now();
    // A position is given, so the block shows the place card and not an invitation to mark the
    // start.
    problem.mapX = 0.3;
    problem.mapY = 0.6;
    ValueMap data = problem.toMap();
    data.insert(QStringLiteral("hidden"), false);
    seed(WallSpaceRefs::routeDoc(QStringLiteral("sk-area1"), QStringLiteral("sk-p1")), data);
    openWindow();
    openRoute(QStringLiteral("sk-p1"), QStringLiteral("sk-area1"));
    ASSERT_NE(body(), nullptr);
    RouteDetailPhotoArea* area = body()->photoArea();
    ASSERT_NE(area->addPhotoButton(), nullptr);
    EXPECT_TRUE(area->addPhotoButton()->isVisible());
    // The button carries the problem's id, which ties an added photo to this problem and not just
    // to the area.
    EXPECT_EQ(area->addPhotoButton()->place().routeId, std::optional<QString>(QStringLiteral("sk-p1")));
    // The map block gets its card once the area's data has arrived, so the type of the card is
    // what the test waits for.
    ASSERT_TRUE(runUntil([this] { return qobject_cast<RouteMapCard*>(body()->mapBlock()->card()) != nullptr; }, 20000));
    auto* place = qobject_cast<RouteMapCard*>(body()->mapBlock()->card());
    EXPECT_EQ(place->title()->text(), english->routePositionInArea());
    // An indoor route has none.
    plainRoute(QStringLiteral("r1"));
    // Pushed above the outdoor problem; body() now answers for this route's page, and its add
    // button must be null.
    openRoute(QStringLiteral("r1"));
    EXPECT_EQ(body()->photoArea()->addPhotoButton(), nullptr);
}

TEST_F(RouteDetailBodyTest, theEditorGetsTheRouteAndARouteDeletedThereLeavesThePageForItsWall)
{
    plainRoute(QStringLiteral("r1"));
    viewerUid = setterUid;
    openWindow();
    struct Case {
        const char* name;
        bool pushed;  // opened over another page, else the only one
        // The route's document goes before the editor answers, as a deletion there does: the page
        // below turns into its stand-in, and the bar that opened the editor goes with the body.
        bool goneMeanwhile;
        QString after;
    };
    // The four rows cross two questions: is there a page below to go back to, and was the route's
    // document already gone when the editor answered. The way out depends on the first alone.
    const Case cases[] = {{"opened over a list: back to it", true, false, QStringLiteral("/")},
                          {"opened alone: to its wall", false, false, QStringLiteral("/walls/w1")},
                          {"deleted, opened over a list: back to it", true, true, QStringLiteral("/")},
                          {"deleted, opened alone: to its wall", false, true, QStringLiteral("/walls/w1")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeded again for each row, because a row in which the route goes deletes the document
        // for good.
        plainRoute(QStringLiteral("r1"));
        // Clears whatever the row before left open, so that "/" is the page below when the route
        // is pushed.
        window->router().go(QStringLiteral("/"));
        settle();
        if (c.pushed) {
            openRoute(QStringLiteral("r1"));
        } else {
            // go makes the route the only page. With nothing to return to, a deletion has to lead
            // to the route's wall.
            window->router().go(QStringLiteral("/walls/w1/route/r1"));
            ASSERT_TRUE(runUntil([this] { return body() != nullptr; }, 20000));
        }
        const QPointer<RouteDetailPage> routePage = page();
        const QPointer<RouteDetailBar> bar = body()->bar();
        click(bar->editButton());
        settle();
        EXPECT_EQ(topLocation(), QStringLiteral("/walls/w1/route/r1/edit"));
        // The editor must have been handed the route itself, with its id and name, and not just an
        // address.
        ASSERT_TRUE(editedRoute.has_value());
        EXPECT_EQ(editedRoute->id, QStringLiteral("r1"));
        EXPECT_EQ(editedRoute->name, QStringLiteral("Crimp line"));
        if (c.goneMeanwhile) {
            deleteElsewhere(routePath(QStringLiteral("w1"), QStringLiteral("r1")));
            ASSERT_TRUE(runUntil([&] { return routePage && routePage->shownCase() == RoutePageCase::gone && !bar; }, 20000));
        }
        // The result goes back to whoever opened the editor. With the bar destroyed, the way out
        // must still be taken, so it cannot hang on the bar's life.
        window->router().pop(EditRouteResult::deleted);
        settle();
        EXPECT_EQ(topLocation(), c.after);
        EXPECT_EQ(screen(), nullptr);
    }
    // Saved: the page stays.
    plainRoute(QStringLiteral("r1"));
    openRoute(QStringLiteral("r1"));
    click(body()->bar()->editButton());
    settle();
    // The same way back with the other result: saved must not close the page.
    window->router().pop(EditRouteResult::saved);
    settle();
    EXPECT_NE(screen(), nullptr);
}

TEST_F(RouteDetailBodyTest, blockingTheRoutesAuthorFromTheBarClosesThePageThoughTheRouteTurnedIntoItsStandIn)
{
    plainRoute(QStringLiteral("r1"));
    openWindow();
    window->router().go(QStringLiteral("/"));
    settle();
    openRoute(QStringLiteral("r1"));
    ASSERT_NE(body(), nullptr);
    const QPointer<RouteDetailPage> routePage = page();
    const QPointer<RouteDetailBar> bar = body()->bar();
    ASSERT_TRUE(bar->reportMenu()->isOffered());
    click(bar->reportMenu()->hitArea());
    settle();
    ASSERT_NE(onTop<ContentMenuSheet>(), nullptr);
    click(onTop<ContentMenuSheet>()->blockRow());
    settle();
    // The question is taken as whatever widget is on top, and its button is found by the object
    // name "confirm", so the test does not depend on the dialog's type.
    QWidget* question = onTop<QWidget>();
    ASSERT_NE(question, nullptr);
    auto* confirm = question->findChild<ActionButton*>(QStringLiteral("confirm"));
    ASSERT_NE(confirm, nullptr);
    // The block is under way when the shield already hides the author: the page shows its
    // stand-in, and the bar whose menu asked is gone, before the menu answers.
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    click(confirm);
    // The write has reached the engine and waits there, which places the next step surely between
    // the question's answer and the end of the block.
    ASSERT_TRUE(runUntil([&] { return hold.isHolding(); }, 20000));
    // The shield is set by hand to the state in which the author is already hidden, while the
    // write that blocks them is still held.
    setShield(ContentShield({setterUid}, {}));
    // Waits until the body is really gone, not just covered, before the write may end.
    ASSERT_TRUE(runUntil([&] { return routePage && routePage->shownCase() == RoutePageCase::authorBlocked && !bar; }, 20000));
    hold.release();
    // The finished block must still close the page and land on the list, although the menu that
    // asked no longer has its bar.
    ASSERT_TRUE(runUntil([&] { return topLocation() == QStringLiteral("/"); }, 20000)) << topLocation().toStdString();
    EXPECT_EQ(screen(), nullptr);
}

TEST_F(RouteDetailBodyTest, thePhotosShowAsTheirNumberAsksAndTheViewersPhotoComesBack)
{
    struct Case {
        const char* name;
        int photos;
        bool chips;
        bool swipes;
    };
    // No photo, one and three: chips and swiping make sense from the second photo on, so the first
    // two rows expect neither.
    const Case cases[] = {{"none", 0, false, false}, {"one", 1, false, false}, {"three", 3, true, true}};
    openWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList photos;
        for (int i = 0; i < c.photos; ++i) photos << photoOfSize(QStringLiteral("%1-%2").arg(c.photos).arg(i), 800, 600, i);
        ClimbingRoute route;
        route.points = {routeDetailHold(0.4, 0.5, HoldType::start, 0), routeDetailHold(0.6, 0.3, HoldType::top, 0)};
        const QString id = QStringLiteral("photos%1").arg(c.photos);
        setterRoute(id, route, photos);
        openRoute(id);
        ASSERT_NE(body(), nullptr);
        RouteDetailPhotoArea* area = body()->photoArea();
        EXPECT_EQ(body()->photoChips()->isVisible(), c.chips);
        EXPECT_EQ(area->heart()->isVisible(), true);
        // Without photos there is no page view and no viewer to open, so this row checks the
        // placeholder at its fixed height of 260, closes the page itself and skips the rest.
        if (c.photos == 0) {
            EXPECT_TRUE(area->placeholder()->isVisible());
            EXPECT_EQ(area->height(), 260);
            EXPECT_EQ(area->pageView(), nullptr);
            EXPECT_FALSE(area->viewButton()->isVisible());
            window->router().pop();
            settle();
            continue;
        }
        EXPECT_FALSE(area->placeholder()->isVisible());
        EXPECT_TRUE(area->viewButton()->isVisible());
        EXPECT_EQ(area->pageView()->swipeEnabled(), c.swipes);
        if (c.chips) {
            ASSERT_EQ(body()->photoChips()->count(), c.photos);
            // Chip 1 is the second photo. The area's index, the page view and the selected chip
            // are three separate values that have to agree after the tap.
            click(body()->photoChips()->chips().at(1));
            settle();
            EXPECT_EQ(area->photoIndex(), 1);
            EXPECT_EQ(area->pageView()->currentPage(), 1);
            EXPECT_EQ(body()->photoChips()->selected(), 1);
        }
        // A tap opens the viewer on the photo shown; its back button brings the photo it shows.
        afterTapGuard();
        // The detector of the photo now shown: index 1 in the row of three after the chip, index 0
        // in the row of one.
        HoldToPeekDetector* shownPhoto = area->peekDetector(area->photoIndex());
        click(shownPhoto);
        settle();
        RouteFullscreenPhotoViewer* v = viewer();
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->photoIndex(), area->photoIndex());
        // With three photos the viewer moves from 1 to 2, so the page has to come back on 2 and
        // not on the photo it was opened from. With one photo it stays on 0.
        if (c.photos > 1) click(v->nextButton());
        // Read before the back button is pressed, since the viewer is gone afterwards.
        const int left = v->photoIndex();
        click(v->backButton());
        ASSERT_TRUE(runUntil([this] { return viewer() == nullptr; }));
        settle();
        EXPECT_EQ(area->photoIndex(), left);
        EXPECT_EQ(area->pageView()->currentPage(), left);
        if (c.chips) {
            EXPECT_EQ(body()->photoChips()->selected(), left);
        }
        window->router().pop();
        settle();
    }
}

TEST_F(RouteDetailBodyTest, aHeldPhotoShowsAloneAndAPhotoThatGoesTakesTheChosenOneToTheLastLeft)
{
    ClimbingRoute route;
    route.points = {routeDetailHold(0.4, 0.5, HoldType::start, 0)};
    // The returned route is kept for its stored picture addresses, which the change further down
    // writes back without the last one.
    const ClimbingRoute stored = setterRoute(QStringLiteral("r1"), route,
                                             {photoOfSize(QStringLiteral("a"), 800, 600, 0), photoOfSize(QStringLiteral("b"), 800, 600, 1),
                                              photoOfSize(QStringLiteral("c"), 800, 600, 2)});
    openWindow();
    openRoute(QStringLiteral("r1"));
    RouteDetailPhotoArea* area = body()->photoArea();
    ASSERT_EQ(area->count(), 3);

    // Held 250 ms: the photo alone, without its markers and the controls, until let go.
    HoldToPeekDetector* photo = area->peekDetector(0);
    const QPointF centre(photo->width() / 2.0, photo->height() / 2.0);
    // Press and release are sent apart, so that the clock can be moved while the button is down; a
    // ready-made click would leave no time between them.
    sendMouse(photo, QEvent::MouseButtonPress, photo->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton);
    // 249 ms is still an ordinary press, and the 1 ms that follows reaches 250 and starts the
    // peek. Events are drained after each step so that a due timer has its effect before the
    // check.
    clock.advance(std::chrono::milliseconds(249));
    drainEvents();
    EXPECT_FALSE(area->peeking());
    clock.advance(std::chrono::milliseconds(1));
    drainEvents();
    EXPECT_TRUE(area->peeking());
    // Peeking hides the hold markers on the photo and the three controls above it; letting go
    // brings the markers and the heart back.
    EXPECT_FALSE(area->photo(0)->drawsMarkers());
    EXPECT_FALSE(area->viewButton()->isVisible());
    EXPECT_FALSE(area->lookButton()->isVisible());
    EXPECT_FALSE(area->heart()->isVisible());
    sendMouse(photo, QEvent::MouseButtonRelease, photo->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton);
    drainEvents();
    EXPECT_FALSE(area->peeking());
    EXPECT_TRUE(area->photo(0)->drawsMarkers());
    EXPECT_TRUE(area->heart()->isVisible());

    // The last photo shown, then taken off elsewhere: the chosen photo moves to the last one left.
    click(body()->photoChips()->chips().at(2));
    settle();
    // The last of three has to be the chosen one, or removing it would not move the choice.
    ASSERT_EQ(area->photoIndex(), 2);
    // Writes the first two addresses alone, as another device would after taking the third photo
    // off.
    changeElsewhere(QStringLiteral("r1"), {{firestore::FieldPath(QStringLiteral("imageUrls")),
                                           Value(firestore::ValueList{Value(stored.imageUrls.at(0)), Value(stored.imageUrls.at(1))})}});
    ASSERT_TRUE(runUntil([area] { return area->count() == 2; }, 20000));
    settle();
    // Index 2 no longer exists with two photos, so the choice drops to the last valid index, 1.
    // The page view and the chips must follow, or they would point past the end.
    EXPECT_EQ(area->photoIndex(), 1);
    EXPECT_EQ(area->pageView()->currentPage(), 1);
    EXPECT_EQ(body()->photoChips()->count(), 2);
    EXPECT_EQ(body()->photoChips()->selected(), 1);
}

TEST_F(RouteDetailBodyTest, theHeartAddsTheRouteToTheClimbersFavouritesAndTakesItOff)
{
    plainRoute(QStringLiteral("r1"));
    openWindow();
    openRoute(QStringLiteral("r1"));
    RouteFavoriteHeart* heart = body()->photoArea()->heart();
    // A heart that is not active would ignore the clicks below, so the test stops here in that
    // case.
    ASSERT_TRUE(heart->isActive());
    EXPECT_FALSE(heart->isFavorite());
    EXPECT_EQ(heart->toolTip(), english->wallAddFavourite());
    // The favourite is a document of its own, named by the climber's uid, an underscore and the
    // route's id, so one climber has one favourite for a route.
    const QString favourite = WallSpaceRefs::routeFavoritesFor(QStringLiteral("r1")) + QLatin1Char('/') + climberUid +
                              QStringLiteral("_r1");
    click(heart);
    // Waits for both sides, the stored document and the heart's look, since either may change
    // first.
    ASSERT_TRUE(runUntil([&] { return exists(favourite) && heart->isFavorite(); }, 20000));
    EXPECT_EQ(stored(favourite)->value("routeName"), Value(QStringLiteral("Crimp line")));
    EXPECT_EQ(heart->toolTip(), english->wallRemoveFavourite());
    click(heart);
    // Taking the favourite off deletes the document; it is not kept with a flag.
    ASSERT_TRUE(runUntil([&] { return !exists(favourite) && !heart->isFavorite(); }, 20000));
}

TEST_F(RouteDetailBodyTest, thePhotoAreaIsAsHighAsItsPhotoAsksAtTheWindowsWidth)
{
    struct Case {
        const char* name;
        int windowWidth;
        QSize photo;
        QList<RoutePoint> holds;
        int height;
    };
    // Width over aspect, held between 240 and 620. 900 / (4/3) = 675 is cut to 620. In two columns
    // 0.56 × 1252 = 701, and 701 / (4/3) gives 526. The 2400 × 400 photo has an aspect of 6, and
    // 900 / 6 = 150 is raised to 240. In the last row the photo alone would ask for 400 / (4/3) =
    // 300, but the holds' aspect of 0.8 decides: 400 / 0.8 = 500.
    const Case cases[] = {
        {"1000 wide, a 4:3 photo: 900 / (4/3) clamped", 1000, {1600, 1200}, {}, 620},
        {"1300 wide, two columns: 0.56 × 1252 / (4/3)", 1300, {1600, 1200}, {}, 526},
        {"500 wide, a portrait photo: clamped", 500, {600, 800}, {}, 620},
        {"1000 wide, a very wide photo: at least 240", 1000, {2400, 400}, {}, 240},
        {"400 wide, holds in a tall box: their aspect of 0.8", 400, {800, 600},
         {routeDetailHold(0.5, 0.1, HoldType::start), routeDetailHold(0.5, 0.9, HoldType::top)}, 500},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClimbingRoute route;
        route.points = c.holds;
        // A new id for each row, used for the picture too, so no row can meet the route or the
        // photo of an earlier one.
        const QString id = QStringLiteral("height%1").arg(n++);
        setterRoute(id, route, {photoOfSize(id, c.photo.width(), c.photo.height())});
        openWindow(QSize(c.windowWidth, 800));
        openRoute(id);
        // Until the aspect is known the height may still change, so it is not compared before
        // this.
        ASSERT_TRUE(shapeKnown());
        settle();
        EXPECT_EQ(body()->photoArea()->height(), c.height);
        escape.reset();
        window.reset();
        settle();
    }
}

TEST_F(RouteDetailBodyTest, fromAWindow1100WideThePageHasTwoColumnsAndTheTitleShowsAfter60ElseAfterThePhoto)
{
    setterRoute(QStringLiteral("r1"), ClimbingRoute{}, {photoOfSize(QStringLiteral("p"), 800, 600)});
    struct Case {
        int width;
        bool two;
        double limit;
    };
    // The widths sit on both sides of the change: 1100 has two columns, 1099 one. In one column
    // the title waits until the photo has passed: 900 / (4/3) is cut to 620, and 40 more make 660.
    // In two columns the limit is a fixed 60.
    const Case cases[] = {{1100, true, 60}, {1099, false, 620 + 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        // The window is just 400 high so that the page is long enough to scroll past 660.
        openWindow(QSize(c.width, 400));
        openRoute(QStringLiteral("r1"));
        ASSERT_TRUE(shapeKnown());
        settle();
        EXPECT_EQ(body()->twoColumns(), c.two);
        EXPECT_DOUBLE_EQ(body()->titleLimit(), c.limit);
        RouteBlockColumns* columns = body()->columns();
        if (c.two) {
            // The photos on the left, the rest beside them on the right.
            const RouteDetailColumns expected = routeDetailColumns(columns->width());
            // The expected widths are cut to whole pixels, as a widget's width is an integer while
            // the layout rule gives fractions.
            EXPECT_EQ(columns->leftColumn()->width(), int(expected.left));
            EXPECT_EQ(columns->rightColumn()->width(), int(expected.right));
            EXPECT_EQ(columns->rightColumn()->y(), columns->leftColumn()->y());
            // Strictly greater, so there must be a gap between the columns and not just an edge.
            EXPECT_GT(columns->rightColumn()->x(), columns->leftColumn()->x() + columns->leftColumn()->width());
            EXPECT_EQ(body()->photoArea()->width(), int(expected.left));
        } else {
            // In one column the second block is stacked below the first, so its y tells the
            // layouts apart.
            EXPECT_GT(columns->rightColumn()->y(), columns->leftColumn()->y());
            // At most 900, centred in what the page shows.
            EXPECT_EQ(body()->photoArea()->width(), std::min(900, columns->width() - 32));
            // Half of the space left over lies on the left side, measured in the columns' own
            // coordinates.
            EXPECT_EQ(body()->photoArea()->mapTo(columns, QPoint(0, 0)).x(), (columns->width() - body()->photoArea()->width()) / 2);
        }
        QScrollBar* scroll = body()->scrollArea()->verticalScrollBar();
        // Without room to scroll past the limit the bar would clip the value, and the checks below
        // would say nothing about the title.
        ASSERT_GT(scroll->maximum(), int(c.limit) + 1);
        // Exactly at the limit the title is still hidden; one pixel further it is there in full.
        // The opacity is checked as well, so after settling no half-faded state is left.
        scroll->setValue(int(c.limit));
        settle();
        EXPECT_FALSE(body()->bar()->titleVisible());
        EXPECT_DOUBLE_EQ(body()->bar()->titleOpacity(), 0);
        scroll->setValue(int(c.limit) + 1);
        settle();
        EXPECT_TRUE(body()->bar()->titleVisible());
        EXPECT_DOUBLE_EQ(body()->bar()->titleOpacity(), 1);
        EXPECT_EQ(body()->bar()->title()->text(), QStringLiteral("Crimp line"));
        escape.reset();
        window.reset();
        settle();
    }
}

TEST_F(RouteDetailBodyTest, aClimberWhoDidNotSetTheRouteMarksItsStartOnThePlanAndThePlaceCardFollows)
{
    QImage planImage(600, 400, QImage::Format_RGB32);
    planImage.fill(QColor(0xE8, 0xE4, 0xDC));
    // The wall needs a plan before the route opens, since the start can be marked on an existing
    // picture only.
    seedRouteWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"), storedPicture(QStringLiteral("plan.png"), planImage));
    plainRoute(QStringLiteral("r1"));
    openWindow();
    openRoute(QStringLiteral("r1"));
    ASSERT_NE(body(), nullptr);
    RouteMapBlock* block = body()->mapBlock();
    // The route has no position yet and the viewer is not its setter, which is the state in which
    // the block offers the marking card.
    ASSERT_TRUE(runUntil([block] { return qobject_cast<RouteMarkOnMapCard*>(block->card()) != nullptr; }, 20000));
    auto* mark = qobject_cast<RouteMarkOnMapCard*>(block->card());
    EXPECT_EQ(mark->title()->text(), english->routeMarkOnMap());
    EXPECT_EQ(mark->hint()->text(), english->routeMapTapStart());
    // Nothing has been picked, so there is nothing to save; the button comes with the first tap on
    // the plan.
    EXPECT_FALSE(mark->saveButton()->isVisibleTo(mark));
    RouteMapPositionImage* plan = mark->plan();
    // A tap is turned into a share of the picture, so the picture's shape must be known before the
    // click.
    ASSERT_TRUE(runUntil([plan] { return plan->aspectRatio().has_value(); }, 20000));
    settle();

    // A quarter across and two fifths down, so 0.25 and 0.4. The tolerance of 0.01 takes up the
    // rounding to whole pixels.
    QTest::mouseClick(plan, Qt::LeftButton, {}, QPoint(plan->width() / 4, plan->height() * 2 / 5));
    settle();
    ASSERT_TRUE(mark->picked().has_value());
    EXPECT_NEAR(mark->picked()->x, 0.25, 0.01);
    EXPECT_NEAR(mark->picked()->y, 0.4, 0.01);
    ASSERT_TRUE(mark->saveButton()->isVisibleTo(mark));
    EXPECT_EQ(mark->saveButton()->label(), english->save());

    click(mark->saveButton());
    // Waits for the position in the stored document, not for the card, so the save is proved at
    // its destination.
    ASSERT_TRUE(runUntil([this] { return storedRoute(QStringLiteral("w1"), QStringLiteral("r1")).contains(QStringLiteral("mapX")); }, 20000));
    settle();
    const ValueMap stored = storedRoute(QStringLiteral("w1"), QStringLiteral("r1"));
    EXPECT_NEAR(FsParse::doubleOrNull(stored.value("mapX")).value_or(-1), 0.25, 0.01);
    EXPECT_NEAR(FsParse::doubleOrNull(stored.value("mapY")).value_or(-1), 0.4, 0.01);
    // The route belongs to its setter, yet the change is signed by the climber who marked it.
    EXPECT_EQ(stored.value("updatedBy"), Value(climberUid));
    EXPECT_EQ(noteText(), english->routeMapSaved());
    // The block replaces the marking card by the place card, so the new card is fetched from the
    // block and the old pointer is not used again.
    ASSERT_TRUE(runUntil([block] { return qobject_cast<RouteMapCard*>(block->card()) != nullptr; }, 20000));
    auto* place = qobject_cast<RouteMapCard*>(block->card());
    EXPECT_EQ(place->title()->text(), english->route_start_position_on_wall());
    ASSERT_TRUE(place->plan()->position().has_value());
    EXPECT_NEAR(place->plan()->position()->x, 0.25, 0.01);
}

TEST_F(RouteDetailBodyTest, thePlaceCardOpensTheWallsWholePlanWithTheRouteHighlightedUnlessTheRouteHasItsOwnPlan)
{
    QImage planImage(600, 400, QImage::Format_RGB32);
    planImage.fill(QColor(0xE8, 0xE4, 0xDC));
    const QString plan = storedPicture(QStringLiteral("plan.png"), planImage);
    seedRouteWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar"), plan);
    ClimbingRoute placed;
    placed.name = QStringLiteral("Crimp line");
    placed.mapX = 0.3;
    placed.mapY = 0.6;
    setterRoute(QStringLiteral("r1"), placed);
    // A second placed route shows that the wall's plan carries the neighbours too, with the opened
    // one standing out.
    ClimbingRoute neighbour;
    neighbour.name = QStringLiteral("Side pull");
    neighbour.mapX = 0.7;
    neighbour.mapY = 0.2;
    setterRoute(QStringLiteral("r2"), neighbour);
    openWindow();
    openRoute(QStringLiteral("r1"));
    ASSERT_NE(body(), nullptr);
    RouteMapBlock* block = body()->mapBlock();
    // The card may be there before it can open the plan, so the wait asks for both.
    ASSERT_TRUE(runUntil([block] {
        auto* card = qobject_cast<RouteMapCard*>(block->card());
        return card && card->opens();
    }, 20000));
    auto* place = qobject_cast<RouteMapCard*>(block->card());
    EXPECT_TRUE(place->openIcon()->isVisibleTo(place));

    click(place->card());
    settle();
    auto* viewer = onTop<WallMapViewer>();
    ASSERT_NE(viewer, nullptr);
    WallRoutesMap* map = viewer->map();
    EXPECT_EQ(map->wall().id, QStringLiteral("w1"));
    EXPECT_EQ(map->highlightRouteId(), std::optional<QString>(QStringLiteral("r1")));
    EXPECT_TRUE(map->fullscreen());
    // Both routes have a position, so two markers are due. They load on their own, after the
    // viewer has opened.
    ASSERT_TRUE(runUntil([map] { return map->stack()->markers().size() == 2; }, 20000));
    // The highlighted route has to be last in the list of markers, though r1 was stored before r2.
    EXPECT_TRUE(map->stack()->markers().back()->highlighted());
    // Escape must close the viewer and leave the route's page as it was.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : viewer, Qt::Key_Escape);
    settle();
    EXPECT_EQ(onTop<WallMapViewer>(), nullptr);
    EXPECT_NE(body(), nullptr);
    afterTapGuard();

    // Enter on the focused card opens it too.
    place->card()->setFocus(Qt::TabFocusReason);
    // The focus was set on the card first, as a key is meant for the focused widget; the result
    // has to equal that of the click.
    QTest::keyClick(place->card(), Qt::Key_Return);
    settle();
    ASSERT_NE(onTop<WallMapViewer>(), nullptr);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : onTop<WallMapViewer>(), Qt::Key_Escape);
    settle();
    afterTapGuard();

    // A route on a plan of its own shows it, and opens nothing.
    QImage ownImage(400, 400, QImage::Format_RGB32);
    ownImage.fill(QColor(0xD0, 0xE0, 0xE8));
    ClimbingRoute own;
    own.name = QStringLiteral("Own plan");
    own.mapX = 0.5;
    own.mapY = 0.5;
    // The position is stored with the route, and the plan's address is added by a separate change
    // before the page opens.
    setterRoute(QStringLiteral("r3"), own);
    // A plan of its own, as an administrator's import leaves it.
    changeElsewhere(QStringLiteral("r3"), {{firestore::FieldPath(QStringLiteral("customMapImageUrl")),
                                            Value(storedPicture(QStringLiteral("own.png"), ownImage))}});
    openRoute(QStringLiteral("r3"));
    ASSERT_NE(body(), nullptr);
    RouteMapBlock* ownBlock = body()->mapBlock();
    ASSERT_TRUE(runUntil([ownBlock] { return qobject_cast<RouteMapCard*>(ownBlock->card()) != nullptr; }, 20000));
    settle();
    auto* ownPlace = qobject_cast<RouteMapCard*>(ownBlock->card());
    // The picture must not be the wall's plan; the position of 0.5 and 0.5 belongs to the route's
    // own one.
    EXPECT_NE(ownPlace->plan()->imageUrl(), plan);
    EXPECT_FALSE(ownPlace->opens());
    EXPECT_FALSE(ownPlace->openIcon()->isVisibleTo(ownPlace));
    // The click is made although the card says it opens nothing, to prove that no viewer comes up
    // for a plan the wall does not share.
    click(ownPlace->card());
    settle();
    EXPECT_EQ(onTop<WallMapViewer>(), nullptr);
}

}  // namespace
}  // namespace vrex::testing
