// The three-way merge of a route update (base, local edit, stored document), its tie-breaks and
// conflict list, holds following their photos, and the crop backups of an update.
#include "features/routes/domain/PhotoBackupEntries.h"
#include "features/routes/domain/RouteMerge.h"

#include <gtest/gtest.h>

#include <functional>

namespace vrex {
namespace {

using Edit = std::function<void(ClimbingRoute&)>;

// The holds share y 0.5, so the tests tell them apart by x, even after a merge has rewritten
// photoIndex.
RoutePoint holdAt(double x, int photoIndex = 0)
{
    return RoutePoint{x, 0.5, HoldType::movement, HoldMarkerSize::medium, photoIndex, std::nullopt};
}

// The common ancestor of the cases. The optional fields that edits clear are set here, since
// clearing an empty field would be no change, and one hold on each of two photos makes index
// shifts visible.
ClimbingRoute baseRoute()
{
    ClimbingRoute route;
    route.id = QStringLiteral("Rt7kQ2mXa9");
    route.wallId = QStringLiteral("wall1");
    route.name = QStringLiteral("Base");
    route.grade = QStringLiteral("6A");
    route.description = QStringLiteral("Sit start");
    route.points = {holdAt(0.1), holdAt(0.2, 1)};
    route.imageUrls = {"A", "B"};
    route.tags = {"A", "B"};
    route.mapX = 0.5;
    route.mapY = 0.5;
    route.routeDate = QDateTime(QDate(2024, 3, 1), QTime(0, 0), Qt::UTC);
    route.creatorId = QStringLiteral("u1");
    route.creatorName = QStringLiteral("Jana");
    route.sectorId = QStringLiteral("s1");
    route.sectorName = QStringLiteral("Cave");
    route.coAuthorIds = {"u7"};
    route.coAuthorNames = {"Eva"};
    route.createdAt = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    return route;
}

// Both edits start from the same base, so a case names only what each side changed. The defaults
// make local the later side, with the same editor on both; a case in which remote should win a
// conflict has to set the times itself.
struct MergeCase {
    const char* label;
    Edit local;
    Edit remote;
    std::function<void(const ClimbingRoute&)> expect;
    QStringList conflicts;
    std::int64_t localTime = 2000;
    QString editor = QStringLiteral("u1");
    std::int64_t remoteTime = 1000;
    QString remoteEditor = QStringLiteral("u1");
};

// The conflicts come back through the second argument of the merge, the merged route as its return
// value. Local and remote are separate copies, so neither edit reaches the base, against which the
// merge sees what each side did.
ClimbingRoute runMerge(const MergeCase& c, QStringList& conflicts)
{
    const ClimbingRoute base = baseRoute();
    ClimbingRoute local = base;
    ClimbingRoute remote = base;
    c.local(local);
    c.remote(remote);
    return mergeRouteWithConflictResolution(base, conflicts, local, c.localTime, c.editor, remote, c.remoteTime,
                                            c.remoteEditor);
}

void rename(ClimbingRoute& r, const char* name) { r.name = QString::fromUtf8(name); }

// A name changed on one side is taken from that side whatever the clocks say. Changed differently
// on both, the later time wins and the field is listed as a conflict. At equal times the editor
// that sorts after wins, with capitals sorting first: "u2" beats "u1", but "U9" loses to it. With
// the same editor as well, local wins.
TEST(RouteMergeTest, mergesFieldByFieldAndResolvesConflicts)
{
    const Edit none = [](ClimbingRoute&) {};
    const auto named = [](const char* name) { return [name](const ClimbingRoute& r) { EXPECT_EQ(r.name, name); }; };
    // Tags and photos changed on both sides are united instead of decided by time: the remote list
    // comes first, then what only local has. Tags are trimmed, so remote {"A", " D "} and local
    // {"A", "B", "C"} give A, D, B, C; "B" returns although remote had removed it.
    const MergeCase cases[] = {
        {"each side changed another field", [](ClimbingRoute& r) { rename(r, "Local"); },
         [](ClimbingRoute& r) { r.grade = QStringLiteral("7A"); },
         [](const ClimbingRoute& r) {
             EXPECT_EQ(r.name, QStringLiteral("Local"));
             EXPECT_EQ(r.grade, QStringLiteral("7A"));
         },
         {}},
        {"both renamed, local later", [](ClimbingRoute& r) { rename(r, "Local"); },
         [](ClimbingRoute& r) { rename(r, "Remote"); }, named("Local"), {"name"}},
        {"both renamed, remote later", [](ClimbingRoute& r) { rename(r, "Local"); },
         [](ClimbingRoute& r) { rename(r, "Remote"); }, named("Remote"), {"name"}, 1000, "u1", 2000, "u1"},
        {"same time, editor sorts after", [](ClimbingRoute& r) { rename(r, "Local"); },
         [](ClimbingRoute& r) { rename(r, "Remote"); }, named("Local"), {"name"}, 1000, "u2", 1000, "u1"},
        {"same time, editor sorts before", [](ClimbingRoute& r) { rename(r, "Local"); },
         [](ClimbingRoute& r) { rename(r, "Remote"); }, named("Remote"), {"name"}, 1000, "U9", 1000, "u1"},
        {"same time, same editor", [](ClimbingRoute& r) { rename(r, "Local"); },
         [](ClimbingRoute& r) { rename(r, "Remote"); }, named("Local"), {"name"}, 1000, "u1", 1000, "u1"},
        {"both renamed alike", [](ClimbingRoute& r) { rename(r, "Same"); },
         [](ClimbingRoute& r) { rename(r, "Same"); }, named("Same"), {}},
        {"only remote renamed, local clock later", none, [](ClimbingRoute& r) { rename(r, "Remote"); },
         named("Remote"), {}},
        {"tags changed on both sides: union, remote first",
         [](ClimbingRoute& r) { r.tags = {"A", "B", "C"}; }, [](ClimbingRoute& r) { r.tags = {"A", " D "}; },
         [](const ClimbingRoute& r) { EXPECT_EQ(r.tags, (QStringList{"A", "D", "B", "C"})); }, {"tags"}, 1000, "u1",
         2000, "u1"},
        {"tags changed alike", [](ClimbingRoute& r) { r.tags = {"A", "B", "C"}; },
         [](ClimbingRoute& r) { r.tags = {"A", "B", "C"}; },
         [](const ClimbingRoute& r) { EXPECT_EQ(r.tags, (QStringList{"A", "B", "C"})); }, {}},
        {"a photo added locally", [](ClimbingRoute& r) { r.imageUrls << "N"; }, none,
         [](const ClimbingRoute& r) { EXPECT_EQ(r.imageUrls, (QStringList{"A", "B", "N"})); }, {}},
        {"photos added on both sides", [](ClimbingRoute& r) { r.imageUrls << "N"; },
         [](ClimbingRoute& r) { r.imageUrls << "R"; },
         [](const ClimbingRoute& r) { EXPECT_EQ(r.imageUrls, (QStringList{"A", "B", "R", "N"})); }, {"imageUrls"}},
        {"a hold moved by less than the tolerance, outline redrawn",
         [](ClimbingRoute& r) {
             // A shift of 5e-7 is below the tolerance of 1e-6, and outlines take no part in the
             // comparison, so neither side counts as changed. The stored holds are then returned
             // with their outlines.
             r.points[0].x += 5e-7;
             r.points[1].outline = QList<double>{0, 0, 1, 0, 1, 1};
         },
         [](ClimbingRoute& r) { r.points[1].outline = QList<double>{0.2, 0.2, 0.8, 0.2, 0.8, 0.8}; },
         [](const ClimbingRoute& r) {
             EXPECT_DOUBLE_EQ(r.points[0].x, 0.1);
             EXPECT_EQ(r.points[1].outline, (QList<double>{0.2, 0.2, 0.8, 0.2, 0.8, 0.8}));
         },
         {}},
        {"holds changed on both sides, remote later", [](ClimbingRoute& r) { r.points << holdAt(0.9); },
         [](ClimbingRoute& r) { r.points[0].type = HoldType::start; },
         [](const ClimbingRoute& r) {
             // Holds are not united: the later side's list is taken whole, so the local hold at
             // 0.9 is absent.
             ASSERT_EQ(r.points.size(), 2);
             EXPECT_EQ(r.points[0].type, HoldType::start);
         },
         {"points"}, 1000, "u1", 2000, "u1"},
        {"feet anywhere rules out hands only", [](ClimbingRoute& r) { r.allFeet = true; },
         [](ClimbingRoute& r) { r.campus = true; },
         [](const ClimbingRoute& r) {
             // Each side changed a different flag, so field by field both would end up true. The
             // two exclude each other: allFeet stays, campus is cleared, and no conflict is
             // listed.
             EXPECT_TRUE(r.allFeet);
             EXPECT_FALSE(r.campus);
         },
         {}},
        {"local cleared the date and the description",
         [](ClimbingRoute& r) {
             // Emptying one of these fields is a change like any other and wins over an untouched
             // stored value. The plan position differs: a locally emptied mapX leaves the stored
             // one in place.
             r.routeDate.reset();
             r.description.reset();
         },
         none,
         [](const ClimbingRoute& r) {
             EXPECT_EQ(r.routeDate, std::nullopt);
             EXPECT_EQ(r.description, std::nullopt);
         },
         {}},
        {"a date within the same millisecond is no change",
         [](ClimbingRoute& r) { r.routeDate = r.routeDate->addMSecs(0).toLocalTime(); },
         [](ClimbingRoute& r) { r.routeDate = r.routeDate->addDays(1); },
         [](const ClimbingRoute& r) { EXPECT_EQ(r.routeDate->date(), QDate(2024, 3, 2)); }, {}},
        {"a cleared plan position keeps the stored one", [](ClimbingRoute& r) { r.mapX.reset(); }, none,
         [](const ClimbingRoute& r) { EXPECT_EQ(r.mapX, 0.5); }, {}},
        {"plan position moved on both sides", [](ClimbingRoute& r) { r.mapX = 0.1; },
         [](ClimbingRoute& r) { r.mapX = 0.9; }, [](const ClimbingRoute& r) { EXPECT_EQ(r.mapX, 0.1); }, {"mapX"}},
        {"author handed over locally", [](ClimbingRoute& r) { r.creatorId = QStringLiteral("u2"); },
         none,
         [](const ClimbingRoute& r) {
             EXPECT_EQ(r.creatorId, QStringLiteral("u2"));
             EXPECT_EQ(r.creatorName, QStringLiteral("Jana"));
         },
         {}},
        {"author renamed remotely", none, [](ClimbingRoute& r) { r.creatorName = QStringLiteral("Jana K"); },
         [](const ClimbingRoute& r) { EXPECT_EQ(r.creatorName, QStringLiteral("Jana K")); }, {}},
        {"author changed on both sides: the pair of the later side",
         [](ClimbingRoute& r) {
             r.creatorId = QStringLiteral("u2");
             r.creatorName = QStringLiteral("Peter");
         },
         [](ClimbingRoute& r) {
             r.creatorId = QStringLiteral("u3");
             r.creatorName = QStringLiteral("Eva");
         },
         [](const ClimbingRoute& r) {
             // Id and name are taken from the same side as one pair and reported under the single
             // name "creator"; mixing the sides could join one author's id to another's name.
             EXPECT_EQ(r.creatorId, QStringLiteral("u3"));
             EXPECT_EQ(r.creatorName, QStringLiteral("Eva"));
         },
         {"creator"}, 1000, "u1", 2000, "u1"},
        {"every co-author removed locally",
         [](ClimbingRoute& r) {
             // For co-authors the ids decide whether a side changed; names alone do not. Removing
             // the ids locally therefore beats a remote rename without a conflict, and in the next
             // case a local rename gives way to new remote ids.
             r.coAuthorIds.clear();
             r.coAuthorNames.clear();
         },
         [](ClimbingRoute& r) { r.coAuthorNames = {"Renamed"}; },
         [](const ClimbingRoute& r) {
             EXPECT_TRUE(r.coAuthorIds.isEmpty());
             EXPECT_TRUE(r.coAuthorNames.isEmpty());
         },
         {}},
        {"co-authors changed only remotely", [](ClimbingRoute& r) { r.coAuthorNames = {"Local name"}; },
         [](ClimbingRoute& r) {
             r.coAuthorIds = {"u5"};
             r.coAuthorNames = {"Eva"};
         },
         [](const ClimbingRoute& r) {
             EXPECT_EQ(r.coAuthorIds, QStringList{"u5"});
             EXPECT_EQ(r.coAuthorNames, QStringList{"Eva"});
         },
         {}},
        {"sector moved locally, remote renamed the old one",
         [](ClimbingRoute& r) {
             // Only local changed the sector id, so its pair wins and the remote rename of the old
             // sector is dropped. With the local sector untouched, as in the next case, the remote
             // rename goes through.
             r.sectorId = QStringLiteral("s2");
             r.sectorName = QStringLiteral("Roof");
         },
         [](ClimbingRoute& r) { r.sectorName = QStringLiteral("Big cave"); },
         [](const ClimbingRoute& r) {
             EXPECT_EQ(r.sectorId, QStringLiteral("s2"));
             EXPECT_EQ(r.sectorName, QStringLiteral("Roof"));
         },
         {}},
        {"sector unchanged locally", none, [](ClimbingRoute& r) { r.sectorName = QStringLiteral("Big cave"); },
         [](const ClimbingRoute& r) { EXPECT_EQ(r.sectorName, QStringLiteral("Big cave")); }, {}},
        {"fields outside the merge are the stored ones",
         [](ClimbingRoute& r) {
             // These three fields take no part in the merge: the local edits are discarded and the
             // result carries the stored values, along with the visibleSince and photoBackups that
             // only the remote side has.
             r.hidden = true;
             r.order = 9;
             r.communityPhotoUrl = QStringLiteral("L");
         },
         [](ClimbingRoute& r) {
             r.order = 4;
             r.visibleSince = r.createdAt;
             r.photoBackups = {PhotoBackupInfo{"U", "C", {}, 5}};
         },
         [](const ClimbingRoute& r) {
             EXPECT_FALSE(r.hidden);
             EXPECT_EQ(r.order, 4);
             EXPECT_EQ(r.communityPhotoUrl, std::nullopt);
             EXPECT_TRUE(r.visibleSince);
             EXPECT_EQ(r.photoBackups.size(), 1);
         },
         {}},
        {"conflicts listed in merge order",
         [](ClimbingRoute& r) {
             // The edits run in another order than the expected list, which shows that conflicts
             // follow the merge's own order of fields.
             r.mapY = 0.1;
             r.tags = {"X"};
             r.description = QStringLiteral("L");
             rename(r, "L");
         },
         [](ClimbingRoute& r) {
             r.mapY = 0.2;
             r.tags = {"Y"};
             // Clearing on one side against a new text on the other is a conflict too; here the
             // later local side keeps its text.
             r.description.reset();
             rename(r, "R");
         },
         [](const ClimbingRoute& r) {
             EXPECT_EQ(r.description, QStringLiteral("L"));
             // "A" and "B" are gone because both sides dropped them; the union takes in what the
             // two sides hold, not the base.
             EXPECT_EQ(r.tags, (QStringList{"Y", "X"}));
         },
         {"name", "description", "tags", "mapY"}},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.label);
        QStringList conflicts;
        c.expect(runMerge(c, conflicts));
        EXPECT_EQ(conflicts, c.conflicts);
    }
}

TEST(RouteMergeTest, conflictsAreAppendedOnce)
{
    QStringList conflicts{"name"};
    // The editors carry time 1 for local and 2 for remote, so "r" wins. This is a conflict again,
    // but a name already in the list is not added twice.
    EXPECT_EQ(routeMerge::mergeField(QStringLiteral("b"), conflicts, std::equal_to<QString>(), routeMerge::field::name,
                                     routeMerge::Editors{1, "a", 2, "b"}, QStringLiteral("l"), QStringLiteral("r")),
              QStringLiteral("r"));
    EXPECT_EQ(conflicts, QStringList{"name"});
    EXPECT_EQ(routeMerge::conflictFieldNames().size(), 13);
}

TEST(RouteMergeTest, equalityTestsOfTheMerge)
{
    using routeMerge::dateTimeEqual;
    using routeMerge::doubleEqual;
    const std::optional<double> noNumber;
    // Empty equals only empty: an absent number differs from 0.0. Numbers match within 1e-6, so
    // 0.99e-6 apart passes and 2e-6 does not. NaN equals nothing, itself included.
    EXPECT_TRUE(doubleEqual(noNumber, noNumber));
    EXPECT_FALSE(doubleEqual(noNumber, 0.0));
    EXPECT_TRUE(doubleEqual(0.5, 0.5 + 1e-6 * 0.99));
    EXPECT_FALSE(doubleEqual(0.5, 0.5 + 2e-6));
    EXPECT_FALSE(doubleEqual(std::nan(""), std::nan("")));

    const QDateTime t = QDateTime::fromMSecsSinceEpoch(1000, Qt::UTC);
    const std::optional<QDateTime> noDate;
    EXPECT_TRUE(dateTimeEqual(noDate, noDate));
    EXPECT_FALSE(dateTimeEqual(noDate, t));
    // The same instant shown in another time zone is equal, while a single millisecond makes a
    // difference.
    EXPECT_TRUE(dateTimeEqual(t, t.toLocalTime()));
    EXPECT_FALSE(dateTimeEqual(t, t.addMSecs(1)));

    RoutePoint a = holdAt(0.5);
    RoutePoint b = a;
    b.outline = QList<double>{0, 0, 1, 0, 1, 1};
    EXPECT_TRUE(routeMerge::pointEqual(a, b));
    // Unlike an outline, each of these counts as a change of the holds: type, size, photo, a shift
    // of 2e-6, which exceeds the tolerance, and a different number of holds.
    for (const Edit& change : std::initializer_list<Edit>{
             [](ClimbingRoute& r) { r.points[0].type = HoldType::top; },
             [](ClimbingRoute& r) { r.points[0].size = HoldMarkerSize::small; },
             [](ClimbingRoute& r) { r.points[0].photoIndex = 1; },
             [](ClimbingRoute& r) { r.points[0].y += 2e-6; },
             [](ClimbingRoute& r) { r.points << holdAt(0.3); },
         }) {
        ClimbingRoute changed = baseRoute();
        change(changed);
        EXPECT_FALSE(routeMerge::pointsEqual(baseRoute().points, changed.points));
    }
}

// Holds index the photo list of the side they came from; whichever list the merge keeps, every hold
// still lies on the photo it was drawn on.
TEST(RouteMergeTest, holdsFollowTheirPhotosIntoTheMergedPhotoList)
{
    const ClimbingRoute base = baseRoute();  // photos A, B; holds at 0.1 on A and 0.2 on B

    // Remote dropped photo A with its hold; local added a hold on B and wins the holds.
    ClimbingRoute local = base;
    local.points << holdAt(0.3, 1);
    ClimbingRoute remote = base;
    remote.imageUrls = {"B"};
    remote.points = {holdAt(0.2, 0)};
    QStringList conflicts;
    // Only remote changed the photos, so its list {"B"} is kept, while the later local holds win
    // over the remote ones. Their indexes refer to {"A", "B"} and are translated: 1 becomes 0, and
    // the hold on "A" has no photo left and is dropped.
    ClimbingRoute merged = mergeRouteWithConflictResolution(base, conflicts, local, 2000, "u1", remote, 1000, "u1");
    EXPECT_EQ(merged.imageUrls, QStringList{"B"});
    ASSERT_EQ(merged.points.size(), 2);
    EXPECT_DOUBLE_EQ(merged.points[0].x, 0.2);
    EXPECT_DOUBLE_EQ(merged.points[1].x, 0.3);
    EXPECT_EQ(merged.points[0].photoIndex, 0);
    EXPECT_EQ(merged.points[1].photoIndex, 0);
    EXPECT_EQ(conflicts, QStringList{"points"});

    // Both added photos: the union puts the remote photo before the local one.
    local = base;
    local.imageUrls << "N";
    // Index 2 is "N" in the local list, but "R" pushes "N" to index 3 in the union. An index left
    // as it was would put this hold on "R".
    local.points << holdAt(0.4, 2);
    remote = base;
    remote.imageUrls << "R";
    conflicts.clear();
    merged = mergeRouteWithConflictResolution(base, conflicts, local, 1000, "u1", remote, 2000, "u1");
    EXPECT_EQ(merged.imageUrls, (QStringList{"A", "B", "R", "N"}));
    ASSERT_EQ(merged.points.size(), 3);
    EXPECT_EQ(merged.points[2].photoIndex, 3);
    EXPECT_EQ(merged.imageUrls[merged.points[2].photoIndex], QStringLiteral("N"));

    // Local removed photo A (and re-indexed its holds) but the remote's later holds win: they follow
    // the local photo list, and the hold on the removed photo goes.
    local = base;
    local.imageUrls = {"B"};
    local.points = {holdAt(0.2, 0)};
    remote = base;
    remote.points[1].x = 0.25;
    remote.points[1].outline = QList<double>{0.2, 0.4, 0.3, 0.4, 0.25, 0.6};
    conflicts.clear();
    merged = mergeRouteWithConflictResolution(base, conflicts, local, 1000, "u1", remote, 2000, "u1");
    EXPECT_EQ(merged.imageUrls, QStringList{"B"});
    ASSERT_EQ(merged.points.size(), 1);
    EXPECT_DOUBLE_EQ(merged.points[0].x, 0.25);
    EXPECT_EQ(merged.points[0].photoIndex, 0);
    // Giving a hold a new photo index does not copy its outline data: the list still shares its
    // buffer with the remote one through Qt's implicit sharing.
    EXPECT_TRUE(merged.points[0].outline->isSharedWith(*remote.points[1].outline));

    // Photo lists agree: the holds are handed over as they are.
    local = base;
    local.points << holdAt(0.6, 1);
    conflicts.clear();
    merged = mergeRouteWithConflictResolution(base, conflicts, local, 1000, "u1", base, 2000, "u1");
    // Two lists stay shared only while neither has been rebuilt or detached, so this fails if the
    // merge re-indexes holds when there is nothing to move.
    EXPECT_TRUE(merged.points.isSharedWith(local.points));
}

TEST(RouteMergeTest, repointingDropsHoldsWithoutAPhoto)
{
    const QList<RoutePoint> points{holdAt(0.1, 0), holdAt(0.2, 1), holdAt(0.3, 5), holdAt(0.4, -1), holdAt(0.5, 2)};
    // Photos are matched by trimmed URL: index 0 is "A", now at 1, and index 2 is " C ", now at 0.
    // The hold on "B" goes because the new list lacks it; indexes 5 and -1 name no photo in the
    // old list and go too. The remaining holds keep their order.
    const QList<RoutePoint> moved = routeMerge::repointHolds(points, {"A", "B", " C "}, {"C", "A"});
    ASSERT_EQ(moved.size(), 2);
    EXPECT_DOUBLE_EQ(moved[0].x, 0.1);
    EXPECT_EQ(moved[0].photoIndex, 1);
    EXPECT_DOUBLE_EQ(moved[1].x, 0.5);
    EXPECT_EQ(moved[1].photoIndex, 0);
}

TEST(RouteMergeTest, cropBackupsOfAnUpdate)
{
    const std::int64_t now = 1'700'000'000'000;
    const std::int64_t expiry = photoBackupExpiry(now);
    // 259,200,000 ms is 3 * 24 * 60 * 60 * 1000, so by default a backup lasts three days.
    EXPECT_EQ(expiry, now + 259'200'000);

    const CropRect rect{0.1, 0.2, 0.8, 0.9};
    const QList<PhotoBackupDraft> drafts{
        {"https://x/a.jpg", rect, "/tmp/crop-a.jpg", std::nullopt},
        {"https://x/b.jpg", rect, "/tmp/missing.jpg", std::nullopt},   // not among the new photos
        {"https://x/c.jpg", rect, "/tmp/crop-c.jpg", now + 1000},
        {"https://x/d.jpg", rect, "/tmp/crop-d.jpg", std::nullopt},    // no uploaded URL
    };
    // Paths and URLs are paired by position: the file at index 1 gets the URL at index 1. The URL
    // list is one shorter, so the file at index 3 has none and its draft yields no entry.
    const QStringList paths{"/tmp/other.jpg", "/tmp/crop-a.jpg", "/tmp/crop-c.jpg", "/tmp/crop-d.jpg"};
    const QStringList urls{"https://x/other.jpg", "https://x/a-crop.jpg", "https://x/c-crop.jpg"};
    const QList<PhotoBackupInfo> entries = photoBackupEntries(drafts, paths, urls, expiry);
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0], (PhotoBackupInfo{"https://x/a.jpg", "https://x/a-crop.jpg", rect, expiry}));
    // A draft's own end is kept; the default expiry fills in only where the draft has none, as in
    // the entry before.
    EXPECT_EQ(entries[1], (PhotoBackupInfo{"https://x/c.jpg", "https://x/c-crop.jpg", rect, now + 1000}));

    const QList<PhotoBackupInfo> defaultEnd{entries[0]};
    // The result is the earliest of the default expiry, the ends of the added entries and the
    // stored end, where 0 means that nothing is stored and must not count as the smallest.
    const std::tuple<const char*, std::int64_t, QList<PhotoBackupInfo>, std::int64_t> untilCases[] = {
        {"nothing stored", 0, defaultEnd, expiry},
        {"an earlier stored end stays", now + 5, defaultEnd, now + 5},
        {"a later stored end gives way", expiry + 5, defaultEnd, expiry},
        {"an entry's own earlier end counts", 0, entries, now + 1000},
    };
    for (const auto& [label, stored, added, until] : untilCases) {
        EXPECT_EQ(photoBackupUntil(stored, added, expiry), until) << label;
    }

    const QList<PhotoBackupInfo> stored{entries[1]};
    // The entry for "c" is already stored and equal in each field, so it is not repeated; stored
    // entries come first and new ones are appended.
    EXPECT_EQ(photoBackupsUnion(stored, entries), (QList<PhotoBackupInfo>{entries[1], entries[0]}));
    // The write carries only the added entries: Firestore's array union appends those not yet in
    // the stored array, so entries written by another client in the meantime survive.
    const firestore::Value write = photoBackupsUnionWrite(entries);
    ASSERT_TRUE(write.isFieldValue());
    const auto& union_ = *write.getIf<firestore::FieldValue>();
    EXPECT_EQ(union_.kind(), firestore::FieldValue::Kind::ArrayUnion);
    ASSERT_EQ(union_.elements().size(), 2u);
    EXPECT_EQ(PhotoBackupInfo::listFrom(firestore::Value(union_.elements())), entries);
}

}  // namespace
}  // namespace vrex
