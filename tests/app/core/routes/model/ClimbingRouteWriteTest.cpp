// Writing a route document, the community photo on the way out, copyWith, and the author helpers.
#include "RouteTestValues.h"
#include "core/routes/ClimbingRoute.h"
#include "core/routes/HoldTypeLabel.h"

#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/localization/Localization.h"
#include "core/utils/FsParse.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace vrex {
namespace {

using routetest::text;
using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// Turns routes into stored maps with toMap, checks which keys appear and in what form, and reads
// maps back with fromMap to see that nothing moved. Tests start from sampleRoute and change what
// they are about; holdOn makes a hold of which just the photo index matters. That index ties holds
// to imageUrls, so the community photo cases vary both together. Later tests leave the map aside
// and check copyWith, the author helpers and the hold labels.
RoutePoint holdOn(int photoIndex) { return RoutePoint{0.5, 0.5, HoldType::start, HoldMarkerSize::medium, photoIndex, {}}; }

// Sets what a plain route has and leaves sector, generator, template and co-authors for the tests
// to add. The creator's name already starts with a capital, because fromMap raises the first
// letter and a small one would not read back the same.
ClimbingRoute sampleRoute()
{
    ClimbingRoute route;
    route.id = QStringLiteral("Rt7kQ2mXa9");
    route.wallId = QStringLiteral("wall1");
    route.name = QStringLiteral("Crimp line");
    route.grade = QStringLiteral("6B+");
    route.description = QStringLiteral("Sit start");
    route.points = {holdOn(0), RoutePoint{0.2, 0.3, HoldType::top, HoldMarkerSize::large, 1,
                                          QList<double>{0.1, 0.2, 0.3, 0.2, 0.2, 0.4}}};
    route.imageUrls = {"https://x/a.jpg", "https://x/b.jpg"};
    route.mapX = 0.25;
    route.mapY = 0.75;
    route.tags = {"crimpy"};
    route.noMatching = true;
    route.routeDate = QDateTime(QDate(2024, 3, 1), QTime(0, 0)).toLocalTime();
    route.creatorId = QStringLiteral("u1");
    route.creatorName = QStringLiteral("Jana");
    route.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123).toLocalTime();
    return route;
}

// change edits a fresh sampleRoute, and present and absent add to the two lists that hold for all
// rows.
struct KeyCase {
    const char* label;
    std::function<void(ClimbingRoute&)> change;
    QStringList present;
    QStringList absent;
};

TEST(ClimbingRouteWriteTest, writesTheConditionalKeysOnlyWhenTheirConditionHolds)
{
    const QStringList always{"wallId", "name", "grade", "description", "points", "imageUrls", "mapX", "mapY",
                             "customMapImageUrl", "tags", "noMatching", "allFeet", "campus", "routeDate",
                             "creatorId", "creatorName", "createdAt"};
    // These stay out of the map even when the route has them set, as the second row shows for all
    // but the id, which the sample already has. Saving the result of toMap therefore does not
    // store a change to one of them.
    const QStringList never{"id", "order", "authorGrade", "gradeSetAt", "photoBackups", "communityPhotoUrl",
                            "hidden", "visibleSince"};
    // The co-author ids decide about both co-author keys: ids without names still write
    // coAuthorNames, and names without ids write neither. The ✨ tag does not bring in the
    // generator key, although isGenerated accepts the tag.
    const KeyCase cases[] = {
        {"a plain route", [](ClimbingRoute&) {}, {},
         {"sectorId", "sectorName", "generator", "templateId", "coAuthorIds", "coAuthorNames"}},
        {"a route with everything the record does not write",
         [](ClimbingRoute& r) {
             r.order = 3;
             r.authorGrade = QStringLiteral("7A");
             r.hidden = true;
             r.visibleSince = r.createdAt;
             r.gradeSetAt = r.createdAt;
             r.photoBackups = {PhotoBackupInfo{"U", "C", {}, 1}};
             r.communityPhotoUrl = QStringLiteral("https://x/c.jpg");
         },
         {}, {}},
        {"a sector", [](ClimbingRoute& r) { r.sectorId = QStringLiteral("s1"); }, {"sectorId"}, {"sectorName"}},
        {"a generated route",
         [](ClimbingRoute& r) {
             r.generator = true;
             r.templateId = QStringLiteral("t1");
         },
         {"generator", "templateId"}, {}},
        {"co-authors without names", [](ClimbingRoute& r) { r.coAuthorIds = {"u2"}; },
         {"coAuthorIds", "coAuthorNames"}, {}},
        {"names without co-authors", [](ClimbingRoute& r) { r.coAuthorNames = {"Peter"}; }, {},
         {"coAuthorIds", "coAuthorNames"}},
        {"a generated tag is not the generator flag", [](ClimbingRoute& r) { r.tags = {"✨"}; }, {}, {"generator"}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.label);
        ClimbingRoute route = sampleRoute();
        c.change(route);
        const ValueMap written = route.toMap();
        for (const QString& key : always + c.present) EXPECT_TRUE(written.contains(key)) << key.toStdString();
        for (const QString& key : never + c.absent) EXPECT_FALSE(written.contains(key)) << key.toStdString();
    }
}

TEST(ClimbingRouteWriteTest, writesValuesInTheirStoredForm)
{
    ClimbingRoute route = sampleRoute();
    route.coAuthorIds = {"u2", "u3"};
    route.coAuthorNames = {"Peter"};
    route.generator = true;
    ValueMap written = route.toMap();
    // The creation time goes out as a Timestamp and keeps its milliseconds, while the route date
    // goes out as text and is therefore compared after parsing.
    EXPECT_EQ(written.value("createdAt"), Value(Timestamp::fromMillisecondsSinceEpoch(1'700'000'000'123)));
    EXPECT_EQ(FsParse::dateOrNull(written.value("routeDate")), route.routeDate);
    EXPECT_TRUE(written.value("routeDate").is<QString>());
    EXPECT_EQ(written.value("generator"), Value(true));
    // There are two ids but one name, and the shorter list is written as it is, without filler
    // entries.
    EXPECT_EQ(written.value("coAuthorNames"), Value(ValueList{text("Peter")}));
    // The second hold's outline is stored as one flat list with its six numbers side by side.
    EXPECT_EQ(written.value("points").toList()->at(1).toMap()->value("outline").toList()->size(), 6u);

    route.description.reset();
    route.mapX.reset();
    route.routeDate.reset();
    written = route.toMap();
    // An unset optional field is written as null and not left out. Both checks are needed, as
    // isNull alone could not tell a null from a missing key.
    for (const char* key : {"description", "mapX", "routeDate", "customMapImageUrl"}) {
        EXPECT_TRUE(written.value(key).isNull()) << key;
        EXPECT_TRUE(written.contains(key)) << key;
    }
}

TEST(ClimbingRouteWriteTest, storedRouteReadsBackTheSame)
{
    ClimbingRoute route = sampleRoute();
    route.sectorId = QStringLiteral("s1");
    route.sectorName = QStringLiteral("Cave");
    route.coAuthorIds = {"u2"};
    route.coAuthorNames = {"Peter"};
    route.templateId = QStringLiteral("t1");
    route.generator = true;
    // This equality holds only while the fields that toMap leaves out keep their defaults: with
    // order set to 3, the map would not carry it and the route read back would have 0. The id is
    // not in the map either, so it is passed in again.
    EXPECT_EQ(ClimbingRoute::fromMap(route.id, route.toMap()), route);
}

struct CommunityCase {
    const char* label;
    QList<int> holdsOn;  // photo index of each hold
    QStringList photos;
    std::optional<QString> community;
    QStringList written;
};

TEST(ClimbingRouteWriteTest, leavesTheCommunityPhotoOutUnlessHoldsPointAtOrPastIt)
{
    // A copy of the community photo is dropped when all holds lie on photos before it. In A, B, C
    // with holds on 0 and 1, C is at 2 and goes. In C, A with a hold on 1, C is at 0 and stays, or
    // A would slide to 0 and the hold would point at nothing. In A, C, B, C with holds on 0 and 1,
    // the copy at 1 stays and the one at 3 goes.
    const CommunityCase cases[] = {
        {"no community photo", {0}, {"A", "C"}, std::nullopt, {"A", "C"}},
        {"holds on own photos, community photo appended", {0, 1}, {"A", "B", "C"}, "C", {"A", "B"}},
        {"no holds, community photo first", {}, {"C", "A", "B"}, "C", {"A", "B"}},
        {"holds, community photo taken as the first photo", {1}, {"C", "A"}, "C", {"C", "A"}},
        {"a hold on the community photo keeps it", {0, 2}, {"A", "B", "C"}, "C", {"A", "B", "C"}},
        {"a hold past the community photo keeps it in place", {2}, {"A", "C", "B"}, "C", {"A", "C", "B"}},
        {"a later copy with no hold on or past it goes", {0, 1}, {"A", "C", "B", "C"}, "C", {"A", "C", "B"}},
    };
    for (const CommunityCase& c : cases) {
        SCOPED_TRACE(c.label);
        ClimbingRoute route = sampleRoute();
        route.points.clear();
        for (int index : c.holdsOn) route.points << holdOn(index);
        route.imageUrls = c.photos;
        route.communityPhotoUrl = c.community;
        const ValueMap written = route.toMap();
        EXPECT_EQ(FsParse::stringList(written.value("imageUrls")), c.written);

        // Read back with the same community photo, every hold shows on the photo it was drawn on.
        ValueMap stored = written;
        // toMap does not write the community photo, so it is put into the map by hand. fromMap can
        // then add it again: with holds, the written A, B becomes A, B, C.
        if (c.community) stored.insert(QStringLiteral("communityPhotoUrl"), *c.community);
        const ClimbingRoute reread = ClimbingRoute::fromMap(route.id, stored);
        for (const RoutePoint& point : reread.points) {
            EXPECT_EQ(reread.imageUrls.value(point.photoIndex), c.photos.value(point.photoIndex));
        }
    }
}

TEST(ClimbingRouteWriteTest, copyWithChangesOnlyWhatIsGiven)
{
    ClimbingRoute route = sampleRoute();
    route.sectorId = QStringLiteral("s1");
    route.hidden = true;
    route.order = 4;
    route.communityPhotoUrl = QStringLiteral("C");

    EXPECT_EQ(route.copyWith({}), route);

    // Two kinds of empty are told apart: an empty optional of QString clears the description,
    // while a plain std::nullopt, as for mapX and sectorId, means not given. The route date has
    // its own flag, which wins over a date given in the same call. The names must follow the order
    // of declaration, as C++ demands of designated initializers.
    const ClimbingRoute cleared = route.copyWith({.description = std::optional<QString>(),
                                                  .mapX = std::nullopt,
                                                  .routeDate = QDateTime::currentDateTimeUtc(),
                                                  .clearRouteDate = true,
                                                  .sectorId = std::nullopt});
    EXPECT_EQ(cleared.description, std::nullopt);
    EXPECT_EQ(cleared.routeDate, std::nullopt);
    EXPECT_EQ(cleared.mapX, 0.25);  // none keeps the field
    EXPECT_EQ(cleared.sectorId, QStringLiteral("s1"));

    const QList<RoutePoint> points{holdOn(1)};
    const ClimbingRoute changed = route.copyWith({.name = QStringLiteral("New"), .description = QStringLiteral("d"),
                                                  .points = points, .campus = true,
                                                  .creatorId = QStringLiteral("u9"),
                                                  .sectorName = QStringLiteral("Roof")});
    EXPECT_EQ(changed.name, QStringLiteral("New"));
    EXPECT_EQ(changed.description, QStringLiteral("d"));
    // Qt lists share their data until one of them is changed, so isSharedWith shows that the given
    // list was taken over without copying its elements. The last check shows the same for the
    // photo list that was not given.
    EXPECT_TRUE(changed.points.isSharedWith(points));
    EXPECT_TRUE(changed.campus);
    EXPECT_EQ(changed.creatorId, QStringLiteral("u9"));
    // A new creator id keeps the old name, so a caller who changes the creator has to give both.
    EXPECT_EQ(changed.creatorName, route.creatorName);
    EXPECT_EQ(changed.sectorName, QStringLiteral("Roof"));
    EXPECT_EQ(changed.hidden, route.hidden);
    EXPECT_EQ(changed.order, route.order);
    EXPECT_EQ(changed.communityPhotoUrl, route.communityPhotoUrl);
    EXPECT_TRUE(changed.imageUrls.isSharedWith(route.imageUrls));
}

TEST(ClimbingRouteWriteTest, authorsCoAuthorsAndGeneratedRoutes)
{
    ClimbingRoute route = sampleRoute();
    // With no creator, an empty user id would equal the empty creatorId, and anyone without an id
    // would pass for the author. isAuthor has to refuse it, both as a null and as an empty
    // QString.
    route.creatorId.clear();
    route.coAuthorIds = {"u2", "u3"};
    route.coAuthorNames = {"Peter"};
    // Names are matched to ids by position: u3 has no name at its place and gets an empty one.
    EXPECT_EQ(route.coAuthors(), (QList<RouteCoAuthor>{{"u2", "Peter"}, {"u3", ""}}));
    EXPECT_FALSE(route.isAuthor(QString()));
    EXPECT_FALSE(route.isAuthor(QStringLiteral("")));
    EXPECT_TRUE(route.isAuthor(QStringLiteral("u3")));
    EXPECT_FALSE(route.isAuthor(QStringLiteral("u4")));
    route.creatorId = QStringLiteral("u1");
    EXPECT_TRUE(route.isAuthor(QStringLiteral("u1")));

    EXPECT_FALSE(route.isGenerated());
    // Either the tag or the flag is enough, so each is tested while the other is absent.
    route.tags << QStringLiteral("✨");
    EXPECT_TRUE(route.isGenerated());
    route.tags.clear();
    route.generator = true;
    EXPECT_TRUE(route.isGenerated());
}

TEST(ClimbingRouteWriteTest, holdRoleLabelsComeFromTheViewsLanguage)
{
    QWidget root;
    // The language is provided on the root and asked for through the child, so the lookup has to
    // go up the parent chain. root is declared first and so destroyed last, which matters for
    // widgets on the stack: a parent destroyed first would try to delete its child.
    localizationScope.provide(&root, Localization::of(l10n::Locale(u"en")));
    QWidget child(&root);
    const std::pair<HoldType, const char*> english[] = {
        {HoldType::start, "Start"}, {HoldType::movement, "Mid"},   {HoldType::top, "Top"},
        {HoldType::feet, "Feet"},   {HoldType::zone, "Zone"},      {HoldType::forbidden, "Forbidden"},
    };
    for (const auto& [type, label] : english) EXPECT_EQ(localizedLabel(type, &child), QString::fromUtf8(label));

    const auto slovak = l10n::lookupAppLocalizations(l10n::Locale(u"sk"));
    // This overload takes the localizations directly and needs no widget.
    EXPECT_EQ(localizedLabel(HoldType::start, *slovak), slovak->holdStart());
    // The line above compares Slovak with itself and would pass even if the texts were English;
    // this one shows that the two languages differ.
    EXPECT_NE(slovak->holdMovement(), QStringLiteral("Mid"));
}

}  // namespace
}  // namespace vrex
