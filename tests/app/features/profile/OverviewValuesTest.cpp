// The own profile's overview numbers without a screen: flash rates and averages rounded with halves
// away from zero, attempts of every record but those with unknown tries, the levels of the sends'
// grades, the climb scope, the dismissed projects, lists still loading, and the header's user.
#include "features/profile/domain/OverviewValues.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// The default wall "gym" counts as indoor, while the scope case passes "sk-area" to get an outdoor
// record. Without a grade the record has no level.
RouteStat overviewRecord(const QString& routeId, std::int64_t attempts, bool sent, std::optional<QString> grade = {},
                         const QString& wallId = QStringLiteral("gym"))
{
    RouteStat stat;
    stat.uid = QStringLiteral("me");
    stat.routeId = routeId;
    stat.wallId = wallId;
    stat.attempts = attempts;
    stat.sent = sent;
    stat.originalGrade = std::move(grade);
    return stat;
}

// The rows fill these members by position, so their order matters. The last members are left out
// by rows that expect no level, some activity and no projects.
struct OverviewCase {
    const char* name;
    std::vector<RouteStat> records;
    ClimbScope scope = ClimbScope::all;
    QSet<QString> dismissed;
    int sends;
    std::int64_t attempts;
    int flashes;
    std::int64_t flashRate;
    QString averageAttempts;
    std::optional<int> averageLevel;
    std::optional<int> hardestLevel;
    bool noActivity = false;
    QStringList inProgress;
};

// The inputs hold pointers to both lists, so the local sends and the case's records have to live
// until overviewValues has run.
OverviewValues overviewOf(const OverviewCase& c)
{
    std::vector<RouteStat> sends;
    // The sends are picked out of the records, so the two lists agree in each case, as they must
    // for the expected numbers to hold.
    for (const RouteStat& record : c.records) {
        if (record.sent) sends.push_back(record);
    }
    OverviewInputs inputs;
    inputs.sends = &sends;
    inputs.records = &c.records;
    inputs.scope = c.scope;
    inputs.dismissed = c.dismissed;
    return overviewValues(inputs);
}

TEST(OverviewValuesTest, theNumbersOfTheRecordsInTheScope)
{
    // Its 12 attempts must not show up: beside a send with 2 attempts the total is 2 and the
    // average 2 / 2 = "1.0".
    RouteStat unknownTries = overviewRecord("r9", 12, true);
    unknownTries.triesUnknown = true;
    // It has no original grade, so the level 3 expected in its case can come only from the
    // climber's own 6A.
    RouteStat userGraded = overviewRecord("r8", 1, true);
    userGraded.userGrade = QStringLiteral("6A");
    // A flash is a send with 0 attempts before it. The flash rate is the share of flashes among
    // the sends: 1 of 3 is 33.3, so 33; 2 of 3 is 66.7, so 67; 1 of 8 is 12.5, so 13.
    const OverviewCase cases[] = {
        {"1 of 3 flashes", {overviewRecord("a", 0, true), overviewRecord("b", 1, true), overviewRecord("c", 2, true)},
         ClimbScope::all, {}, 3, 3, 1, 33, "1.0"},
        {"2 of 3 flashes", {overviewRecord("a", 0, true), overviewRecord("b", 0, true), overviewRecord("c", 2, true)},
         ClimbScope::all, {}, 3, 2, 2, 67, "0.7"},
        {"1 of 8 rounds 12.5 up",
         {overviewRecord("a", 0, true), overviewRecord("b", 1, true), overviewRecord("c", 1, true), overviewRecord("d", 1, true),
          overviewRecord("e", 1, true), overviewRecord("f", 1, true), overviewRecord("g", 1, true), overviewRecord("h", 1, true)},
         ClimbScope::all, {}, 8, 7, 1, 13, "0.9"},
        {"a project's attempts count, per send",
         {overviewRecord("a", 3, true), overviewRecord("b", 0, true), overviewRecord("p", 5, false)}, ClimbScope::all, {}, 2, 8, 1,
         50, "4.0", std::nullopt, std::nullopt, false, {"p"}},
        {"unknown tries add no attempts and are no flash", {unknownTries, overviewRecord("a", 2, true)}, ClimbScope::all, {}, 2, 2,
         0, 0, "1.0"},
        {"levels 3 and 4 average 4", {overviewRecord("a", 1, true, "6A"), overviewRecord("b", 1, true, "6B")}, ClimbScope::all, {},
         2, 2, 0, 0, "1.0", 4, 4},
        {"\"?\" and unknown grades have no level, the climber's grade stands in",
         {overviewRecord("a", 1, true, " ? "), overviewRecord("b", 1, true, "nonsense"), userGraded}, ClimbScope::all, {}, 3, 3, 0,
         0, "1.0", 3, 3},
        {"outdoor scope over indoor records", {overviewRecord("a", 1, true), overviewRecord("p", 4, false)}, ClimbScope::outdoor,
         {}, 0, 0, 0, 0, "0", std::nullopt, std::nullopt, true},
        {"indoor scope leaves the outdoor records out",
         {overviewRecord("a", 1, true, "6A", "sk-area"), overviewRecord("b", 0, true)}, ClimbScope::indoor, {}, 1, 0, 1, 100,
         "0.0"},
        {"a dismissed project still counts its attempts",
         {overviewRecord("a", 1, true), overviewRecord("p", 6, false), overviewRecord("q", 2, false), overviewRecord("z", 0, false)},
         ClimbScope::all, {"p"}, 1, 9, 0, 0, "9.0", std::nullopt, std::nullopt, false, {"q"}},
        {"projects most attempts first",
         {overviewRecord("q", 2, false), overviewRecord("p", 6, false), overviewRecord("r", 3, false)}, ClimbScope::all, {}, 0, 11,
         0, 0, "0", std::nullopt, std::nullopt, false, {"p", "r", "q"}},
    };
    for (const OverviewCase& c : cases) {
        // The name is added to a failure's message, which otherwise would not tell which row
        // failed.
        SCOPED_TRACE(c.name);
        const OverviewValues values = overviewOf(c);
        EXPECT_EQ(values.stats.sends, c.sends);
        // Unsent records count too: 3 + 0 + 5 = 8 in the case with a project, and 1 + 6 + 2 + 0 =
        // 9 with the dismissed one included.
        EXPECT_EQ(values.stats.totalAttempts, c.attempts);
        EXPECT_EQ(values.stats.flashes, c.flashes);
        EXPECT_EQ(values.stats.flashRate, c.flashRate);
        // The attempts of all counted records are divided by the sends: 8 / 2 is "4.0" and 7 / 8 =
        // 0.875 is "0.9". One send without attempts gives "0.0", while no sends at all give a
        // plain "0".
        EXPECT_EQ(values.stats.avgAttempts, c.averageAttempts);
        // 6A is level 3 and 6B level 4, so their average 3.5 becomes 4. Sends without a level are
        // left out; if none has one, the result is empty and not 0.
        EXPECT_EQ(values.stats.avgLevel, c.averageLevel);
        EXPECT_EQ(values.stats.maxLevel, c.hardestLevel);
        // Activity is judged within the scope: the outdoor case has two records, both indoor, and
        // so counts as having none. Projects without a send are still activity.
        EXPECT_EQ(values.noActivity, c.noActivity);
        QStringList inProgress;
        for (const RouteStat& record : values.inProgress) inProgress << record.routeId;
        // The order is part of the check: 6, 3 and 2 attempts give p, r, q. In the dismissed case
        // p is left out by the user's choice and z because it has no attempts.
        EXPECT_EQ(inProgress, c.inProgress);
    }
}

TEST(OverviewValuesTest, listsStillLoadingCountAsEmptyWithoutTheNoActivityCard)
{
    // A null pointer stands for a list still loading, a pointer to this empty list for one that
    // has loaded and holds nothing.
    const std::vector<RouteStat> empty;
    const std::vector<RouteStat> records{overviewRecord("a", 2, true)};
    const struct {
        const std::vector<RouteStat>* sends;
        const std::vector<RouteStat>* records;
        // True is expected only when both lists are there and empty; while either is loading it is
        // too early to say that there is no activity.
        bool noActivity;
    } cases[] = {{nullptr, nullptr, false}, {&empty, nullptr, false}, {nullptr, &empty, false}, {&empty, &empty, true}};
    for (const auto& c : cases) {
        OverviewInputs inputs;
        inputs.sends = c.sends;
        inputs.records = c.records;
        const OverviewValues values = overviewValues(inputs);
        EXPECT_EQ(values.noActivity, c.noActivity);
        EXPECT_EQ(values.stats.sends, 0);
        EXPECT_EQ(values.stats.totalAttempts, 0);
        EXPECT_EQ(values.stats.flashRate, 0);
        EXPECT_EQ(values.stats.avgAttempts, QStringLiteral("0"));
    }
    // The records alone (sends still loading): attempts count, there is activity, no sends yet.
    OverviewInputs inputs;
    inputs.records = &records;
    const OverviewValues values = overviewValues(inputs);
    EXPECT_FALSE(values.noActivity);
    EXPECT_EQ(values.stats.totalAttempts, 2);
    // The one record is marked as sent, yet the count stays 0: sends are counted from the sends
    // list and not from the records.
    EXPECT_EQ(values.stats.sends, 0);
}

TEST(OverviewValuesTest, theHeaderPrefersTheFreshRecordAndTheTrainingCardReadsOnlyIt)
{
    AppUser given;
    given.uid = QStringLiteral("me");
    given.displayName = QStringLiteral("Given");
    given.email = QStringLiteral("me@example.org");
    given.completedTrainings = 4;
    // The copy starts equal to the given user and then differs in name, email and trainings, so
    // each result shows which of the two it came from.
    AppUser fresh = given;
    fresh.displayName = QStringLiteral("Fresh");
    fresh.email.clear();  // profiles hold no address: the signed-in one is used
    fresh.completedTrainings.reset();
    // The time is handed in, so the fallback user's creation time can be compared exactly.
    const QDateTime now(QDate(2026, 3, 14), QTime(12, 0), Qt::UTC);

    OverviewHeader header = overviewHeader(fresh, given, QStringLiteral("Climber"), now);
    EXPECT_EQ(header.user.displayName, QStringLiteral("Fresh"));
    EXPECT_EQ(header.email, QStringLiteral("me@example.org"));
    // Without a fresh record the given user is shown whole.
    header = overviewHeader(std::nullopt, given, QStringLiteral("Climber"), now);
    EXPECT_EQ(header.user.displayName, QStringLiteral("Given"));
    // With neither user the header still gets one: no uid, the fallback name and the time handed
    // in, but no email.
    header = overviewHeader(std::nullopt, std::nullopt, QStringLiteral("Climber"), now);
    EXPECT_EQ(header.user.uid, QString());
    EXPECT_EQ(header.user.displayName, QStringLiteral("Climber"));
    EXPECT_EQ(header.user.createdAt, now);
    EXPECT_EQ(header.email, std::nullopt);

    // The given user's 4 trainings do not count here, as the fresh record has none.
    EXPECT_FALSE(overviewShowsTraining(fresh));
    EXPECT_FALSE(overviewShowsTraining(std::nullopt));
    // Either number above zero is enough to show the card, and a missing number counts like zero.
    const struct {
        std::optional<std::int64_t> seconds;
        std::optional<std::int64_t> workouts;
        bool shown;
    } training[] = {{0, 1, true}, {1, std::nullopt, true}, {0, 0, false}, {std::nullopt, std::nullopt, false}};
    for (const auto& t : training) {
        fresh.trainingDurationSeconds = t.seconds;
        fresh.completedTrainings = t.workouts;
        EXPECT_EQ(overviewShowsTraining(fresh), t.shown);
    }
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. Hours do not roll over into days: 360000 /
    // 3600 = 100 hours, written with three digits.
    const struct {
        std::int64_t seconds;
        const char* text;
    } times[] = {{3725, "01:02:05"}, {360000, "100:00:00"}, {0, "00:00:00"}};
    for (const auto& t : times) EXPECT_EQ(profileTrainingTime(t.seconds), QString::fromLatin1(t.text));
}

}  // namespace
}  // namespace vrex::testing
