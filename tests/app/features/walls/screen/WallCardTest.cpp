// The wall card's pure rules and the automatic cover: the order of its candidates, the generated
// picture (a fixed hash and generator, the number of shapes), waiting for a Google lookup that
// never answers, and the retries after 3, 6 and 9 seconds on the app clock.
#include "core/places/GooglePhotoCredit.h"
#include "core/walls/WallAutoCover.h"
#include "core/walls/WallCoverArt.h"
#include "core/walls/WikiPhotoCredit.h"
#include "features/walls/presentation/WallCard.h"
#include "features/walls/presentation/WallsListModel.h"
#include "tests/app/features/walls/screen/WallsScreenFixture.h"
#include "tests/support/Pictures.h"

#include <QPainter>
#include <QPointer>

#include <limits>

#include <qcoro/qcorosignal.h>

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Checks wall cards in two ways. Plain functions for the text line, decode width, photo band,
// generated shapes and candidate order are called with fixed numbers, while WallCard and
// WallAutoCover are built as real widgets in a provider scope. In the widget tests a wall goes
// into the cover, the cover asks the fixture's placeLookup, and its answer, failure or silence
// decides which candidates are shown. A test has to set placeLookup before the cover is built.
// Time moves only through clock.advance, followed by settle so that due timers and tasks can run.
TEST(WallCardRules, theLocationLineJoinsLocationAndRock)
{
    EXPECT_EQ(wallLocationLine(QStringLiteral("Súľov"), QStringLiteral("Conglomerate")),
              QStringLiteral("Súľov · Conglomerate"));
    EXPECT_EQ(wallLocationLine(std::nullopt, QStringLiteral("Limestone")), QStringLiteral("Limestone"));
    // An empty location counts as missing, like nullopt above, so the line does not start with a
    // lone separator.
    EXPECT_EQ(wallLocationLine(QString(), QStringLiteral("Limestone")), QStringLiteral("Limestone"));
    EXPECT_EQ(wallLocationLine(std::nullopt, std::nullopt), QString());
}

TEST(WallCardRules, photosAreDecodedAtTheCardsWidthInStepsInDevicePixelsAndNeverOver1200)
{
    // The widest card: one column, a pixel short of the content width that makes two.
    const std::vector<WallEntity> walls = {screenWall("a", "A", 1)};
    const WallsSections sections = wallsSections(walls, QString(), WallsSide::indoor);
    WallsListInput input;
    input.sections = &sections;
    input.tiles = mixSponsored(1, ListPlacement{});
    // The 32 is the room beside the cards: a list 767 wide leaves 735 for its single column.
    const WallsListLayout widest = layoutWallsList(input, 735 + 32, 1.0);
    ASSERT_EQ(widest.items.size(), 1u);
    EXPECT_EQ(widest.items[0].rect.width(), wallsListMetrics::widestCardWidth);

    const struct {
        std::optional<int> cardWidth;
        double devicePixelRatio;
        int width;
    } cases[] = {
        // A card of unknown width is decoded for the widest one.
        {std::nullopt, 1.0, 735}, {std::nullopt, 1.25, 919}, {std::nullopt, 1.5, 1103},
        {std::nullopt, 2.0, 1200}, {std::nullopt, 3.0, 1200}, {std::nullopt, 0.5, 735}, {0, 1.0, 735},
        // A laid-out card: its width rounded up to 128, never past the widest card.
        {360, 1.0, 384}, {384, 1.0, 384}, {385, 1.0, 512}, {360, 2.0, 768}, {360, 0.5, 384},
        {700, 1.0, 735}, {735, 1.0, 735}, {900, 1.0, 735}, {700, 2.0, 1200},
    };
    for (const auto& c : cases) {
        // With a known width the step comes first, then the limit of the widest card, then the
        // pixel ratio and finally the limit of 1200. A card of 700 steps up to 768, is held at
        // 735, and at ratio 2 its 1470 is cut to 1200. Ratios below 1 count as 1, so 360 at 0.5
        // still gives 384, and a width of 0 is treated as unknown. For the widest card 735 at 1.25
        // is 918.75, rounded to 919.
        EXPECT_EQ(wallCardPhotoDecodeWidth(c.cardWidth, c.devicePixelRatio), c.width)
            << c.cardWidth.value_or(-1) << " at " << c.devicePixelRatio;
    }
}

TEST(WallCardRules, aCardHoldsTheBandOfItsPhotoThatItsWidthStepShows)
{
    // The limits of a band are ratios of card width to picture height, hence the division by h in
    // the cases below.
    const double h = wallCardMetrics::pictureHeight;
    const double unbounded = std::numeric_limits<double>::infinity();
    const struct {
        std::optional<int> cardWidth;
        double narrowest;
        double widest;
    } cases[] = {
        // Every width of the step, from the one past the step below up to the step.
        {360, 257 / h, 384 / h}, {257, 257 / h, 384 / h}, {384, 257 / h, 384 / h}, {385, 385 / h, 512 / h},
        {100, 1 / h, 128 / h},
        // The widest step: every wider card is drawn from its decode too.
        {641, 641 / h, unbounded}, {735, 641 / h, unbounded}, {900, 641 / h, unbounded},
    };
    for (const auto& c : cases) {
        // A width of 360 lies in the step from 257 to 384, and both ends divided by the height
        // form the band. The last step starts at 641 and has no upper end, because 735 and 900 are
        // drawn from the same decode.
        const CoverBand band = wallCardPhotoBand(c.cardWidth);
        EXPECT_DOUBLE_EQ(band.narrowest, c.narrowest) << *c.cardWidth;
        EXPECT_EQ(band.widest, c.widest) << *c.cardWidth;
    }
    // A card of unknown width may be drawn at any width: it keeps the whole photo.
    EXPECT_TRUE(wallCardPhotoBand(std::nullopt).keepsWhole());
    // A width of 0 means that the card has not been laid out yet, so it is handled like an unknown
    // one.
    EXPECT_TRUE(wallCardPhotoBand(0).keepsWhole());
}

TEST_F(WallsScreenTest, aCardKeepsItsPhotoWithinItsWidthStepAndDecodesItAgainInAnother)
{
    makeContainer();
    auto* scope = new providers::ProviderScope(container, nullptr);
    auto* host = new QWidget;
    scope->setChild(host);
    WallCardData data;
    data.wallId = QStringLiteral("w1");
    data.name = QStringLiteral("Wall");
    // A loopback address keeps the test off the outside network; what counts here is whether the
    // picture widget is replaced, not what it shows.
    data.coverUrl = QStringLiteral("http://127.0.0.1:9/cover.jpg");
    data.photoCandidates = {*data.coverUrl};
    data.width = 360;
    auto* card = new WallCard(data, host);
    // Searched by name at each call, since the card may have replaced the widget in the meantime.
    const auto picture = [card] { return card->findChild<QWidget*>(QStringLiteral("wallCardPicture")); };
    QWidget* first = picture();
    ASSERT_NE(first, nullptr);

    // The photo is held as the band its step shows: narrower or wider within the step keeps it,
    // another step (narrower too, which shows more of the photo's height) decodes it again.
    const struct {
        int width;
        bool keeps;
    } steps[] = {{300, true}, {384, true}, {385, false}, {512, true}, {400, true}, {360, false},
                 {735, false}, {900, true}, {641, true}, {640, false}};
    // Each width is judged against the one before it, so the order of the steps is part of the
    // test. From 384 to 385 the card enters the step that ends at 512 and the picture is replaced;
    // going on to 512 and back to 400 stays inside it. From 641 to 640 it leaves the widest step
    // again.
    for (const auto& step : steps) {
        // Watched, not compared by address: a new picture may be allocated where the old one was.
        const QPointer<QWidget> before = picture();
        data.width = step.width;
        card->setData(data);
        // The QPointer turns null when its widget is destroyed, so only a picture that survived
        // setData counts as kept.
        EXPECT_EQ(!before.isNull() && picture() == before.data(), step.keeps) << step.width;
    }
    // The scope was created without a parent, so nothing else would delete it and the widgets
    // below it.
    delete scope;
}

TEST(WallCoverArt, theSeedIsFixedForeverAndTheSameIdGivesTheSameShapes)
{
    // FNV-1a of the UTF-16 code units: a stored wall keeps its picture across versions.
    EXPECT_EQ(wallCoverSeed(QStringLiteral("wall-42")), 3193635600u);
    EXPECT_NE(wallCoverSeed(QStringLiteral("wall-43")), wallCoverSeed(QStringLiteral("wall-42")));
    const auto first = holdShapes(wallCoverSeed(QStringLiteral("abc")), QSizeF(400, 160));
    const auto again = holdShapes(wallCoverSeed(QStringLiteral("abc")), QSizeF(400, 160));
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        // Equality is exact on purpose: the same seed and size must repeat the same arithmetic,
        // not just come close.
        EXPECT_EQ(first[i].centre, again[i].centre);
        EXPECT_EQ(first[i].angle, again[i].angle);
    }
    for (const HoldShape& shape : first) {
        // The length lies from 5 up to but not including 14, and half the thickness is between 0.3
        // and 0.55 of it, so a shape 10 long is 3 to 5.5 thick on either side. The 1e-9 allows for
        // rounding in the product.
        EXPECT_GE(shape.length, 5);
        EXPECT_LT(shape.length, 14);
        EXPECT_GE(shape.halfThickness, 0.3 * shape.length - 1e-9);
        EXPECT_LE(shape.halfThickness, 0.55 * shape.length + 1e-9);
        // Only the centre has to lie inside the picture; a shape near the edge may reach beyond
        // it.
        EXPECT_TRUE(QRectF(0, 0, 400, 160).contains(shape.centre));
    }
    const auto other = holdShapes(wallCoverSeed(QStringLiteral("abd")), QSizeF(400, 160));
    EXPECT_NE(other.front().centre, first.front().centre);
}

// The number grows with the area between two limits. An area of 64000 gives 25 shapes. Both 20000
// and an empty size give 12, the lower limit, and 400000 stops at 70, far below what growth in
// proportion would give.
TEST(WallCoverArt, theNumberOfShapesFollowsTheArea)
{
    struct Case {
        QSizeF size;
        int shapes;
    } cases[] = {{{400, 160}, 25}, {{200, 100}, 12}, {{1000, 400}, 70}, {{0, 0}, 12}};
    for (const Case& c : cases) {
        EXPECT_EQ(holdShapeCount(c.size.width(), c.size.height()), c.shapes);
        // The generator has to return as many shapes as the count function announces, including
        // for an empty size.
        EXPECT_EQ(static_cast<int>(holdShapes(7, c.size).size()), c.shapes);
    }
    const HoldDotsPainter a(Qt::red, 1);
    // A repaint is due when either argument differs; an equal painter leaves the drawn picture as
    // it is.
    EXPECT_FALSE(a.shouldRepaint(HoldDotsPainter(Qt::red, 1)));
    EXPECT_TRUE(a.shouldRepaint(HoldDotsPainter(Qt::blue, 1)));
    EXPECT_TRUE(a.shouldRepaint(HoldDotsPainter(Qt::red, 2)));
}

TEST(WallCoverCandidates, googleThenWikiThenTheAutomaticImageOrTheChildCover)
{
    const WikiPhoto wiki{QStringLiteral("https://upload.example/a.jpg"), QStringLiteral(" Eva "),
                         QStringLiteral("CC BY-SA"), std::nullopt};
    const std::vector<GooglePlacePhoto> google = {{QStringLiteral("https://g/1"), QStringLiteral("Ján")}};
    // The child cover is passed as well but does not appear: it only stands in when there is no
    // automatic image. The spaces around the automatic address are trimmed.
    auto all = wallCoverCandidates(google, wiki, QStringLiteral("  https://auto  "), QStringLiteral("https://child"));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].credit, WallCoverCandidate::Credit::google);
    EXPECT_EQ(all[1].creditText, QStringLiteral("Eva · CC BY-SA"));
    EXPECT_EQ(all[2].url, QStringLiteral("https://auto"));
    // A Google photo with a blank address is dropped even though it has an author, and a blank
    // automatic image counts as none, so the child cover takes its place.
    auto child = wallCoverCandidates({{QStringLiteral("  "), QStringLiteral("x")}}, std::nullopt, QStringLiteral(" "),
                                     QStringLiteral(" https://child "));
    ASSERT_EQ(child.size(), 1u);
    EXPECT_EQ(child[0].url, QStringLiteral("https://child"));
    EXPECT_TRUE(wallCoverCandidates({}, std::nullopt, std::nullopt, std::nullopt).empty());
    // Without an author or licence the credit falls back to the name of the source. Likewise, a
    // Google photo whose author is just "Google" is credited to Google Maps.
    EXPECT_EQ(wikiPhotoCreditText(QString()), QStringLiteral("Wikimedia Commons"));
    EXPECT_EQ(GooglePhotoCredit::creditText(QStringLiteral("Google")), QStringLiteral("Google Maps"));
}

// Adds a window that holds a single cover, so that its waiting, retries and choice of picture can
// be followed without a wall list around it.
class WallAutoCoverTest : public WallsScreenTest {
protected:
    // Builds the scope, a light theme and the cover, shows them and lets the first lookup start
    // before it returns. Settings such as placeLookup must be in place before the call. The cover
    // belongs to the host widget, so the returned pointer is valid only as long as the window.
    WallAutoCover* show(const WallEntity& wall)
    {
        if (!container) makeContainer();
        // A window of its own, without the router: it goes before the fixture's session.
        scope = new providers::ProviderScope(container, nullptr);
        // Takes ownership of the scope; a second call to show would delete the window of the
        // first.
        ownWindow.reset(scope);
        host = new QWidget;
        auto* theme = new ThemeHost(host, false);
        theme->setMode(ThemeMode::light);
        scope->setChild(host);
        scope->resize(400, 160);
        WallAutoCover* cover = new WallAutoCover(WallAutoCover::optionsForWall(wall, Qt::darkGreen), host);
        cover->setGeometry(0, 0, 400, 160);
        scope->show();
        settle();
        return cover;
    }
    // The window has to go first. A member of this class would otherwise be destroyed only after
    // the base TearDown, when the widgets could still refer to the session that was closed there.
    void TearDown() override
    {
        ownWindow.reset();
        WallsScreenTest::TearDown();
    }
    std::unique_ptr<providers::ProviderScope> ownWindow;
    // Does not own the widget, which is the child of the scope; used to read the theme colours.
    QWidget* host = nullptr;
};

TEST_F(WallAutoCoverTest, aHiddenIndoorWallShowsTheGeneratedPictureAtOnce)
{
    WallEntity wall = screenWall(QStringLiteral("hid"), QStringLiteral("Hidden"), 1);
    wall.hidden = true;
    // Without a linked place there is nothing to look up, so the cover has no reason to wait and
    // shows its art straight away.
    wall.placeId.reset();
    WallAutoCover* cover = show(wall);
    EXPECT_FALSE(cover->options().placeQuery.has_value());
    EXPECT_FALSE(cover->options().childCoverWallId.has_value());
    EXPECT_FALSE(cover->isWaiting());
    EXPECT_TRUE(cover->candidates().empty());
    auto* art = qobject_cast<NoPhotoArt*>(cover->shown());
    ASSERT_NE(art, nullptr);
    // The seed comes from the wall's id and not from its name, so renaming a wall keeps its
    // picture.
    EXPECT_EQ(art->seed(), wallCoverSeed(QStringLiteral("hid")));
    EXPECT_EQ(placeLookups, 0);
    const QImage picture = takePicture(*scope, QStringLiteral("wall_cover_art_light"));
    // The art colour (brand blue) washes the background at 0.07 over the surface.
    EXPECT_TRUE(showsColour(picture, over(withOpacity(QColor(0xFF1769CC), 0.07), colorsOf(host).background),
                            QRect(0, 0, 20, 20), 8));
}

TEST_F(WallAutoCoverTest, anAreaWithoutALinkedPlaceShowsItsWikiPhotoWithTheCredit)
{
    WallEntity area = screenArea(QStringLiteral("o-wiki"), QStringLiteral("Súľov"), 3);
    area.wikiPhotos = {WikiPhoto{QStringLiteral("https://127.0.0.1:9/a.jpg"), QStringLiteral("Eva"),
                                 QStringLiteral("CC BY-SA 4.0"), std::nullopt}};
    WallAutoCover* cover = show(area);
    // No place is linked, so no query is formed and the wiki photo is the only candidate from the
    // start.
    EXPECT_FALSE(cover->options().placeQuery.has_value());
    ASSERT_EQ(cover->candidates().size(), 1u);
    EXPECT_EQ(cover->candidates()[0].credit, WallCoverCandidate::Credit::wiki);
    auto* credit = cover->findChild<WikiPhotoCredit*>();
    ASSERT_NE(credit, nullptr);
    // The shown credit puts the source before the author and the licence; the candidate's own
    // text, checked further up, has no such prefix.
    EXPECT_EQ(credit->text(), QStringLiteral("Wikimedia Commons · Eva · CC BY-SA 4.0"));
    EXPECT_EQ(placeLookups, 0);
}

TEST_F(WallAutoCoverTest, aLookupThatNeverAnswersShowsTheArtForNineSecondsThenTheNextCandidate)
{
    // The timer is never started, so the task waiting for its timeout stays suspended and the
    // lookup neither answers nor fails.
    QTimer never;
    placeLookup = [&never](const WallPlaceQuery&) -> QCoro::Task<std::vector<GooglePlacePhoto>> {
        co_await qCoro(&never, &QTimer::timeout);
        co_return std::vector<GooglePlacePhoto>();
    };
    WallEntity wall = screenWall(QStringLiteral("slow"), QStringLiteral("Slow"), 1);
    wall.placeId = QStringLiteral("ChIJ_slow_place_1");
    wall.autoImageUrl = QStringLiteral("https://127.0.0.1:9/auto.jpg");
    WallAutoCover* cover = show(wall);
    EXPECT_TRUE(cover->isWaiting());
    EXPECT_NE(qobject_cast<NoPhotoArt*>(cover->shown()), nullptr);
    // With the 100 ms below this adds up to the full 9 seconds; checking just before the limit
    // proves that the cover does not give up early.
    clock.advance(8900ms);
    settle();
    EXPECT_TRUE(cover->isWaiting());
    clock.advance(100ms);
    settle();
    EXPECT_TRUE(cover->timedOut());
    EXPECT_FALSE(cover->isWaiting());
    // The lookup contributed nothing, so the automatic image is the only candidate left and is
    // used without an answer from Google.
    ASSERT_EQ(cover->candidates().size(), 1u);
    EXPECT_EQ(cover->candidates()[0].url, QStringLiteral("https://127.0.0.1:9/auto.jpg"));
    EXPECT_EQ(cover->retries(), 0);  // nothing failed, nothing retried
}

TEST_F(WallAutoCoverTest, aFailingLookupIsRetriedAfterThreeSixAndNineSeconds)
{
    placeLookup = [](const WallPlaceQuery&) -> QCoro::Task<std::vector<GooglePlacePhoto>> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine. The
        // exception is then delivered through the task when it is awaited, as with a real lookup,
        // and not thrown at the call.
        throw std::runtime_error("places down");
        co_return std::vector<GooglePlacePhoto>();
    };
    WallEntity wall = screenWall(QStringLiteral("flaky"), QStringLiteral("Flaky"), 1);
    wall.placeId = QStringLiteral("ChIJ_flaky_place");
    WallAutoCover* cover = show(wall);
    // The first attempt is not counted as a retry, which is why the number of lookups stays one
    // ahead of the retries below.
    EXPECT_EQ(placeLookups, 1);
    EXPECT_TRUE(cover->retryPending());
    EXPECT_TRUE(cover->isWaiting());
    // Each delay runs from the failure before it, so the retries come 3, 9 and 18 seconds after
    // the first attempt.
    const std::pair<std::chrono::milliseconds, int> steps[] = {{3s, 1}, {6s, 2}, {9s, 3}};
    for (const auto& [after, retries] : steps) {
        // Stopping 1 ms short shows that the retry has not come early; the last millisecond then
        // triggers it.
        clock.advance(after - 1ms);
        settle();
        EXPECT_EQ(cover->retries(), retries - 1);
        clock.advance(1ms);
        settle();
        EXPECT_EQ(cover->retries(), retries);
        EXPECT_EQ(placeLookups, retries + 1);
    }
    // The third retry ends the waiting; no fourth one comes.
    EXPECT_FALSE(cover->isWaiting());
    EXPECT_FALSE(cover->retryPending());
    // Much longer than any of the delays, so a fourth retry would have shown itself. The 4 lookups
    // are the first attempt and its three retries.
    clock.advance(60s);
    settle();
    EXPECT_EQ(placeLookups, 4);
}

TEST_F(WallAutoCoverTest, aGooglePhotoComesFirstWithItsCredit)
{
    placeLookup = [](const WallPlaceQuery&) -> QCoro::Task<std::vector<GooglePlacePhoto>> {
        co_return std::vector<GooglePlacePhoto>{{QStringLiteral("https://127.0.0.1:9/g.jpg"), QStringLiteral("Ján")}};
    };
    WallEntity wall = screenWall(QStringLiteral("g"), QStringLiteral("Gym"), 1);
    wall.placeId = QStringLiteral("ChIJ_google_place");
    wall.autoImageUrl = QStringLiteral("https://127.0.0.1:9/auto.jpg");
    WallAutoCover* cover = show(wall);
    // The answer arrives through a task, so the test waits for the cover to stop waiting before it
    // looks at the candidates.
    ASSERT_TRUE(runUntil([&] { return !cover->isWaiting(); }));
    // The automatic image stays in the list behind the Google photo.
    ASSERT_EQ(cover->candidates().size(), 2u);
    EXPECT_EQ(cover->candidates()[0].credit, WallCoverCandidate::Credit::google);
    EXPECT_EQ(cover->candidates()[0].creditText, QStringLiteral("Ján"));
}

}  // namespace
}  // namespace vrex::testing
