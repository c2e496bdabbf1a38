// The route forms' photos without a screen: the combined list of kept stored photos and added files
// with its one hold list, as picks, removals, the editor's and the landscape editor's changes and
// the crops' results change it.
#include "features/routes/domain/RoutePhotoList.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vrex {
namespace {

// A hold told apart by its name (its x, in tenths) on a photo.
using NamedHold = std::pair<int, int>;

// Every hold gets the same y, so its x and its photo index alone tell it apart: name 7 on photo 1
// becomes x 0.7, and namesOf turns it back into {7, 1}.
RoutePoint namedHold(int name, int photo)
{
    RoutePoint point;
    point.x = name / 10.0;
    point.y = 0.5;
    point.photoIndex = photo;
    return point;
}

QList<RoutePoint> namedHolds(const std::vector<NamedHold>& holds)
{
    QList<RoutePoint> points;
    for (const auto& [name, photo] : holds) points.append(namedHold(name, photo));
    return points;
}

// The way back from namedHolds. It keeps the order of the list, so comparing its result also
// checks the order in which the holds stand, not just which photo each one is on.
std::vector<NamedHold> namesOf(const QList<RoutePoint>& points)
{
    std::vector<NamedHold> names;
    // Multiplying the stored fraction by 10 can land slightly beside the whole number, and a plain
    // cast would then cut it down to the name below, so the product is rounded.
    for (const RoutePoint& point : points) names.emplace_back(qRound(point.x * 10), point.photoIndex);
    return names;
}

QStringList photoNames(std::initializer_list<const char*> items)
{
    QStringList list;
    for (const char* item : items) list.append(QString::fromUtf8(item));
    return list;
}

// A list of the mode with the stored urls (edit), the added files, the holds and the current photo.
RoutePhotoList photoListOf(RoutePhotoMode mode, const QStringList& urls, const QStringList& files,
                      const std::vector<NamedHold>& holds, int current)
{
    // Only the edit mode takes `urls`; in any other mode they are ignored, so the create cases
    // leave them empty.
    RoutePhotoList list = mode == RoutePhotoMode::edit ? RoutePhotoList::stored(urls, {}) : RoutePhotoList(mode);
    // The files have to be in the list before the current photo is set, as applyLandscape keeps
    // that index within the photos it finds.
    for (const QString& file : files) list.add(file);
    // Comes last because add can make the new file current, as it does on the create form. This
    // call then sets the holds and the current photo the case asks for.
    list.applyLandscape(namedHolds(holds), current);
    return list;
}

// One list before and after removeCurrent. The photo numbers in `holds`, `current` and their later
// counterparts count the combined list, stored photos first and added files after them.
struct RemoveCase {
    const char* what;
    RoutePhotoMode mode;
    QStringList urls;
    QStringList files;
    std::vector<NamedHold> holds;
    int current;
    QStringList urlsAfter;
    QStringList filesAfter;
    std::vector<NamedHold> holdsAfter;
    int currentAfter;
};

TEST(RoutePhotoList, RemovingTheCurrentPhotoDropsItsHoldsAndRenumbersTheLaterOnes)
{
    // In the first case photo 1 of a, b, c goes: hold 2 goes with it, hold 3 moves from photo 2 to
    // 1, and holds 1 and 4 stay on photo 0. The current index stays 1 and now means c. Where the
    // last photo is removed the index steps back, 2 to 1, and an emptied list ends at 0.
    const RemoveCase cases[] = {
        {"the middle of three", RoutePhotoMode::create, {}, photoNames({"a", "b", "c"}), {{1, 0}, {2, 1}, {3, 2}, {4, 0}}, 1,
         {}, photoNames({"a", "c"}), {{1, 0}, {3, 1}, {4, 0}}, 1},
        {"the last of three", RoutePhotoMode::create, {}, photoNames({"a", "b", "c"}), {{1, 0}, {3, 2}}, 2,
         {}, photoNames({"a", "b"}), {{1, 0}}, 1},
        {"the only photo", RoutePhotoMode::create, {}, photoNames({"a"}), {{1, 0}, {2, 0}}, 0, {}, {}, {}, 0},
        {"an added file after two stored", RoutePhotoMode::edit, photoNames({"u0", "u1"}), photoNames({"f"}),
         {{1, 0}, {2, 1}, {3, 2}}, 2, photoNames({"u0", "u1"}), {}, {{1, 0}, {2, 1}}, 1},
        {"the first stored of two", RoutePhotoMode::edit, photoNames({"u0", "u1"}), photoNames({"f"}),
         {{1, 0}, {2, 1}, {3, 2}}, 0, photoNames({"u1"}), photoNames({"f"}), {{2, 0}, {3, 1}}, 0},
    };
    for (const RemoveCase& c : cases) {
        SCOPED_TRACE(c.what);
        RoutePhotoList list = photoListOf(c.mode, c.urls, c.files, c.holds, c.current);
        // removeCurrent takes no index, so a wrong start would remove another photo and make every
        // later comparison misleading; the case stops here instead.
        ASSERT_EQ(list.current(), c.current);
        EXPECT_TRUE(list.removeCurrent());
        EXPECT_EQ(list.keptUrls(), c.urlsAfter);
        EXPECT_EQ(list.files(), c.filesAfter);
        EXPECT_EQ(namesOf(list.points()), c.holdsAfter);
        EXPECT_EQ(list.current(), c.currentAfter);
    }
    RoutePhotoList empty;
    // A list without photos has nothing to remove, and the call says so by returning false.
    EXPECT_FALSE(empty.removeCurrent());
}

TEST(RoutePhotoList, TheMiddlePhotoRemovedShowsTheFormerThird)
{
    RoutePhotoList list = photoListOf(RoutePhotoMode::create, {}, photoNames({"a", "b", "c"}), {}, 1);
    list.removeCurrent();
    // currentPhoto is optional and the next lines read through it, which is undefined for an empty
    // one, so the test must stop here if there is none.
    ASSERT_TRUE(list.currentPhoto().has_value());
    EXPECT_EQ(list.currentPhoto()->file, "c");
    // The key puts the kind of photo before its name, so a file and a stored url with the same
    // text still have different keys.
    EXPECT_EQ(list.currentPhoto()->key(), "file:c");
}

// `files` is a count, from which the names f0, f1 and so on are made. `pickerMayOpen` is the
// answer before the pick, `added` is what add returns for it.
struct PickCase {
    const char* what;
    RoutePhotoMode mode;
    QStringList urls;
    int files;
    int current;
    bool added;
    int currentAfter;
    bool pickerMayOpen;
};

TEST(RoutePhotoList, APickJoinsTheEndUpToFivePhotos)
{
    // The modes differ in two ways. On the create form a pick becomes current, so with three files
    // the index goes from 0 to 3, while on the edit form the index stays. At five photos both turn
    // the pick away, but only the edit form already refuses to open the picker.
    const PickCase cases[] = {
        {"a fourth photo on the create form becomes current", RoutePhotoMode::create, {}, 3, 0, true, 3, true},
        {"a fourth photo on the edit form keeps the current", RoutePhotoMode::edit, photoNames({"u0", "u1"}), 1, 1, true, 1, true},
        {"the first photo", RoutePhotoMode::create, {}, 0, 0, true, 0, true},
        {"a first added photo after stored ones", RoutePhotoMode::edit, photoNames({"u0"}), 0, 0, true, 0, true},
        {"five on the create form: the picker opens, the pick is not taken", RoutePhotoMode::create, {}, 5, 2, false, 2, true},
        {"five on the edit form: the picker does not open", RoutePhotoMode::edit, photoNames({"u0", "u1", "u2"}), 2, 4, false, 4, false},
    };
    for (const PickCase& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList files;
        for (int i = 0; i < c.files; ++i) files.append(QStringLiteral("f%1").arg(i));
        RoutePhotoList list = photoListOf(c.mode, c.urls, files, {}, c.current);
        ASSERT_EQ(list.current(), c.current);
        // Asked before the pick, so the answer belongs to the list the case describes and not to
        // one that is a photo longer.
        EXPECT_EQ(list.pickerMayOpen(), c.pickerMayOpen);
        EXPECT_EQ(list.add(QStringLiteral("new")), c.added);
        EXPECT_EQ(list.current(), c.currentAfter);
        // Three photos and a pick make 4, while 3 urls, 2 files and a pick would make 6 and are
        // held at 5. The size is cast because std::min needs both arguments to have one type.
        EXPECT_EQ(list.total(), std::min(int(c.urls.size()) + c.files + 1, RoutePhotoList::maxPhotos));
        if (c.added) {
            // A taken file stands at the very end, also on the edit form, where it does not become
            // current.
            EXPECT_EQ(list.at(list.total() - 1).file, "new");
        }
    }
}

TEST(RoutePhotoList, TheCombinedListNamesStoredPhotosFirst)
{
    // With two urls, indexes 0 and 1 are stored photos and index 2 is the first added file.
    const RoutePhotoList list = photoListOf(RoutePhotoMode::edit, photoNames({"u0", "u1"}), photoNames({"f0"}), {{1, 2}, {2, 0}}, 2);
    ASSERT_EQ(list.total(), 3);
    EXPECT_TRUE(list.isStored(1));
    EXPECT_FALSE(list.isStored(2));
    const QList<RoutePhoto> photos = list.photos();
    EXPECT_EQ(photos.at(0).key(), "url:u0");
    EXPECT_EQ(photos.at(1).key(), "url:u1");
    EXPECT_EQ(photos.at(2).key(), "file:f0");
    // Hold 2 lies on photo 0 and is left out. Hold 1 keeps its index in the combined list, 2, and
    // is not renumbered to 0.
    EXPECT_EQ(namesOf(list.currentPoints()), (std::vector<NamedHold>{{1, 2}}));
}

TEST(RoutePhotoList, TheEditorsHoldsOfTheCurrentPhotoStandAfterTheOthers)
{
    RoutePhotoList list = photoListOf(RoutePhotoMode::create, {}, photoNames({"a", "b"}), {{1, 0}, {2, 1}, {3, 0}}, 0);
    // The editor hands its new holds with photo index 0 whatever photo it shows.
    list.choose(1);
    // The old hold of photo 1 is taken out and the two handed in are appended with index 1 in
    // place of 0. Holds 1 and 3 of photo 0 therefore move ahead of hold 2 although nothing about
    // them changed.
    EXPECT_TRUE(list.applyPointsForCurrentPhoto(namedHolds({{2, 0}, {5, 0}})));
    EXPECT_EQ(namesOf(list.points()), (std::vector<NamedHold>{{1, 0}, {3, 0}, {2, 1}, {5, 1}}));
    list.choose(0);
    // Now the holds of photo 0 go to the end, so the order of the list follows the latest edit and
    // not the photo numbers.
    EXPECT_TRUE(list.applyPointsForCurrentPhoto(namedHolds({{1, 0}, {3, 0}, {6, 0}})));
    EXPECT_EQ(namesOf(list.points()), (std::vector<NamedHold>{{2, 1}, {5, 1}, {1, 0}, {3, 0}, {6, 0}}));
    // The same holds again change nothing.
    EXPECT_FALSE(list.applyPointsForCurrentPhoto(namedHolds({{1, 0}, {3, 0}, {6, 0}})));
}

TEST(RoutePhotoList, TheLandscapeResultGivesAllHoldsAndTheShownPhoto)
{
    RoutePhotoList list = photoListOf(RoutePhotoMode::edit, photoNames({"u0"}), photoNames({"f0", "f1"}), {{1, 0}}, 0);
    // Unlike the editor's holds, these carry their real photo indexes and replace the whole list,
    // so hold 2 stays on photo 2.
    EXPECT_TRUE(list.applyLandscape(namedHolds({{1, 0}, {2, 2}}), 2));
    EXPECT_EQ(list.current(), 2);
    EXPECT_EQ(namesOf(list.points()), (std::vector<NamedHold>{{1, 0}, {2, 2}}));
    EXPECT_FALSE(list.applyLandscape(namedHolds({{1, 0}, {2, 2}}), 2));
    // A photo outside the list is kept within it.
    EXPECT_TRUE(list.applyLandscape(namedHolds({}), 9));
    // Three photos have the indexes 0 to 2, so 9 becomes 2, which was current before. The call
    // above still counts as a change because it emptied the holds.
    EXPECT_EQ(list.current(), 2);
}

// `index` is used twice, as the current photo of the starting list and as the position handed to
// the crop. `stored` chooses which of the two replace methods is called, and `taken` is what it
// should return.
struct CropCase {
    const char* what;
    RoutePhotoMode mode;
    QStringList urls;
    QStringList files;
    int index;
    bool stored;
    bool taken;
    QStringList urlsAfter;
    QStringList filesAfter;
    std::vector<NamedHold> holdsAfter;
    int currentAfter;
};

TEST(RoutePhotoList, ACropsResultReplacesAFileInPlaceAndMovesACroppedStoredPhotoToTheEnd)
{
    // The crop's hold list: the cropped photo's holds already moved by the crop (named 7 and 8).
    const std::vector<NamedHold> cropped{{1, 0}, {7, 1}, {3, 2}, {8, 1}, {4, 3}};
    // For the stored photo, u0, u1, u2, f0 lose u1 and gain the crop as the last file, at index 3.
    // Holds 7 and 8 go from photo 1 to 3, hold 3 from 2 to 1 and hold 4 from 3 to 2, all in their
    // old order, and the current photo follows the crop to 3.
    const CropCase cases[] = {
        {"a file on the create form", RoutePhotoMode::create, {}, photoNames({"a", "b", "c", "d"}), 1, false, true, {},
         photoNames({"a", "new", "c", "d"}), cropped, 1},
        {"a position past the end", RoutePhotoMode::edit, photoNames({"u0"}), photoNames({"f0", "f1", "f2"}), 4, false, false,
         photoNames({"u0"}), photoNames({"f0", "f1", "f2"}), {{1, 0}}, 3},
        {"an added file after a stored one", RoutePhotoMode::edit, photoNames({"u0", "u1"}), photoNames({"f0", "f1"}), 2, false, true,
         photoNames({"u0", "u1"}), photoNames({"new", "f1"}), cropped, 2},
        {"a stored photo", RoutePhotoMode::edit, photoNames({"u0", "u1", "u2"}), photoNames({"f0"}), 1, true, true,
         photoNames({"u0", "u2"}), photoNames({"f0", "new"}), {{1, 0}, {7, 3}, {3, 1}, {8, 3}, {4, 2}}, 3},
        {"a stored photo as the replaced file", RoutePhotoMode::edit, photoNames({"u0", "u1"}), photoNames({"f0"}), 1, false, false,
         photoNames({"u0", "u1"}), photoNames({"f0"}), {{1, 0}}, 1},
        {"a file as the stored photo", RoutePhotoMode::edit, photoNames({"u0"}), photoNames({"f0", "f1"}), 2, true, false,
         photoNames({"u0"}), photoNames({"f0", "f1"}), {{1, 0}}, 2},
    };
    for (const CropCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The list starts with a single hold, so a refused crop shows in {1, 0} being left. For
        // the position past the end the start already holds index 4 down to 3, while the call
        // below still gets 4.
        RoutePhotoList list = photoListOf(c.mode, c.urls, c.files, {{1, 0}}, c.index);
        const QList<RoutePoint> holds = namedHolds(cropped);
        // Each method takes only its own kind of photo. Given the other kind it returns false and
        // leaves the photos, the holds and the current index as they were.
        const bool taken = c.stored ? list.replaceStoredWithFile(c.index, QStringLiteral("new"), holds)
                                    : list.replaceFile(c.index, QStringLiteral("new"), holds);
        EXPECT_EQ(taken, c.taken);
        EXPECT_EQ(list.keptUrls(), c.urlsAfter);
        EXPECT_EQ(list.files(), c.filesAfter);
        EXPECT_EQ(namesOf(list.points()), c.holdsAfter);
        EXPECT_EQ(list.current(), c.currentAfter);
    }
}

}  // namespace
}  // namespace vrex
