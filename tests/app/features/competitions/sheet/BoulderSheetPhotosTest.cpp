// The boulder sheet's bookkeeping without a screen: the signature's parts, stored and editor holds,
// removing and cropping photos as index tables, the whole-photo tolerance, the current photo's holds
// and the order after an upload while photos changed.
#include "features/competitions/presentation/sheet/BoulderSheetDraft.h"
#include "features/competitions/presentation/sheet/BoulderSheetPhotos.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Builds a hold whose x serves as its identity in these tests. Removing, cropping and uploading
// photos change a hold's photoIndex, so a test gives its holds distinct x values and then reads
// from indexTable() which photo each one ended on.
RoutePoint holdOn(int photo, double x = 0.5)
{
    RoutePoint point;
    point.x = x;
    point.y = 0.5;
    point.photoIndex = photo;
    return point;
}

// The photo index of each hold, identified by its x.
std::vector<std::pair<double, int>> indexTable(const QList<RoutePoint>& points)
{
    std::vector<std::pair<double, int>> table;
    // The list order is kept, so comparing tables also checks the order of the holds and not just
    // their photos.
    for (const RoutePoint& point : points) table.emplace_back(point.x, point.photoIndex);
    return table;
}

// Builds a sheet state directly, without addPicked(), so current is exactly what the test passes.
// A photo index counts the stored URLs first and then the files: with two URLs and one file, the
// file is photo 2.
BoulderSheetPhotos photosOf(QStringList urls, QStringList files, QList<RoutePoint> points, int current)
{
    BoulderSheetPhotos photos;
    photos.existingUrls = std::move(urls);
    // Keys are given in list order, starting at local_photo_1. This has to come before the list is
    // moved into newFiles, which would leave nothing to loop over.
    for (const QString& file : files) photos.keyFile(file);
    photos.newFiles = std::move(files);
    photos.points = std::move(points);
    photos.current = current;
    return photos;
}

// The signature is the text the sheet compares to tell whether something needs saving. Each value
// has a fixed place, so an unset one still leaves an empty part.
TEST(BoulderSheetSig, hasThirteenPartsAndLeavesCoAuthorNamesOut)
{
    BoulderSheetFields fields;
    fields.name = "  Slab ";
    fields.tags = {"crimp", "sloper"};
    fields.mapX = 0.25;
    fields.coIds = {"u1"};
    fields.coNames = {"Ana"};
    const QString sig = boulderSheetSig(fields, {"http://a"}, {"/tmp/f.jpg"}, boulderPointsSig({holdOn(0)}));
    // None of the values used here contains '#', so the split gives exactly one entry per part.
    const QStringList parts = sig.split('#');
    ASSERT_EQ(parts.size(), 13);
    EXPECT_EQ(parts.at(0), "Slab");
    EXPECT_EQ(parts.at(1), "6A");
    EXPECT_EQ(parts.at(3), "crimp|sloper");
    EXPECT_EQ(parts.at(4), "0.25");
    // Only mapX was set; the pin's other coordinate is an empty part, which keeps it distinct from
    // a coordinate of 0.
    EXPECT_EQ(parts.at(5), "");
    EXPECT_EQ(parts.at(6), "false");
    EXPECT_EQ(parts.at(9), "http://a");
    EXPECT_EQ(parts.at(10), "/tmp/f.jpg");
    EXPECT_EQ(parts.at(11), "0.5,0.5,movement,medium,0,0");
    EXPECT_EQ(parts.at(12), "u1");
    BoulderSheetFields renamed = fields;
    // Only the co-author's id is in the signature. A changed display name must not make the sheet
    // look edited.
    renamed.coNames = {"Anna"};
    EXPECT_EQ(boulderSheetSig(renamed, {"http://a"}, {"/tmp/f.jpg"}, boulderPointsSig({holdOn(0)})), sig);
}

TEST(BoulderSheetSig, everySavedChangeMovesIt)
{
    BoulderSheetFields base;
    BoulderSheetPhotos photos = photosOf({"http://a"}, {}, {holdOn(0)}, 0);
    const QString sig = boulderSheetSig(base, photos);
    // Each entry alters one saved value. The x of 0.5000001 would print as 0.5 with six
    // significant digits, so the signature has to write coordinates with more precision or small
    // moves of a hold would be lost.
    const std::vector<std::function<void(BoulderSheetFields&, BoulderSheetPhotos&)>> changes{
        [](BoulderSheetFields& f, BoulderSheetPhotos&) { f.name = "X"; },
        [](BoulderSheetFields& f, BoulderSheetPhotos&) { f.grade = "?"; },
        [](BoulderSheetFields& f, BoulderSheetPhotos&) { f.description = "crux"; },
        [](BoulderSheetFields& f, BoulderSheetPhotos&) { f.tags = {"pinch"}; },
        [](BoulderSheetFields& f, BoulderSheetPhotos&) { f.mapY = 0.1; },
        [](BoulderSheetFields& f, BoulderSheetPhotos&) { f.campus = true; },
        [](BoulderSheetFields&, BoulderSheetPhotos& p) { p.newFiles = {"/x.jpg"}; },
        [](BoulderSheetFields&, BoulderSheetPhotos& p) { p.points[0].outline = QList<double>{0, 0, 1, 0, 1, 1}; },
        [](BoulderSheetFields&, BoulderSheetPhotos& p) { p.points[0].x = 0.5000001; },
        [](BoulderSheetFields& f, BoulderSheetPhotos&) { f.coIds = {"u2"}; },
    };
    for (std::size_t i = 0; i < changes.size(); ++i) {
        // Fresh copies keep the changes from adding up; otherwise one that left the signature
        // alone would be hidden by those before it.
        BoulderSheetFields f = base;
        BoulderSheetPhotos p = photos;
        changes[i](f, p);
        EXPECT_NE(boulderSheetSig(f, p), sig) << "change " << i;
    }
}

TEST(BoulderSheetPoints, unknownNamesReadAsMovementAndMediumAndRoundTrip)
{
    CompetitionBoulderPoint stored;
    stored.x = 0.2;
    stored.y = 0.7;
    // Neither "Start" with a capital nor "huge" matches a known name, so they fall back to
    // movement and medium instead of failing.
    stored.type = "Start";
    stored.size = "huge";
    stored.photoIndex = 3;
    // The outline is a flat list of x and y in turn, so six numbers are three corners.
    stored.outline = std::vector<double>{0.1, 0.1, 0.3, 0.1, 0.3, 0.3};
    const RoutePoint route = boulderPointToRoute(stored);
    EXPECT_EQ(route.type, HoldType::movement);
    EXPECT_EQ(route.size, HoldMarkerSize::medium);
    EXPECT_EQ(route.photoIndex, 3);
    ASSERT_TRUE(route.outline);
    EXPECT_EQ(route.outline->size(), 6);
    // With known names the conversion there and back loses nothing. With the earlier names it
    // would, since the fallback replaces them.
    stored.type = "top";
    stored.size = "large";
    EXPECT_EQ(boulderPointFromRoute(boulderPointToRoute(stored)), stored);
}

TEST(BoulderSheetFieldsOf, aBoulderWithAllFeetAndCampusOpensWithCampusOff)
{
    CompetitionBoulder boulder;
    boulder.name = "Roof";
    boulder.allFeet = true;
    boulder.campus = true;
    // The sheet does not open with both switches on: when a stored boulder has both, allFeet wins
    // and campus is cleared.
    const BoulderSheetFields fields = boulderSheetFieldsOf(boulder, "B3");
    EXPECT_TRUE(fields.allFeet);
    EXPECT_FALSE(fields.campus);
    // The default name is used only when there is no boulder; Roof above kept its own name. A new
    // sheet also starts with grade 6A.
    EXPECT_EQ(boulderSheetFieldsOf(std::nullopt, "B3").name, "B3");
    EXPECT_EQ(boulderSheetFieldsOf(std::nullopt, "B3").grade, "6A");
}

TEST(BoulderSheetPhotos, removingTheCurrentPhotoDropsItsHoldsAndMovesLaterOnesDown)
{
    struct Case {
        int total;
        int current;
        int expectedCurrent;
        std::vector<std::pair<double, int>> expected;
    };
    // Holds at x = 0.1 * (photo + 1) on each photo.
    const std::vector<Case> cases{
        {4, 1, 1, {{0.1, 0}, {0.3, 1}, {0.4, 2}}},
        {4, 3, 2, {{0.1, 0}, {0.2, 1}, {0.3, 2}}},
        {4, 0, 0, {{0.2, 0}, {0.3, 1}, {0.4, 2}}},
        {1, 0, 0, {}},
    };
    for (const Case& c : cases) {
        QStringList urls;
        QList<RoutePoint> points;
        for (int i = 0; i < c.total; ++i) {
            urls.append(QStringLiteral("http://p%1").arg(i));
            // x is 0.1 for photo 0, 0.2 for photo 1 and so on, so the expected tables show which
            // photo each remaining hold came from.
            points.append(holdOn(i, (i + 1) / 10.0));
        }
        BoulderSheetPhotos photos = photosOf(urls, {}, points, c.current);
        ASSERT_TRUE(photos.removeCurrent());
        EXPECT_EQ(indexTable(photos.points), c.expected) << "remove " << c.current << " of " << c.total;
        EXPECT_EQ(photos.current, c.expectedCurrent);
        EXPECT_EQ(photos.total(), c.total - 1);
    }
}

TEST(BoulderSheetPhotos, aCroppedStoredPhotoGoesLastWithItsHolds)
{
    struct Case {
        QStringList urls;
        QStringList files;
        int current;
        std::vector<std::pair<double, int>> expected;
        int expectedCurrent;
        QStringList expectedUrls;
        QStringList expectedFiles;
    };
    // A crop makes a new local file, and files come after the stored URLs, so a cropped stored
    // photo has to move to the end. In the second case b leaves index 1, the picked f drops from 2
    // to 1 and the crop becomes 2, taking the hold at 0.2 with it. A picked photo is already a
    // file and keeps its place.
    const std::vector<Case> cases{
        // Stored photo 1 of 3 becomes photo 3.
        {{"http://a", "http://b", "http://c"}, {}, 0, {{0.1, 2}, {0.2, 0}, {0.3, 1}}, 2, {"http://b", "http://c"}, {"/crop.jpg"}},
        // The middle stored photo before a picked one.
        {{"http://a", "http://b"}, {"/f.jpg"}, 1, {{0.1, 0}, {0.2, 2}, {0.3, 1}}, 2, {"http://a"}, {"/f.jpg", "/crop.jpg"}},
        // A picked photo is replaced in place.
        {{"http://a"}, {"/f.jpg", "/g.jpg"}, 1, {{0.1, 0}, {0.2, 1}, {0.3, 2}}, 1, {"http://a"}, {"/crop.jpg", "/g.jpg"}},
    };
    for (const Case& c : cases) {
        // Each case has three photos in total, with one hold on each.
        QList<RoutePoint> points{holdOn(0, 0.1), holdOn(1, 0.2), holdOn(2, 0.3)};
        BoulderSheetPhotos photos = photosOf(c.urls, c.files, points, c.current);
        // The whole photo kept: the centres stay.
        photos.applyCrop("/crop.jpg", CropRect{0, 0, 1, 1});
        EXPECT_EQ(indexTable(photos.points), c.expected) << "crop " << c.current;
        EXPECT_EQ(photos.current, c.expectedCurrent);
        EXPECT_EQ(photos.existingUrls, c.expectedUrls);
        EXPECT_EQ(photos.newFiles, c.expectedFiles);
    }
}

TEST(BoulderSheetPhotos, aCropMovesTheHoldsOfItsPhotoOnly)
{
    BoulderSheetPhotos photos = photosOf({}, {"/a.jpg", "/b.jpg"}, {holdOn(0, 0.5), holdOn(1, 0.5)}, 0);
    // The crop starts at x 0.5, so a hold at 0.5 lies on its left edge and becomes 0. The hold on
    // the other photo has the same x and must not move.
    photos.applyCrop("/c.jpg", CropRect{0.5, 0, 1, 1});
    EXPECT_DOUBLE_EQ(photos.points.at(0).x, 0.0);
    EXPECT_DOUBLE_EQ(photos.points.at(1).x, 0.5);
}

TEST(BoulderSheetPhotos, aCropWithinTheToleranceIsTheWholePhoto)
{
    // Edges off by 0.0003 and 0.0004 still count as the whole photo, while 0.001 on either side is
    // a real crop.
    EXPECT_TRUE(isWholePhotoCrop(CropRect{0.0003, 0, 1, 0.9996}));
    EXPECT_TRUE(isWholePhotoCrop(CropRect{0, 0, 1, 1}));
    EXPECT_FALSE(isWholePhotoCrop(CropRect{0.001, 0, 1, 1}));
    EXPECT_FALSE(isWholePhotoCrop(CropRect{0, 0, 0.999, 1}));
}

TEST(BoulderSheetPhotos, theEditorsHoldsReplaceOnlyTheCurrentPhotos)
{
    BoulderSheetPhotos photos = photosOf({"http://a", "http://b"}, {}, {holdOn(0, 0.1), holdOn(1, 0.2), holdOn(0, 0.3)}, 0);
    EXPECT_EQ(indexTable(photos.currentPoints()), (std::vector<std::pair<double, int>>{{0.1, 0}, {0.3, 0}}));
    // The editor's hold arrives with index 7, which is overwritten with the current photo's 0. The
    // old holds at 0.1 and 0.3 are dropped, the one on photo 1 stays, and the new hold is added
    // after it.
    photos.applyPointsForCurrent({holdOn(7, 0.9)});
    EXPECT_EQ(indexTable(photos.points), (std::vector<std::pair<double, int>>{{0.2, 1}, {0.9, 0}}));
}

TEST(BoulderSheetPhotos, pickingStopsAtFivePhotos)
{
    BoulderSheetPhotos photos = photosOf({"http://a", "http://b", "http://c", "http://d"}, {}, {}, 0);
    // The fifth photo is still accepted and becomes current at index 4. Its key number counts
    // picked files only, so it is 1 despite the four stored photos.
    EXPECT_TRUE(photos.addPicked("/e.jpg"));
    EXPECT_EQ(photos.current, 4);
    EXPECT_EQ(photos.fileKeys.value("/e.jpg"), "local_photo_1");
    EXPECT_TRUE(photos.isFull());
    // A refused file returns false and leaves the list as it was, so callers can tell that it was
    // not added.
    EXPECT_FALSE(photos.addPicked("/f.jpg"));
    EXPECT_EQ(photos.total(), 5);
    photos.removeCurrent();
    EXPECT_FALSE(photos.isFull());
}

TEST(BoulderSheetPhotos, anUploadedPhotoKeepsItsFileAndKey)
{
    BoulderSheetPhotos photos = photosOf({"http://a"}, {"/f.jpg"}, {}, 1);
    QStringList renamed;
    // The arguments are the URLs and files as they were when the save began, then the URLs it
    // stored, in the same order. The second stored URL therefore belongs to the first file, and
    // the callback reports that pair.
    photos.takeUploads({"http://a"}, {"/f.jpg"}, {"http://a", "http://f"},
                       [&](const QString& file, const QString& url) { renamed << file + ">" + url; });
    EXPECT_EQ(photos.existingUrls, (QStringList{"http://a", "http://f"}));
    EXPECT_TRUE(photos.newFiles.isEmpty());
    EXPECT_EQ(renamed, QStringList{"/f.jpg>http://f"});
    const auto source = photos.source(1);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->file, "/f.jpg");
    EXPECT_EQ(source->key, "local_photo_1");
    EXPECT_EQ(photos.controllerFiles(), QStringList{"/f.jpg"});
    EXPECT_EQ(photos.controllerUrls(), QStringList{"http://a"});
    // A photo with no local file is keyed by its URL with a "url:" prefix.
    EXPECT_EQ(photos.source(0)->key, "url:http://a");
}

TEST(BoulderSheetPhotos, holdsStayOnTheirPhotoWhenAnUploadEndsAfterACropOrARemoval)
{
    // Saved: stored A, files f and g. Meanwhile f was cropped in place into c (so only g's upload
    // is taken), holds on A (0.1), c (0.2) and g (0.3).
    BoulderSheetPhotos cropped = photosOf({"http://a"}, {"/c.jpg", "/g.jpg"}, {holdOn(0, 0.1), holdOn(1, 0.2), holdOn(2, 0.3)}, 1);
    // The file f is no longer in the list, so its uploaded URL is not taken. g becomes stored and
    // goes before the remaining file c, giving the order A, g, c. The hold at 0.2 therefore moves
    // from 1 to 2, the one at 0.3 from 2 to 1, and current follows c to 2.
    cropped.takeUploads({"http://a"}, {"/f.jpg", "/g.jpg"}, {"http://a", "http://f", "http://g"}, {});
    EXPECT_EQ(cropped.existingUrls, (QStringList{"http://a", "http://g"}));
    EXPECT_EQ(cropped.newFiles, QStringList{"/c.jpg"});
    EXPECT_EQ(indexTable(cropped.points), (std::vector<std::pair<double, int>>{{0.1, 0}, {0.2, 2}, {0.3, 1}}));
    EXPECT_EQ(cropped.current, 2);

    // Meanwhile the stored A was removed: f and g move up, their holds with them.
    BoulderSheetPhotos removed = photosOf({}, {"/f.jpg", "/g.jpg"}, {holdOn(0, 0.2), holdOn(1, 0.3)}, 1);
    removed.takeUploads({"http://a"}, {"/f.jpg", "/g.jpg"}, {"http://a", "http://f", "http://g"}, {});
    EXPECT_EQ(removed.existingUrls, (QStringList{"http://f", "http://g"}));
    EXPECT_EQ(indexTable(removed.points), (std::vector<std::pair<double, int>>{{0.2, 0}, {0.3, 1}}));
    EXPECT_EQ(removed.current, 1);
}

TEST(BoulderSheetCompleteness, aPhotoAndWithAMapAPinMakeItComplete)
{
    struct Case {
        int photos;
        QString grade;
        bool map;
        std::optional<double> mapX;
        bool incomplete;
    };
    // A photo and a grade are always needed, and an empty grade is a missing one while "?" is not.
    // The pin matters only when there is a map: the same photo and grade are complete without one,
    // incomplete with a map and no pin, and complete again at 0.4.
    const std::vector<Case> cases{
        {0, "6A", false, std::nullopt, true}, {1, "6A", false, std::nullopt, false}, {1, "6A", true, std::nullopt, true},
        {1, "6A", true, 0.4, false},          {1, "?", true, 0.4, false},            {1, "", false, std::nullopt, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boulderSheetIncomplete(c.photos, c.grade, c.map, c.mapX), c.incomplete)
            << c.photos << " " << c.grade.toStdString() << " " << c.map;
}

}  // namespace
}  // namespace vrex::testing
