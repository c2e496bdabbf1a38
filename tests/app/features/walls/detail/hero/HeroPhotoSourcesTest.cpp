// The hero's photo sources without a screen: the caps and order of own, Google and wiki photos,
// what a sector shows, the fallback picture, failed and dead URLs, the page clamp, the texts, the
// credit of the photo on screen, and the action row's buttons with the title's right inset.
#include "features/walls/presentation/detail/hero/HeroActionMetrics.h"
#include "features/walls/presentation/detail/hero/HeroPhotoSources.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Turns a short name into a full photo URL. Equal names give equal URLs, so the expected lists
// below can be written by name alone.
QString photo(const QString& name)
{
    return QStringLiteral("https://files.example/") + name + QStringLiteral(".jpg");
}

// Numbers from 0: photos("own", 3) gives own0, own1 and own2, and a count of 0 gives an empty
// list.
QStringList photos(const QString& prefix, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i) list.append(photo(prefix + QString::number(i)));
    return list;
}

// The base of every wall here: only id, name and own photos are set, so each test adds the one
// field it is about.
WallEntity indoorWall(int ownPhotos)
{
    WallEntity wall;
    wall.id = QStringLiteral("wall1");
    wall.name = QStringLiteral("Boulder Bar");
    wall.photoUrls = photos(QStringLiteral("own"), ownPhotos);
    return wall;
}

// With no wiki photos, only the id and the name differ from indoorWall(), yet the tests expect the
// outdoor caps for it. The kind of wall must therefore follow from these values, as no flag is set
// here; keep the form of the id when you change it.
WallEntity outdoorArea(int ownPhotos, int wikiPhotos = 0)
{
    WallEntity area = indoorWall(ownPhotos);
    area.id = QStringLiteral("o-sulov");
    area.name = QStringLiteral("Súľov");
    for (int i = 0; i < wikiPhotos; ++i) {
        area.wikiPhotos.push_back(WikiPhoto{photo(QStringLiteral("wiki%1").arg(i)), QStringLiteral("Author %1").arg(i),
                                            QStringLiteral("CC BY-SA 4.0"), std::nullopt});
    }
    return area;
}

// Plays the answer of the place lookup. Photo google0 belongs to author "Eva 0" and so on, a
// pairing the credit test relies on.
std::vector<GooglePlacePhoto> placePhotos(int count)
{
    std::vector<GooglePlacePhoto> list;
    for (int i = 0; i < count; ++i) list.push_back({photo(QStringLiteral("google%1").arg(i)), QStringLiteral("Eva %1").arg(i)});
    return list;
}

TEST(HeroPhotoSources, aWallWithoutAnyPhotoHasNoPages)
{
    const HeroPhotos none = heroPhotos(indoorWall(0), {});
    EXPECT_TRUE(none.pages.isEmpty());
    // The flag stays false when there is nothing to fall back to, so it means "a fallback picture
    // is shown" and not "there are no photos".
    EXPECT_FALSE(none.fallback);
    // With no pages the index is still 0, although there is no page 0. A caller has to check that
    // there are pages before using the index.
    EXPECT_EQ(heroPageIndex(3, 0), 0);
}

TEST(HeroPhotoSources, theCapsAndOrderOfOwnGoogleAndWikiPhotos)
{
    const struct Case {
        const char* name;
        WallEntity wall;
        // What the lookup has returned, as opposed to googleWanted, which is what should be asked
        // for. The two differ on purpose: "indoor 2 own" wants 5 - 2 = 3 and takes only google0 to
        // google2 out of 5.
        int placePhotosAvailable;
        // Does not depend on what has arrived: "outdoor 1 own, 6 wiki" still wants 2 with no
        // Google photo there, and its pages become 1 own and 4 wiki photos.
        int googleWanted;
        QStringList pages;
    } cases[] = {
        // An area keeps its first 5 own photos and asks for nothing more.
        {"outdoor 7 own", outdoorArea(7, 3), 5, 0, photos(QStringLiteral("own"), 5)},
        // 1 own, then 2 Google, then 2 wiki photos: 5 in all.
        {"outdoor 1 own, Google, 6 wiki", outdoorArea(1, 6), 5, 2,
         QStringList{photo("own0"), photo("google0"), photo("google1"), photo("wiki0"), photo("wiki1")}},
        // Without Google photos the wiki photos take the room.
        {"outdoor 1 own, 6 wiki", outdoorArea(1, 6), 0, 2,
         QStringList{photo("own0"), photo("wiki0"), photo("wiki1"), photo("wiki2"), photo("wiki3")}},
        // An indoor wall tops its photos up to 5 with Google photos.
        {"indoor 2 own", indoorWall(2), 5, 3,
         QStringList{photo("own0"), photo("own1"), photo("google0"), photo("google1"), photo("google2")}},
        // ... and keeps all of its own.
        {"indoor 7 own", indoorWall(7), 5, 0, photos(QStringLiteral("own"), 7)},
        {"indoor 5 own", indoorWall(5), 5, 0, photos(QStringLiteral("own"), 5)},
        {"indoor none", indoorWall(0), 5, 5, photos(QStringLiteral("google"), 5)},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows fail on the same lines.
        SCOPED_TRACE(c.name);
        HeroPhotoInput input;
        input.placePhotos = placePhotos(c.placePhotosAvailable);
        const HeroPhotos shown = heroPhotos(c.wall, input);
        EXPECT_EQ(shown.googleWanted, c.googleWanted);
        EXPECT_EQ(shown.pages, c.pages);
        EXPECT_FALSE(shown.fallback);
    }
}

TEST(HeroPhotoSources, thePlaceLookupAsksForWhatIsWantedAndNothingWithoutNeed)
{
    // An indoor wall wants what is missing up to 5: with 2 own photos that is 3, with 5 it is 0.
    EXPECT_EQ(heroGoogleWanted(indoorWall(2), false, 2), 3);
    EXPECT_EQ(heroGoogleWanted(indoorWall(5), false, 5), 0);
    EXPECT_EQ(heroGoogleWanted(outdoorArea(0), false, 0), 2);
    // The same area wants 2 with the flag off and none with it on, just as the sector below ends
    // up with googleWanted 0.
    EXPECT_EQ(heroGoogleWanted(outdoorArea(0), true, 0), 0);
    WallEntity wall = indoorWall(2);
    wall.placeId = QStringLiteral("ChIJplace");
    wall.lat = 48.1;
    const std::optional<WallPlaceQuery> query = heroPlaceQuery(wall, 3);
    // Stops the test here if there is no query, because reading through an empty optional below
    // would be undefined.
    ASSERT_TRUE(query.has_value());
    EXPECT_EQ(query->maxPhotos, 3);
    EXPECT_FALSE(query->isOutdoor);
    EXPECT_EQ(query->placeId, QStringLiteral("ChIJplace"));
    EXPECT_EQ(query->wallId, QStringLiteral("wall1"));
    EXPECT_EQ(query->lat, 48.1);
    // Wanting nothing gives no query at all, not one with maxPhotos 0, so a caller can skip the
    // lookup by testing the optional.
    EXPECT_FALSE(heroPlaceQuery(wall, 0).has_value());
}

TEST(HeroPhotoSources, aSectorShowsOnlyItsCoverAndNewestProblemPicture)
{
    // The area gets own, wiki, automatic and Google photos so that each of them could wrongly leak
    // into the sector's pages.
    WallEntity area = outdoorArea(3, 4);
    area.autoImageUrl = photo(QStringLiteral("auto"));
    area.sectors.push_back(WallSector{QStringLiteral("s1"), QStringLiteral("Gate"), std::nullopt, std::nullopt, photo("gate")});
    area.sectors.push_back(WallSector{QStringLiteral("s2"), QStringLiteral("Empty"), std::nullopt, std::nullopt, std::nullopt});
    HeroPhotoInput input;
    input.sector = area.sectorById(QStringLiteral("s1"));
    // The newest pictures are keyed by sector id, and the entry without an id belongs to the area
    // as a whole. The sector must pick the one under "s1".
    input.newestPhotos = {{QString(), photo("newest-area")}, {QStringLiteral("s1"), photo("newest-gate")}};
    input.placePhotos = placePhotos(5);
    const HeroPhotos sector = heroPhotos(area, input);
    EXPECT_EQ(sector.pages, (QStringList{photo("gate"), photo("newest-gate")}));
    EXPECT_EQ(sector.googleWanted, 0);
    EXPECT_TRUE(sector.googleAuthors.isEmpty());
    EXPECT_TRUE(sector.wikiByUrl.isEmpty());

    // A sector without pictures has no fallback either.
    input.sector = area.sectorById(QStringLiteral("s2"));
    // The area's automatic picture and its newest one are both still there, but a sector must not
    // borrow them.
    EXPECT_TRUE(heroPhotos(area, input).pages.isEmpty());
}

TEST(HeroPhotoSources, theFallbackPictureOnlyWhenEveryOtherSourceIsEmpty)
{
    HeroPhotoInput input;
    input.childCover = photo(QStringLiteral("route-cover"));
    HeroPhotos indoor = heroPhotos(indoorWall(0), input);
    EXPECT_EQ(indoor.pages, QStringList{photo("route-cover")});
    EXPECT_TRUE(indoor.fallback);
    // One page is shown, but the fallback picture is not counted as a photo of the wall.
    EXPECT_EQ(heroPhotoRecount(indoor), 0);
    // A single own photo is enough to push the child cover out; the two are never mixed.
    EXPECT_EQ(heroPhotos(indoorWall(1), input).pages, QStringList{photo("own0")});

    WallEntity area = outdoorArea(0);
    // Clears the child cover, so the area's newest picture is the only source left.
    input = {};
    input.newestPhotos = {{QString(), photo("newest-area")}};
    EXPECT_EQ(heroPhotos(area, input).pages, QStringList{photo("newest-area")});
    area.autoImageUrl = photo(QStringLiteral("auto"));
    // The automatic picture wins over the newest one, and only one of them is shown.
    EXPECT_EQ(heroPhotos(area, input).pages, QStringList{photo("auto")});
    // The choice between the two fallbacks is not repeated after a failure: with the automatic
    // picture failed the result is empty, although newest-area is still at hand.
    input.failed = {photo("auto")};
    EXPECT_TRUE(heroPhotos(area, input).pages.isEmpty());
}

TEST(HeroPhotoSources, failedAndDeadPhotosAreLeftOutAndTheOthersMoveUp)
{
    WallEntity area = outdoorArea(7, 2);
    HeroPhotoInput input;
    input.failed = {photo("own1")};
    // A second way to rule a photo out, asked per URL, beside the set of failed ones. Either alone
    // is enough to drop a photo.
    input.isDead = [](const QString& url) { return url == photo(QStringLiteral("own3")); };
    // Photos must be left out before the cap is applied. Of 7 own photos 5 remain, which fill the
    // hero without the wiki ones; cutting to 5 first would leave only own0, own2 and own4.
    const HeroPhotos shown = heroPhotos(area, input);
    EXPECT_EQ(shown.pages, (QStringList{photo("own0"), photo("own2"), photo("own4"), photo("own5"), photo("own6")}));

    // A failed wiki photo makes room for the next one.
    WallEntity wikiOnly = outdoorArea(0, 4);
    input = {};
    input.failed = {photo("wiki0")};
    EXPECT_EQ(heroPhotos(wikiOnly, input).pages, (QStringList{photo("wiki1"), photo("wiki2"), photo("wiki3")}));
}

TEST(HeroPhotoSources, thePageShownIsClampedToThePages)
{
    EXPECT_EQ(heroPageIndex(0, 3), 0);
    // Page 7 of 3 becomes the last one, index 2, and a negative page becomes 0.
    EXPECT_EQ(heroPageIndex(7, 3), 2);
    EXPECT_EQ(heroPageIndex(-2, 3), 0);
    EXPECT_EQ(heroPageIndex(1, 1), 0);
}

TEST(HeroPhotoSources, theTitleSubtitleAndCrumb)
{
    WallEntity area = outdoorArea(0);
    area.location = QStringLiteral("Žilina");
    // The spaces must be gone before the label function sees the rock, or the subtitle would read
    // "Rock: conglomerate " with them inside.
    area.rock = QStringLiteral(" conglomerate ");
    area.sectors.push_back(WallSector{QStringLiteral("s1"), QStringLiteral("Gate"), std::nullopt, std::nullopt, std::nullopt});
    area.sectors.push_back(WallSector{QStringLiteral("s2"), QString(), std::nullopt, std::nullopt, std::nullopt});
    // Stands in for the translated rock names, so the expected texts hold in any language. The
    // return type is spelled out because with Qt's string builder turned on, the sum would be a
    // proxy object and not a QString.
    const auto label = [](const QString& rock) -> QString { return QStringLiteral("Rock:") + rock; };
    EXPECT_EQ(heroTexts(area, std::nullopt, label),
              (HeroTexts{QStringLiteral("Súľov"), QStringLiteral("Žilina · Rock:conglomerate"), std::nullopt}));
    // For a sector the location drops out of the subtitle and the area's name moves to the crumb.
    EXPECT_EQ(heroTexts(area, area.sectorById(QStringLiteral("s1")), label),
              (HeroTexts{QStringLiteral("Gate"), QStringLiteral("Rock:conglomerate"), QStringLiteral("Súľov")}));
    // A sector without a name is titled by its area.
    EXPECT_EQ(heroTexts(area, area.sectorById(QStringLiteral("s2")), label).title, QStringLiteral("Súľov"));
    // Without a rock the separator goes too, and a sector, which shows no location, is left with
    // an empty subtitle.
    area.rock.reset();
    EXPECT_EQ(heroTexts(area, std::nullopt, label).subtitle, QStringLiteral("Žilina"));
    EXPECT_EQ(heroTexts(area, area.sectorById(QStringLiteral("s1")), label).subtitle, QString());
    area.location = QString();
    EXPECT_EQ(heroTexts(area, std::nullopt, label).subtitle, QString());
}

TEST(HeroPhotoSources, theCreditOfThePhotoOnScreen)
{
    WallEntity area = outdoorArea(0, 2);
    // Only the second wiki photo gets a page, so a credit that mixes up the two photos shows.
    area.wikiPhotos[1].page = QStringLiteral("https://commons.wikimedia.org/wiki/File:Gate.jpg");
    HeroPhotoInput input;
    input.placePhotos = placePhotos(1);
    const HeroPhotos shown = heroPhotos(area, input);
    // Google comes before wiki, so index 0 is google0 and 1 and 2 are the wiki photos. The size is
    // asserted because the lines below index the list.
    ASSERT_EQ(shown.pages.size(), 3);
    EXPECT_EQ(heroCreditOf(shown.pages[0], shown.googleAuthors, shown.wikiByUrl),
              (HeroCredit{HeroCredit::Kind::google, QStringLiteral("Eva 0"), std::nullopt}));
    EXPECT_EQ(heroCreditOf(shown.pages[1], shown.googleAuthors, shown.wikiByUrl),
              (HeroCredit{HeroCredit::Kind::wiki, QStringLiteral("Author 0 · CC BY-SA 4.0"), std::nullopt}));
    EXPECT_EQ(heroCreditOf(shown.pages[2], shown.googleAuthors, shown.wikiByUrl).page, area.wikiPhotos[1].page);
    // A URL known to neither map has no credit; that is how own photos are told apart.
    EXPECT_EQ(heroCreditOf(photo("own0"), shown.googleAuthors, shown.wikiByUrl).kind, HeroCredit::Kind::none);
}

TEST(HeroActionRow, theButtonsAndTheTitlesRightInset)
{
    WallEntity mapAndOnePhoto = indoorWall(1);
    mapAndOnePhoto.mapImageUrl = photo(QStringLiteral("map"));
    WallEntity area = outdoorArea(0);
    area.mapImageUrl = photo(QStringLiteral("map"));
    area.sectors.push_back(WallSector{QStringLiteral("s1"), QStringLiteral("Gate"), std::nullopt, std::nullopt, std::nullopt});
    const struct Case {
        const char* name;
        WallEntity wall;
        std::optional<WallSector> sector;
        // The flags stand for outdoor photo, map and add photo, in this order. Info has none, as
        // every row counts it.
        WallHeroActions plan;
        // The margin of 16, the buttons at 40 with 8 between them, and 12 to the title: one button
        // gives 16 + 40 + 12 = 68, and each further one adds 48, so 116 and 164.
        int inset;
    } cases[] = {
        {"map, add photo and info", mapAndOnePhoto, std::nullopt, {false, true, true}, 164},
        {"info alone", indoorWall(2), std::nullopt, {false, false, false}, 68},
        {"no photo: add photo and info", indoorWall(0), std::nullopt, {false, false, true}, 116},
        {"area: outdoor photo, map and info", area, std::nullopt, {true, true, false}, 164},
        {"sector: outdoor photo, map and info", area, area.sectorById(QStringLiteral("s1")), {true, true, false}, 164},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WallHeroActions plan = wallHeroActions(c.wall, c.sector);
        EXPECT_EQ(plan, c.plan);
        EXPECT_EQ(plan.titleRightInset(), c.inset);
    }
}

}  // namespace
}  // namespace vrex::testing
