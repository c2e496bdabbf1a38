// The wall information page's rules apart from its widgets: the statistics and the average grade,
// the opening hours by day, who sees the banner and the photo buttons, the author's name, the
// owner's windows and the time left in them, the deletion request's states and what a failed
// owner action tells.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/utils/StateError.h"
#include "core/utils/TimeAgo.h"
#include "features/walls/domain/WallOpeningHours.h"
#include "features/walls/domain/info/WallInfoRules.h"
#include "features/walls/domain/info/WallOwnerRules.h"
#include "features/walls/domain/info/WallStats.h"
#include "platform/firestore/FirestoreException.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace vrex {
namespace {

using firestore::Value;
using firestore::ValueMap;

// Wraps each grade in a one-field map keyed "grade", the shape the statistics functions take for a
// route. The list holds `Value` rather than strings, so a case decides for itself what kind of
// value is stored.
std::vector<ValueMap> gradedRoutes(std::initializer_list<Value> grades)
{
    std::vector<ValueMap> routes;
    for (const Value& grade : grades) routes.push_back(ValueMap{{QStringLiteral("grade"), grade}});
    return routes;
}

// Each case goes through both steps the page needs: `averageGradeIndex` turns the routes into a
// position in the grade list, or nothing, and `averageGradeLabel` turns that into text. On this
// list 6A stands at 3 and 6A+ at 4, so 6A with 6A+ gives 3.5 and must come out as 6A+, not 6A.
TEST(WallInfoStatsTest, AverageGradeFollowsTheSortKeysAndRoundsHalvesAway)
{
    struct Case {
        // Streamed into the failure message, since a failing row of the table would otherwise be
        // hard to tell from the others.
        const char* name;
        std::vector<ValueMap> routes;
        QString expected;
    };
    const std::vector<Case> cases{
        {"no routes", {}, "-"},
        {"nothing gradable", gradedRoutes({Value(QStringLiteral("?")), Value(QStringLiteral("P")), Value(QStringLiteral("PROJECT")),
                                           Value(QStringLiteral("")), Value(QStringLiteral("  "))}),
         "-"},
        {"missing grade", {ValueMap{{QStringLiteral("name"), QStringLiteral("x")}}}, "-"},
        {"6A alone", gradedRoutes({Value(QStringLiteral("6A"))}), "6A"},
        {"6A and 6B average to index 4", gradedRoutes({Value(QStringLiteral("6A")), Value(QStringLiteral("6B"))}), "6A+"},
        {"6A and 6A+ give 3.5, which rounds to 4", gradedRoutes({Value(QStringLiteral("6A")), Value(QStringLiteral("6A+"))}), "6A+"},
        {"unknown grades never count", gradedRoutes({Value(QStringLiteral("6A")), Value(QStringLiteral("?")), Value(QStringLiteral("P"))}),
         "6A"},
        {"the top of the list", gradedRoutes({Value(QStringLiteral("9C")), Value(QStringLiteral("9C"))}), "9C"},
        {"lower-case Font grades", gradedRoutes({Value(QStringLiteral("7a")), Value(QStringLiteral("7a"))}), "7A"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(averageGradeLabel(averageGradeIndex(test.routes), GradeScale::font), test.expected) << test.name;
    }
    // The index is checked without the label too: 6A at 3 and 6B at 5 average to exactly 4, so no
    // rounding is involved.
    EXPECT_EQ(averageGradeIndex(gradedRoutes({Value(QStringLiteral("6A")), Value(QStringLiteral("6B"))})), 4);
    // Index 0 is a real grade, the lowest one used here. It has to stay distinct from "no
    // average", so code that tests the index for truth instead of for presence would break this.
    EXPECT_EQ(averageGradeIndex(gradedRoutes({Value(QStringLiteral("4+"))})), 0);
    // The label is in the user's scale.
    EXPECT_EQ(averageGradeLabel(averageGradeIndex(gradedRoutes({Value(QStringLiteral("6A"))})), GradeScale::v),
              QStringLiteral("V3"));
    // Without an index the label is a dash in the V scale as well, matching the Font cases above.
    EXPECT_EQ(averageGradeLabel(std::nullopt, GradeScale::v), QStringLiteral("-"));
}

// Seven records cover the shapes that "sent" and "attempts" may be stored in. A malformed field
// must count as not sent or as zero attempts, and must not drop the record's other field or stop
// the sum.
TEST(WallInfoStatsTest, ClimbsFlashesAndAttemptsAreReadTolerantly)
{
    const std::vector<ValueMap> ascents{
        {{"sent", true}, {"attempts", 3}},
        // A sent record without attempts is a flash.
        {{"sent", true}},
        {{"sent", true}, {"attempts", 0}},
        // Unsent: attempts count, the record is neither a climb nor a flash.
        {{"sent", false}, {"attempts", 4}},
        {{"attempts", QStringLiteral(" 2 ")}},
        // Only the boolean true is a send; decimals are truncated.
        {{"sent", QStringLiteral("true")}, {"attempts", 1.9}},
        {{"sent", 1}, {"attempts", QStringLiteral("lots")}},
    };
    const std::vector<ValueMap> routes = gradedRoutes({Value(QStringLiteral("6A")), Value(QStringLiteral("6B"))});
    const WallStatsFigures figures = wallStatsFigures(routes, ascents);
    // Both routes count, whether or not an ascent points at them; the ascents here name no route
    // at all.
    EXPECT_EQ(figures.routes, 2);
    // The first three records carry the boolean true. The text "true" and the number 1 in the last
    // two do not make a climb.
    EXPECT_EQ(figures.climbs, 3);
    // The send with no attempts and the send with 0 are the flashes; the send with 3 attempts is a
    // climb only.
    EXPECT_EQ(figures.flashes, 2);
    // One term per record, in the order of the list. The text " 2 " is trimmed and read as 2, 1.9
    // becomes 1, and "lots" adds 0, which makes 10.
    EXPECT_EQ(figures.attempts, 3 + 0 + 0 + 4 + 2 + 1 + 0);
    EXPECT_EQ(figures.averageGradeIndex, 4);
    // Empty input must equal a default-constructed result, so a default value can stand for a wall
    // with no data.
    EXPECT_EQ(wallStatsFigures({}, {}), WallStatsFigures{});
}

// A day can be stored under more than one spelling, with or without diacritics. The lookup asks
// the names in their listed order and takes the first whose text is not blank, returning nothing
// when none has any.
TEST(WallInfoOpeningHoursTest, DaysTakeTheirFirstNonBlankStoredName)
{
    const std::vector<OpeningDay>& days = openingDays();
    // An assertion that ends the test, because the lines below index into the list up to day 6.
    ASSERT_EQ(days.size(), 7u);
    // Index 3 is Thursday in a week that starts on Monday. The spelling with diacritics comes
    // first and so has precedence.
    EXPECT_EQ(days[3].storedNames, (QStringList{QStringLiteral("Štvrtok"), QStringLiteral("Stvrtok")}));
    EXPECT_EQ(openingHoursDayKeys().first(), QStringLiteral("Pondelok"));
    // The keys use the spelling with diacritics, while the map below holds Sunday under the plain
    // one.
    EXPECT_EQ(openingHoursDayKeys().last(), QStringLiteral("Nedeľa"));

    // Thursday and Sunday are stored only under their plain spelling, Monday holds nothing but
    // spaces, and the other days are absent, so each kind of lookup result appears once the days
    // are asked.
    QMap<QString, QString> hours{{QStringLiteral("Stvrtok"), QStringLiteral(" 9-21 ")},
                                 {QStringLiteral("Pondelok"), QStringLiteral("   ")},
                                 {QStringLiteral("Nedela"), QStringLiteral("10-18")}};
    EXPECT_EQ(openingHoursValueForDay(hours, days[3]), QStringLiteral(" 9-21 "));  // as stored
    EXPECT_EQ(openingHoursValueForDay(hours, days[0]), std::nullopt);             // blank
    EXPECT_EQ(openingHoursValueForDay(hours, days[6]), QStringLiteral("10-18"));
    EXPECT_EQ(openingHoursValueForDay(hours, days[1]), std::nullopt);
    // The first name wins once it holds text; blank, the next one is asked.
    hours.insert(QStringLiteral("Štvrtok"), QStringLiteral("8-20"));
    EXPECT_EQ(openingHoursValueForDay(hours, days[3]), QStringLiteral("8-20"));
    // Blanking the preferred key must not hide the value still held under the second one.
    hours.insert(QStringLiteral("Štvrtok"), QStringLiteral(""));
    EXPECT_EQ(openingHoursValueForDay(hours, days[3]), QStringLiteral(" 9-21 "));
}

// A wall with a creator and a fixed creation time but no coordinates, address or hours; tests add
// what they need. The id decides more than identity: passing one such as "o-area01" is enough to
// make the rules below treat the wall as an outdoor area.
WallEntity infoWall(const QString& id = QStringLiteral("w1"))
{
    WallEntity wall;
    wall.id = id;
    wall.name = QStringLiteral("Boulder Bar");
    wall.creatorId = QStringLiteral("creator");
    wall.creatorName = QStringLiteral("jana novák");
    // A fixed UTC time keeps the window calculations independent of the machine's clock and time
    // zone.
    wall.createdAt = QDateTime(QDate(2026, 1, 1), QTime(12, 0), Qt::UTC);
    return wall;
}

TEST(WallInfoRulesTest, TheBannerShowsOnlyToTheCreatorOrInAdministratorModeForAWallWithoutAPlace)
{
    WallEntity wall = infoWall();
    // Only the latitude is set, so the cases also show that half a position still counts as a
    // missing place.
    wall.lat = 48.1;
    struct Case {
        const char* name;
        WallInfoViewer viewer;
        bool expected;
    };
    const std::vector<Case> cases{
        {"creator", {.uid = QStringLiteral("creator")}, true},
        {"administrator mode", {.uid = QStringLiteral("other"), .adminModeEffective = true}, true},
        {"administrator access without the mode", {.uid = QStringLiteral("other"), .adminAccessAllowed = true}, false},
        {"another climber", {.uid = QStringLiteral("other")}, false},
        {"signed out", {}, false},
    };
    // The wall stays the same in this loop; only the viewer differs. Access to administrator
    // rights is not enough here, the mode must be in effect.
    for (const Case& test : cases) EXPECT_EQ(showsMissingLocationBanner(wall, test.viewer), test.expected) << test.name;

    // With both coordinates present the banner goes away even for the creator.
    wall.lng = 17.1;
    EXPECT_FALSE(showsMissingLocationBanner(wall, {.uid = QStringLiteral("creator")}));
    wall.lat.reset();
    wall.lng.reset();
    // A wall that belongs to a competition gets no banner, though its place is missing and the
    // viewer is both creator and in administrator mode.
    wall.competitionId = QStringLiteral("c1");
    EXPECT_FALSE(showsMissingLocationBanner(wall, {.uid = QStringLiteral("creator"), .adminModeEffective = true}));
}

// The first flag needs only a signed-in viewer; the second needs the creator or administrator
// access. Unlike the banner, access suffices here without the mode being on.
TEST(WallInfoRulesTest, PhotoButtonsAreForIndoorWallsOnly)
{
    const WallEntity wall = infoWall();
    EXPECT_EQ(wallInfoPhotoButtons(wall, {}), (WallInfoPhotoButtons{false, false}));
    EXPECT_EQ(wallInfoPhotoButtons(wall, {.uid = QStringLiteral("other")}), (WallInfoPhotoButtons{true, false}));
    EXPECT_EQ(wallInfoPhotoButtons(wall, {.uid = QStringLiteral("creator")}), (WallInfoPhotoButtons{true, true}));
    EXPECT_EQ(wallInfoPhotoButtons(wall, {.uid = QStringLiteral("other"), .adminAccessAllowed = true}),
              (WallInfoPhotoButtons{true, true}));
    const WallEntity area = infoWall(QStringLiteral("o-area01"));
    // The viewer has both rights that would turn the buttons on, so the result depends on the area
    // alone.
    EXPECT_EQ(wallInfoPhotoButtons(area, {.uid = QStringLiteral("creator"), .adminAccessAllowed = true}), WallInfoPhotoButtons{});
    // The report path follows the same distinction: an area's id leads to its own collection, not
    // to "walls".
    EXPECT_EQ(wallReportPath(area), QStringLiteral("outdoorAreas/o-area01"));
    EXPECT_EQ(wallReportPath(wall), QStringLiteral("walls/w1"));
}

TEST(WallInfoRulesTest, AddressAndAuthorName)
{
    WallEntity wall = infoWall();
    wall.location = QStringLiteral("  Bratislava ");
    wall.country = QStringLiteral(" Slovensko ");
    EXPECT_EQ(wallAddressLine(wall), QStringLiteral("Bratislava, Slovensko"));
    // A part with only spaces is left out together with its comma, so the line never starts with a
    // separator.
    wall.location = QStringLiteral("  ");
    EXPECT_EQ(wallAddressLine(wall), QStringLiteral("Slovensko"));
    wall.country = QString();
    EXPECT_EQ(wallAddressLine(wall), QString());

    // Without a user record the name stored on the wall is used, with its words capitalised.
    EXPECT_EQ(wallAuthorName(wall, std::nullopt), QStringLiteral("Jana Novák"));
    AppUser record;
    record.displayName = QStringLiteral("  jana horská ");
    EXPECT_EQ(wallAuthorName(wall, record), QStringLiteral("Jana Horská"));
    // A blank name in the record falls back to the wall's stored name rather than showing nothing.
    record.displayName = QStringLiteral("   ");
    EXPECT_EQ(wallAuthorName(wall, record), QStringLiteral("Jana Novák"));
    // With a blank creator id the record cannot be tied to the wall, so it is ignored even though
    // it holds a usable name.
    wall.creatorId = QStringLiteral(" ");
    record.displayName = QStringLiteral("Someone");
    EXPECT_EQ(wallAuthorName(wall, record), QStringLiteral("Jana Novák"));
}

// Holds the English texts that the time and error checks compare with, so the expected strings do
// not depend on the system language.
class WallOwnerRulesTest : public ::testing::Test {
protected:
    std::shared_ptr<const l10n::AppLocalizations> english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    QString timeLeft(std::chrono::milliseconds left) const
    {
        return formatTimeLeft(TimeTextsOf<l10n::AppLocalizations>(*english), left);
    }
};

// The creator may delete a published wall for 72 hours after its creation. After 10 h there are 62
// h left, shown as "2 d 14 h"; one second later the rest is cut down to 13 h. The last minute
// shows "1 min" instead of zero, and at exactly 72 h the window is closed.
TEST_F(WallOwnerRulesTest, ThePublishedWallsWindowAndItsTimeLeft)
{
    const WallEntity wall = infoWall();
    const QDateTime created = wall.createdAt;
    const std::optional<QString> creator = QStringLiteral("creator");

    struct Case {
        std::chrono::milliseconds since;
        std::optional<QString> shown;  // none: outside the window
    };
    const std::vector<Case> cases{
        {10h, "2 d 14 h"},
        {10h + 1s, "2 d 13 h"},
        {70h + 30min, "1 h 30 min"},
        {70h + 30min + 30s, "1 h 29 min"},
        {72h - 30s, "1 min"},
        {72h - 1ms, "1 min"},
        {72h, std::nullopt},
        {100h, std::nullopt},
    };
    for (const Case& test : cases) {
        // The current time is passed in, so the limits can be tested to the millisecond without
        // waiting.
        const WallOwnerView view = wallOwnerView(wall, creator, created.addMSecs(test.since.count()));
        // The section stays visible after the window has closed; only the right to delete and the
        // time left disappear.
        EXPECT_TRUE(view.visible);
        EXPECT_FALSE(view.showsPublish);
        EXPECT_EQ(view.mayDelete, test.shown.has_value()) << test.since.count();
        if (test.shown) {
            // Must hold before the next line dereferences the value.
            ASSERT_TRUE(view.timeLeft.has_value());
            EXPECT_EQ(timeLeft(*view.timeLeft), *test.shown) << test.since.count();
        } else {
            EXPECT_FALSE(view.timeLeft.has_value());
        }
    }
}

TEST_F(WallOwnerRulesTest, AHiddenWallMayBeDeletedAtAnyAgeAndNobodyButTheCreatorSeesTheSection)
{
    WallEntity wall = infoWall();
    wall.hidden = true;
    // 400 days is far beyond the 72 hours of a published wall, so the permission can only come
    // from the wall being hidden.
    const WallOwnerView old = wallOwnerView(wall, QStringLiteral("creator"), wall.createdAt.addDays(400));
    // The time left is not set in the expected view, because deleting a hidden wall has no
    // deadline to count down to.
    EXPECT_EQ(old, (WallOwnerView{.visible = true, .showsPublish = true, .mayDelete = true}));
    EXPECT_FALSE(wallOwnerView(wall, QStringLiteral("admin"), wall.createdAt).visible);
    EXPECT_FALSE(wallOwnerView(wall, std::nullopt, wall.createdAt).visible);
    // An empty creator id must not match an empty user id, or a wall without a creator would show
    // its owner section to a viewer without an id.
    wall.creatorId.clear();
    EXPECT_FALSE(wallOwnerView(wall, QString(), wall.createdAt).visible);
}

// The card's state and the offer to ask again are separate rules. An unknown status shows as
// rejected, yet only the exact "rejected" reopens the offer.
TEST_F(WallOwnerRulesTest, TheRequestCardByStatus)
{
    EXPECT_EQ(deletionRequestState(std::nullopt), DeletionRequestState::none);
    EXPECT_TRUE(offersDeletionRequest(std::nullopt));
    // An empty document has no status, and it reads as pending, so a request that exists is not
    // offered a second time.
    const DeletionRequest pending = DeletionRequest::fromMap(QStringLiteral("w1"), {});
    EXPECT_EQ(deletionRequestState(pending), DeletionRequestState::pending);
    EXPECT_FALSE(offersDeletionRequest(pending));
    const DeletionRequest rejected{QStringLiteral("w1"), QStringLiteral("rejected")};
    EXPECT_EQ(deletionRequestState(rejected), DeletionRequestState::rejected);
    EXPECT_TRUE(offersDeletionRequest(rejected));
    const DeletionRequest other{QStringLiteral("w1"), QStringLiteral("approved")};
    EXPECT_EQ(deletionRequestState(other), DeletionRequestState::rejected);
    EXPECT_FALSE(offersDeletionRequest(other));
}

TEST_F(WallOwnerRulesTest, FailedActionsAreExplained)
{
    const l10n::AppLocalizations& l = *english;
    // Taking the error by value as `auto` keeps its concrete type in the exception pointer; a
    // base-class parameter would slice it, and the type is what selects the text.
    const auto explain = [&l](auto error) { return wallOwnerErrorText(l, std::make_exception_ptr(error)); };
    // The error's code picks the text, not its type alone: the same `StateError` with another code
    // falls through to the generic message below.
    EXPECT_EQ(explain(StateError(QStringLiteral("wall.delete.window"))), l.woCannotDelete());
    EXPECT_EQ(explain(firestore::FirestoreException(firestore::ErrorCode::PermissionDenied, QStringLiteral("no"))),
              l.woServerRefused());
    // Anything else: the user's error text of it.
    EXPECT_EQ(explain(StateError(QStringLiteral("wall.hide.foreignRoutes"))), l.errorGeneric());
    EXPECT_EQ(explain(firestore::FirestoreException(firestore::ErrorCode::Unavailable, QStringLiteral("down"))), l.errorOffline());
    EXPECT_EQ(explain(std::runtime_error("boom")), l.errorGeneric());
}

}  // namespace
}  // namespace vrex
