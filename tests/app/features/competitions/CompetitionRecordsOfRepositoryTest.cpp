// What the repository decides without a backend: the lists' order and filters, the duplicate's
// name, co-organisers and photos, and the migrated routes' fields, as tables.
#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "features/competitions/domain/CompetitionCopy.h"
#include "features/competitions/domain/CompetitionListings.h"
#include "features/competitions/domain/CopiedBoulderPhotos.h"
#include "features/competitions/domain/MigratedRoute.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// A fixed instant in UTC, so that ages and starts given in days always make the same dates,
// whatever the day or time zone of the run.
const QDateTime kCompNow = QDateTime(QDate(2026, 5, 10), QTime(12, 0), Qt::UTC);

// Days count back for the creation and forward for the start. Leaving the start out means no
// planned start at all, which differs from 0, a start at kCompNow itself.
CompetitionEntity comp(const char* id, CompetitionStatus status, int createdDaysAgo, std::optional<int> startInDays = std::nullopt)
{
    CompetitionEntity c;
    c.id = QString::fromLatin1(id);
    c.status = status;
    c.createdAt = kCompNow.addDays(-createdDaysAgo);
    if (startInDays) c.scheduledStartAt = kCompNow.addDays(*startInDays);
    return c;
}

QStringList idsOf(const std::vector<CompetitionEntity>& list)
{
    QStringList ids;
    for (const auto& c : list) ids << c.id;
    return ids;
}

TEST(CompetitionListings, organisersSeeRunningThenScheduledBySoonestThenFinishedNewestFirst)
{
    // The input is deliberately out of order. Status decides first: the migrated one was made
    // yesterday and still comes last, after a competition finished and made thirty days ago.
    // Within the scheduled ones, the one without a start comes before the one due in two days.
    const std::vector<CompetitionEntity> query{
        comp("finishedOld", CompetitionStatus::finished, 30), comp("scheduledInTwoDays", CompetitionStatus::scheduled, 5, 2),
        comp("migrated", CompetitionStatus::migrated, 1), comp("finishedNew", CompetitionStatus::finished, 3),
        comp("scheduledNoStartYesterday", CompetitionStatus::scheduled, 1), comp("running", CompetitionStatus::running, 9)};
    EXPECT_EQ(idsOf(sortedForOrganizers(query)),
              (QStringList{"running", "scheduledNoStartYesterday", "scheduledInTwoDays", "finishedNew", "finishedOld", "migrated"}));
}

TEST(CompetitionListings, wallsShowVisibleRunningBeforeScheduledBySoonest)
{
    auto hidden = comp("hiddenRunning", CompetitionStatus::running, 1);
    // A running competition would come first, so its absence from the result can only be due to
    // this flag.
    hidden.isHiddenFromWalls = true;
    const std::vector<CompetitionEntity> query{comp("later", CompetitionStatus::scheduled, 1, 5), hidden,
                                               comp("sooner", CompetitionStatus::scheduled, 1, 1),
                                               comp("running", CompetitionStatus::running, 2)};
    EXPECT_EQ(idsOf(shownOnWalls(query)), (QStringList{"running", "sooner", "later"}));
    EXPECT_TRUE(shownOnWalls({}).empty());
}

TEST(CompetitionListings, spectatorsSeeNoDraftsAndNothingOver)
{
    auto draft = comp("draft", CompetitionStatus::scheduled, 1);
    draft.draft = true;
    const std::vector<CompetitionEntity> query{comp("b", CompetitionStatus::scheduled, 1), draft,
                                               comp("over", CompetitionStatus::finished, 1), comp("a", CompetitionStatus::running, 1),
                                               comp("moved", CompetitionStatus::migrated, 1)};
    // The two that remain keep the order of the input: "b" is only scheduled and still stands
    // before the running "a". This list filters and does not sort.
    EXPECT_EQ(idsOf(shownToSpectators(query)), (QStringList{"b", "a"}));
}

TEST(CompetitionCopy, theCopysNameFollowsTheGivenOrTheSourcesName)
{
    // The strings are shared by the whole process and the word for a nameless competition comes
    // from them, so the language is set here and not left to an earlier test.
    AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en"));
    struct Case {
        QString given;
        QString source;
        QString expected;
    };
    // A given name wins once trimmed. Otherwise the trimmed source name gets " v2", unless it
    // already ends so in either case: "Spring Cup V2" stays as it is. With both blank the
    // localized word for a competition stands in. The last row has 250 letters and is cut to the
    // limit of 200.
    const std::vector<Case> cases{
        {"", "Spring Cup", "Spring Cup v2"},
        {"   ", "  Spring Cup ", "Spring Cup v2"},
        {"", "Spring Cup V2", "Spring Cup V2"},
        {"", "  ", "Competition v2"},
        {"  Autumn  ", "Spring Cup", "Autumn"},
        {QString(250, QLatin1Char('n')), "Spring Cup", QString(200, QLatin1Char('n'))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString() + " / " + c.source.toStdString());
        EXPECT_EQ(duplicateName(c.given, c.source, 200), c.expected);
    }
}

TEST(CompetitionCopy, coOrganisersAreTheCreatorThenTheOthersWithoutTheCaller)
{
    CompetitionEntity source;
    source.creatorId = "creator";
    source.creatorName = "Cecilia";
    // There are more ids than names, and one id is repeated. Names belong to ids by position, so
    // the ids from the fourth on have none of their own.
    source.coAuthorIds = {"a", "caller", "b", "a", "c", "d", "e", "f"};
    source.coAuthorNames = {"Anna", "Me", "Boris"};
    const auto byCoOrganiser = duplicateCoOrganizers(source, "caller", 5);
    // The creator goes first, then the list in its order. The caller and the second "a" are
    // skipped, and the limit of five is reached at "d". Boris stays with "b" although the caller
    // before it was dropped, so names must be paired before anything is skipped.
    EXPECT_EQ(byCoOrganiser, (std::vector<CompOrganizer>{{"creator", "Cecilia"}, {"a", "Anna"}, {"b", "Boris"}, {"c", ""}, {"d", ""}}));

    // When the creator makes the copy, the creator is the one left out, and "caller" is an
    // ordinary co-organiser.
    const auto byCreator = duplicateCoOrganizers(source, "creator", 5);
    EXPECT_EQ(byCreator, (std::vector<CompOrganizer>{{"a", "Anna"}, {"caller", "Me"}, {"b", "Boris"}, {"c", ""}, {"d", ""}}));
}

TEST(CompetitionCopy, aDraftKeepsItsPlannedBouldersAndAPublishedSourceGivesNone)
{
    CompetitionEntity source = CompetitionEntity::freshDraft("creator", "Cecilia", kCompNow.addDays(-3));
    source.draft = true;
    source.plannedBoulders = 12;
    source.overtime = true;
    source.photoUrl = "https://cover";
    source.spectatorIds = {"s"};
    source.scheduledStartAt = kCompNow.addDays(2);
    // The copy belongs to the person making it and starts hidden from walls. The cover, the
    // planned start and the spectators stay behind, while the creator of the source becomes a
    // co-organiser.
    const ValueMap draft = duplicateDocument(source, "Copy", "me", "Mia", kCompNow, {{"creator", "Cecilia"}});
    EXPECT_EQ(draft.value("draft"), Value(true));
    EXPECT_EQ(draft.value("plannedBoulders"), Value(12));
    EXPECT_EQ(draft.value("overtime"), Value(true));
    EXPECT_EQ(draft.value("creatorId"), Value("me"));
    EXPECT_EQ(draft.value("photoUrl"), Value());
    EXPECT_EQ(draft.value("scheduledStartAt"), Value());
    EXPECT_EQ(draft.value("isHiddenFromWalls"), Value(true));
    EXPECT_EQ(draft.value("coAuthorIds"), Value(ValueList{"creator"}));
    EXPECT_FALSE(draft.contains("spectatorIds"));

    // The source still has twelve planned boulders, but that number is carried over only from a
    // draft. Flags that are off and an empty co-organiser list leave no key at all, which is why
    // contains is checked here and not a value.
    source.draft = false;
    source.overtime = false;
    const ValueMap published = duplicateDocument(source, "Copy", "me", "Mia", kCompNow, {});
    EXPECT_FALSE(published.contains("draft"));
    EXPECT_FALSE(published.contains("plannedBoulders"));
    EXPECT_FALSE(published.contains("overtime"));
    EXPECT_FALSE(published.contains("coAuthorIds"));
}

TEST(CompetitionCopy, pointsFollowTheirPhotosAndThoseOfMissingPhotosGo)
{
    const auto point = [](std::int64_t photo, double x) {
        CompetitionBoulderPoint p;
        p.photoIndex = photo;
        p.x = x;
        return p;
    };
    // The second photo could not be copied, so u2 moves from index 2 to index 1 and its two points
    // must follow it. The point on the lost photo goes; keeping the old indexes would leave points
    // on a photo that is not there.
    const CopiedBoulderPhotos copied =
        remapBoulderPhotos({QString("u0"), std::nullopt, QString("u2")}, {point(0, 0.1), point(1, 0.2), point(2, 0.3), point(2, 0.4)});
    EXPECT_EQ(copied.photoUrls, (QStringList{"u0", "u2"}));
    ASSERT_EQ(copied.points.size(), 3U);
    EXPECT_EQ(copied.points[0].photoIndex, 0);
    EXPECT_EQ(copied.points[1].photoIndex, 1);
    EXPECT_DOUBLE_EQ(copied.points[1].x, 0.3);
    EXPECT_EQ(copied.points[2].photoIndex, 1);
}

TEST(CompetitionCopy, aBoulderIsIncompleteWhenNoneOfItsPhotosCouldBeCopied)
{
    CompetitionBoulder source;
    source.photoUrls = {"a", "b"};
    // There were two photos and none came through. A source that had no photos has lost nothing
    // and stays complete, but a source already marked incomplete passes the mark on.
    EXPECT_TRUE(copiedBoulder(source, "n", "c", CopiedBoulderPhotos{}, kCompNow).incomplete);
    source.photoUrls = {};
    EXPECT_FALSE(copiedBoulder(source, "n", "c", CopiedBoulderPhotos{}, kCompNow).incomplete);
    source.incomplete = true;
    EXPECT_TRUE(copiedBoulder(source, "n", "c", CopiedBoulderPhotos{}, kCompNow).incomplete);
}

TEST(MigratedRoute, pointsAreReadTolerantlyAndBadOnesDropped)
{
    // The outlines have five, seven and six usable numbers. The last has seven entries, one of
    // them text that is left out, and only the outline with an even count, six, is kept.
    const ValueList outline5{0.1, 0.2, 0.3, 0.4, 0.5};
    const ValueList outline7{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7};
    const ValueList outline6{0.1, 0.2, "x", 0.3, 0.4, 0.5, std::int64_t{1}};
    const ValueList stored{
        ValueMap{{"x", "0,25"}, {"y", 0.5}, {"type", " start "}, {"size", 3}, {"photoIndex", "2"}},
        ValueMap{{"x", 0.1}, {"y", "nope"}},
        "not a map",
        ValueMap{{"x", std::int64_t{1}}, {"y", 0.2}, {"photoIndex", 1.9}, {"outline", outline5}},
        ValueMap{{"x", 0.3}, {"y", 0.4}, {"outline", outline7}, {"type", ""}},
        ValueMap{{"x", 0.3}, {"y", 0.4}, {"outline", outline6}, {"photoIndex", "x"}},
    };
    const ValueList points = migratedRoutePoints(Value(stored));
    // Six entries give four points: one has a y that cannot be read and one is not a map.
    ASSERT_EQ(points.size(), 4U);
    // A decimal comma is accepted, so "0,25" is 0.25. The type is trimmed, a numeric size becomes
    // text and an index written as text becomes a number.
    EXPECT_EQ(points[0], Value(ValueMap{{"x", 0.25}, {"y", 0.5}, {"type", "start"}, {"size", "3"}, {"photoIndex", 2}}));
    // The index 1.9 is cut to 1, not rounded to 2. The outline of five numbers is dropped but its
    // point stays.
    EXPECT_EQ(points[1], Value(ValueMap{{"x", 1.0}, {"y", 0.2}, {"photoIndex", 1}}));
    EXPECT_EQ(points[2], Value(ValueMap{{"x", 0.3}, {"y", 0.4}}));
    EXPECT_EQ(points[3], Value(ValueMap{{"x", 0.3}, {"y", 0.4}, {"outline", ValueList{0.1, 0.2, 0.3, 0.4, 0.5, 1.0}}}));
    EXPECT_TRUE(migratedRoutePoints(Value("points")).empty());
}

TEST(MigratedRoute, theRoutesCarryTheCompetitionsMapOnlyWhereTheWallHasAnother)
{
    CompetitionEntity c;
    c.mapImageUrl = "https://comp-map";
    c.linkedWallId = "home";
    struct Case {
        const char* name;
        bool mapFromWall;
        QString wallId;
        std::optional<QString> wallMap;
        std::optional<QString> expected;
    };
    // A route needs its own map only when the wall would show a different one. No copy is made
    // when the wall has the same image, or when the competition took its map from this very wall,
    // "home", even if that wall's image has changed since. A map taken from another wall is still
    // carried.
    const std::vector<Case> cases{
        {"the wall has no map", false, "home", std::nullopt, "https://comp-map"},
        {"the same image", false, "other", "https://comp-map", std::nullopt},
        {"taken from this wall", true, "home", "https://wall-map", std::nullopt},
        {"taken from another wall", true, "other", "https://wall-map", "https://comp-map"},
        {"its own map on a wall with one", false, "home", "https://wall-map", "https://comp-map"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c.mapFromWall = k.mapFromWall;
        EXPECT_EQ(migratedRoutesMapImage(c, k.wallId, k.wallMap), k.expected);
    }
}

TEST(MigratedRoute, coAuthorsSkipTheCreatorRefusalsAndRepeatsUpToThree)
{
    const ValueMap boulder{{"coAuthorIds", ValueList{"A", "me", "B", "A", "C", "D", "E"}}, {"coAuthorNames", ValueList{"Ann", "Me", "Bob"}}};
    const auto coAuthors = migratedCoAuthorsOf(boulder, "me", {"B"});
    // "me" is the creator, "B" is refused and the second "A" is a repeat, so "C" and "D" fill the
    // three places and "E" is left out. "C" has no name because the names end after the third id.
    EXPECT_EQ(coAuthors, (std::vector<std::pair<QString, QString>>{{"A", "Ann"}, {"C", ""}, {"D", ""}}));
    EXPECT_TRUE(migratedCoAuthorsOf(ValueMap{{"coAuthorIds", ValueList{"me"}}}, "me", {}).empty());
}

TEST(MigratedRoute, aRouteIsNamedAndGradedFromItsBoulderWithFallbacks)
{
    AppStrings::update(l10n::Locale(u"en"), l10n::Locale(u"en"));
    MigratedRouteInput input;
    input.competitionId = "comp";
    input.wallId = "wall";
    // Nearly every field here is blank or of the wrong kind, so one document goes through most of
    // the fallbacks.
    input.boulder = ValueMap{{"grade", "  "}, {"description", "  "}, {"tags", ValueList{" crimp ", "", 3}},
                             {"photoUrls", "not a list"}, {"mapX", "0,5"}, {"mapY", true}, {"noMatching", "true"},
                             {"campus", true}, {"createdAt", "not a date"}};
    input.position = 3;
    input.routeDate = kCompNow;
    input.creatorUid = "me";
    input.creatorName = "  ";
    const ValueMap route = migratedRouteDocument(input);
    // The whole list of keys is compared in order, so an added, lost or moved field fails here.
    // Fields without a usable value, such as the description and mapY, still keep their key.
    EXPECT_EQ(route.keys(), (QStringList{"wallId", "name", "grade", "description", "points", "imageUrls", "mapX", "mapY",
                                         "customMapImageUrl", "tags", "noMatching", "allFeet", "campus", "routeDate",
                                         "creatorId", "creatorName", "createdAt", "sourceCompetitionId"}));
    EXPECT_EQ(route.value("name"), Value("Competition: Boulder 3"));
    // The boulder's grade is only spaces, so the route gets 6A.
    EXPECT_EQ(route.value("grade"), Value("6A"));
    EXPECT_EQ(route.value("description"), Value());
    EXPECT_EQ(route.value("imageUrls"), Value(ValueList{}));
    // Tags are trimmed, and the empty one and the number are dropped.
    EXPECT_EQ(route.value("tags"), Value(ValueList{"crimp"}));
    EXPECT_EQ(route.value("mapX"), Value(0.5));
    // A boolean does not count as a coordinate, while the text "0,5" above does. In the same way
    // the text "true" is not accepted for noMatching below.
    EXPECT_EQ(route.value("mapY"), Value());
    EXPECT_EQ(route.value("noMatching"), Value(false));
    EXPECT_EQ(route.value("campus"), Value(true));
    EXPECT_EQ(route.value("creatorName"), Value("Organizer"));
    // The boulder's own date cannot be read, so the route's date is used.
    EXPECT_EQ(route.value("createdAt"), Value(firestore::Timestamp::fromDateTime(kCompNow)));
    EXPECT_EQ(route.value("sourceCompetitionId"), Value("comp"));
    // The id is made from the competition and the boulder, so migrating the same boulder again
    // leads to the same route id.
    EXPECT_EQ(migratedRouteId("comp", "b1"), "comp_b1");
}

}  // namespace
}  // namespace vrex::testing
