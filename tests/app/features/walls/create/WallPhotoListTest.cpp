// The photo list operations the create and edit pages share: room under the limit, appending picked
// files, removing, and choosing the cover.
#include "features/walls/presentation/form/WallPhotoList.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace vrex::testing {
namespace {

// A list described by names: "u:x" is a stored photo at URL x, anything else a picked file.
std::vector<WallPhotoDraft> wallPhotoListOf(const QStringList& names)
{
    std::vector<WallPhotoDraft> photos;
    for (const QString& name : names) {
        // The two-character marker is cut off before the draft is built, so "u:a" becomes a stored
        // photo with URL "a". A picked file whose own name began with "u:" could not be described
        // this way.
        if (name.startsWith(QLatin1String("u:"))) photos.push_back(WallPhotoDraft::ofUrl(name.mid(2)));
        else photos.push_back(WallPhotoDraft::ofFile(name));
    }
    return photos;
}

// Reverses wallPhotoListOf, so a list can be compared as plain names: "u:a" becomes a draft with
// URL "a" and comes back as "u:a". Order is kept, which the append and cover cases depend on.
QStringList namesOfWallPhotos(const std::vector<WallPhotoDraft>& photos)
{
    QStringList names;
    for (const WallPhotoDraft& photo : photos) {
        // A draft that lacks the expected file or URL yields an empty name or a bare "u:", so the
        // comparison fails with a readable difference instead of an exception.
        names.append(photo.isPicked() ? photo.file.value_or(QString()) : QStringLiteral("u:") + photo.url.value_or(QString()));
    }
    return names;
}

// Builds distinct names counted from zero: a count of 3 with prefix "n" gives n0, n1, n2. A count
// of zero gives an empty list.
QStringList numberedWallPhotos(int count, const QString& prefix)
{
    QStringList names;
    for (int i = 0; i < count; ++i) names.append(prefix + QString::number(i));
    return names;
}

// One row of the table: the operation edits the list made from "before" in place, and both its
// return value and the resulting list are checked.
struct WallPhotoListCase {
    std::string name;
    QStringList before;
    // Indexes and limits are fixed inside the lambda, so appending, removing and choosing a cover
    // all fit this one signature.
    std::function<bool(std::vector<WallPhotoDraft>&)> operation;
    QStringList after;
    // What the operation must return. In the rows with false, "after" equals "before", so a
    // refused operation must also leave the list untouched.
    bool changed;
};

// Names the case in test output instead of its bytes.
void PrintTo(const WallPhotoListCase& c, std::ostream* out)
{
    *out << c.name;
}

class WallPhotoListTest : public ::testing::TestWithParam<WallPhotoListCase> {};

TEST_P(WallPhotoListTest, ChangesTheListAsExpected)
{
    const WallPhotoListCase& c = GetParam();
    // The drafts are built anew for each row, so the shared constant lists are never altered by an
    // operation.
    std::vector<WallPhotoDraft> photos = wallPhotoListOf(c.before);
    // This line runs the operation, so it has to come before the list is read back. A wrong return
    // value does not stop the test, and the list is still compared.
    EXPECT_EQ(c.operation(photos), c.changed);
    EXPECT_EQ(namesOfWallPhotos(photos), c.after);
}

// Mixes stored and picked photos, so a mix-up of the two kinds shows in the names. With three
// entries the valid indexes are 0 to 2, which makes -1 and 3 the nearest invalid ones.
const QStringList kThreeWallPhotos{QStringLiteral("u:a"), QStringLiteral("b.jpg"), QStringLiteral("u:c")};

// Each case name becomes part of a test name, so it must be unique and hold only letters, digits
// and underscores. Eight photos plus three picked under a limit of 10 take n0 and n1 and drop n2,
// still reporting a change. Making index 2 of a, b, c, d the cover gives c, a, b, d: the photo is
// moved to the front, where a swap would give c, b, a, d.
INSTANTIATE_TEST_SUITE_P(
    Operations, WallPhotoListTest,
    ::testing::Values(
        WallPhotoListCase{"appendToEmpty", {},
                          [](auto& p) { return appendPickedWallPhotos(p, {QStringLiteral("x.jpg"), QStringLiteral("y.jpg")}, 10); },
                          {QStringLiteral("x.jpg"), QStringLiteral("y.jpg")}, true},
        WallPhotoListCase{"appendKeepsThePickOrderAfterTheOthers", kThreeWallPhotos,
                          [](auto& p) { return appendPickedWallPhotos(p, {QStringLiteral("z.jpg"), QStringLiteral("x.jpg")}, 10); },
                          {QStringLiteral("u:a"), QStringLiteral("b.jpg"), QStringLiteral("u:c"), QStringLiteral("z.jpg"),
                           QStringLiteral("x.jpg")},
                          true},
        // The list grew while the picker was open: only what still fits is taken.
        WallPhotoListCase{"appendStopsAtTheLimit", numberedWallPhotos(8, QStringLiteral("p")),
                          [](auto& p) { return appendPickedWallPhotos(p, numberedWallPhotos(3, QStringLiteral("n")), 10); },
                          numberedWallPhotos(8, QStringLiteral("p")) + numberedWallPhotos(2, QStringLiteral("n")), true},
        WallPhotoListCase{"appendToAFullListChangesNothing", numberedWallPhotos(10, QStringLiteral("p")),
                          [](auto& p) { return appendPickedWallPhotos(p, {QStringLiteral("x.jpg")}, 10); },
                          numberedWallPhotos(10, QStringLiteral("p")), false},
        WallPhotoListCase{"appendNothing", kThreeWallPhotos, [](auto& p) { return appendPickedWallPhotos(p, {}, 10); }, kThreeWallPhotos, false},
        WallPhotoListCase{"removeFirst", kThreeWallPhotos, [](auto& p) { return removeWallPhotoAt(p, 0); },
                          {QStringLiteral("b.jpg"), QStringLiteral("u:c")}, true},
        WallPhotoListCase{"removeLast", kThreeWallPhotos, [](auto& p) { return removeWallPhotoAt(p, 2); },
                          {QStringLiteral("u:a"), QStringLiteral("b.jpg")}, true},
        WallPhotoListCase{"removeBelowTheList", kThreeWallPhotos, [](auto& p) { return removeWallPhotoAt(p, -1); }, kThreeWallPhotos, false},
        WallPhotoListCase{"removePastTheList", kThreeWallPhotos, [](auto& p) { return removeWallPhotoAt(p, 3); }, kThreeWallPhotos, false},
        WallPhotoListCase{"removeFromEmpty", {}, [](auto& p) { return removeWallPhotoAt(p, 0); }, {}, false},
        WallPhotoListCase{"coverFromTheMiddleKeepsTheOthersInOrder",
                          {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")},
                          [](auto& p) { return makeWallPhotoCoverAt(p, 2); },
                          {QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("d")}, true},
        WallPhotoListCase{"coverFromTheEnd", kThreeWallPhotos, [](auto& p) { return makeWallPhotoCoverAt(p, 2); },
                          {QStringLiteral("u:c"), QStringLiteral("u:a"), QStringLiteral("b.jpg")}, true},
        WallPhotoListCase{"coverThatIsAlreadyTheCover", kThreeWallPhotos, [](auto& p) { return makeWallPhotoCoverAt(p, 0); }, kThreeWallPhotos,
                          false},
        WallPhotoListCase{"coverBelowTheList", kThreeWallPhotos, [](auto& p) { return makeWallPhotoCoverAt(p, -1); }, kThreeWallPhotos, false},
        WallPhotoListCase{"coverPastTheList", kThreeWallPhotos, [](auto& p) { return makeWallPhotoCoverAt(p, 3); }, kThreeWallPhotos, false}),
    [](const ::testing::TestParamInfo<WallPhotoListCase>& caseInfo) { return caseInfo.param.name; });

// Room is the limit minus the photos already listed, held at zero: 3 of 10 leaves 7, while 12 of
// 10 gives 0 and not -2.
TEST(WallPhotoRoomTest, CountsWhatStillFitsAndNeverGoesBelowZero)
{
    EXPECT_EQ(wallPhotoRoom({}, 10), 10);
    // Stored and picked photos count alike: two URLs and one file use three places.
    EXPECT_EQ(wallPhotoRoom(wallPhotoListOf(kThreeWallPhotos), 10), 7);
    EXPECT_EQ(wallPhotoRoom(wallPhotoListOf(numberedWallPhotos(10, QStringLiteral("p"))), 10), 0);
    // A list already over the limit (an older record) leaves no room rather than a negative one.
    EXPECT_EQ(wallPhotoRoom(wallPhotoListOf(numberedWallPhotos(12, QStringLiteral("p"))), 10), 0);
}

}  // namespace
}  // namespace vrex::testing
