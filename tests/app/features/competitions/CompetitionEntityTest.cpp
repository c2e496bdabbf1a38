/*
 * Exercises how a CompetitionEntity is read from a stored map, written back by toMap, and asked
 * for derived answers such as its planned end, ranking freeze, organisers and missing draft parts.
 * Reading tests send a small map through read and look at one or more fields, so each shows what a
 * wrong type, a null or an absent key turns into. The round-trip test ties fromMap and toMap
 * together, and a change to a default in one has to be matched in the other. The fixture fixes the
 * current time at 09:30 UTC, because an unreadable creation date falls back to the clock.
 */
#include "core/competitions/CompetitionEntity.h"

#include "platform/clock/Clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace vrex {
namespace {

using firestore::Timestamp;
using firestore::Value;
using firestore::ValueList;
using firestore::ValueMap;

// Puts every time on one fixed day in UTC, so results do not depend on the machine's time zone or
// date.
QDateTime utc(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 5, 16), QTime(hour, minute, second), Qt::UTC);
}

// The id is handed over beside the map because it is not one of the stored fields.
CompetitionEntity read(const ValueMap& data) { return CompetitionEntity::fromMap("c1", data); }

class CompetitionEntityTest : public ::testing::Test {
protected:
    // Has to stay above scopedClock: members are built in declaration order and destroyed in
    // reverse, so the clock exists for as long as the scope that refers to it.
    clock::ManualClock clock{utc(9, 30)};
    clock::ScopedClock scopedClock{clock};
};

TEST_F(CompetitionEntityTest, StatusReadsByExactNameElseScheduled)
{
    // Matching is case-sensitive and has no error path: "Running", the unknown "paused", a null
    // and the number 42 all end as scheduled.
    const std::vector<std::pair<Value, CompetitionStatus>> cases{
        {"running", CompetitionStatus::running},     {"finished", CompetitionStatus::finished},
        {"migrated", CompetitionStatus::migrated},   {"scheduled", CompetitionStatus::scheduled},
        {"Running", CompetitionStatus::scheduled},   {"paused", CompetitionStatus::scheduled},
        {Value(), CompetitionStatus::scheduled},     {42, CompetitionStatus::scheduled},
    };
    for (const auto& [stored, expected] : cases) {
        EXPECT_EQ(read({{"status", stored}}).status, expected) << typeName(stored).toStdString();
    }
    // An absent key is tested apart from the stored null above, since the two can take different
    // paths through the reader.
    EXPECT_EQ(read({}).status, CompetitionStatus::scheduled);
    // Parsing must undo naming for each status, otherwise a competition would change its state by
    // being saved and read again.
    for (const CompetitionStatus status : {CompetitionStatus::scheduled, CompetitionStatus::running,
                                           CompetitionStatus::finished, CompetitionStatus::migrated}) {
        EXPECT_EQ(parseCompetitionStatus(competitionStatusName(status)), status);
    }
}

TEST_F(CompetitionEntityTest, AnEmptyDocumentReadsTheDefaults)
{
    // Documents without a version count as version 1, while a fresh draft is written as version 2.
    // The three show flags default to on, and isHiddenFromWalls to off.
    const CompetitionEntity c = read({});
    EXPECT_EQ(c.id, "c1");
    EXPECT_EQ(c.name, "");
    EXPECT_EQ(c.scoringVersion, 1);
    EXPECT_TRUE(c.showLiveLeaderboard);
    EXPECT_TRUE(c.showPaperCard);
    EXPECT_TRUE(c.showResultsAtEnd);
    EXPECT_FALSE(c.isHiddenFromWalls);
    EXPECT_EQ(c.leaderboardFreezeMinutes, 0);
    // Exact equality works because the manual clock stands still during the test.
    EXPECT_EQ(c.createdAt, clock.now());
    EXPECT_FALSE(c.startedAt.has_value());
    EXPECT_FALSE(c.resultsResetAt.has_value());
    EXPECT_TRUE(c.coAuthorIds.isEmpty());
}

TEST_F(CompetitionEntityTest, FreezeMinutesAreClampedAndReadFromText)
{
    // The accepted range is 0 to 600, so 900 becomes 600 and -5 becomes 0. Numeric text is parsed,
    // 15.7 loses its fraction to give 15, and text that is no number gives 0.
    const std::vector<std::pair<Value, int>> cases{{900, 600}, {-5, 0}, {"15", 15}, {15.7, 15}, {"soon", 0}, {Value(), 0}};
    for (const auto& [stored, expected] : cases) {
        EXPECT_EQ(read({{"leaderboardFreezeMinutes", stored}}).leaderboardFreezeMinutes, expected);
    }
}

TEST_F(CompetitionEntityTest, FlagsReadTolerantlyOrOnlyAsBooleanTrue)
{
    struct Case {
        const char* key;
        Value stored;
        bool expected;
    };
    // Two ways of reading meet here. isHiddenFromWalls accepts 1 and "TRUE" but not "yes", while
    // showGrades, overtime and draft need a real boolean true. The show flags default to on, so 0
    // or "false" turns them off and a null leaves them on.
    const std::vector<Case> cases{
        {"isHiddenFromWalls", 1, true},        {"isHiddenFromWalls", "TRUE", true}, {"isHiddenFromWalls", 0, false},
        {"isHiddenFromWalls", "yes", false},   {"showGrades", "true", false},       {"showGrades", 1, false},
        {"showGrades", true, true},            {"overtime", "true", false},         {"overtime", true, true},
        {"draft", 1, false},                   {"useCategories", true, true},       {"showPaperCard", false, false},
        {"showPaperCard", "false", false},     {"showLiveLeaderboard", 0, false},   {"showResultsAtEnd", Value(), true},
    };
    for (const Case& test : cases) {
        const ValueMap stored{{test.key, test.stored}};
        // Maps the key to its member. The final return serves showResultsAtEnd, so a new key in
        // the table needs its own branch or it would silently test that flag instead.
        const bool value = [&] {
            const CompetitionEntity c = read(stored);
            const QString key = QString::fromLatin1(test.key);
            if (key == "isHiddenFromWalls") return c.isHiddenFromWalls;
            if (key == "showGrades") return c.showGrades;
            if (key == "overtime") return c.overtime;
            if (key == "draft") return c.draft;
            if (key == "useCategories") return c.useCategories;
            if (key == "showPaperCard") return c.showPaperCard;
            if (key == "showLiveLeaderboard") return c.showLiveLeaderboard;
            return c.showResultsAtEnd;
        }();
        EXPECT_EQ(value, test.expected) << test.key << " " << typeName(test.stored).toStdString();
    }
}

TEST_F(CompetitionEntityTest, DatesReadAsRequiredOrOptional)
{
    const QDateTime at = utc(10, 0);
    // Only createdAt is required, so bad text there gives the current time, whereas the same text
    // in startedAt gives no value. ISO text and a Timestamp are both accepted for optional dates,
    // but the bare number 1234 is not.
    const CompetitionEntity c = read({{"createdAt", "not a date"},
                                      {"startedAt", "not a date"},
                                      {"finishedAt", Timestamp::fromDateTime(at)},
                                      {"scheduledStartAt", "2026-05-16T10:00:00Z"},
                                      {"pausedAt", 1234},
                                      {"resultsResetAt", Timestamp::fromDateTime(at)}});
    EXPECT_EQ(c.createdAt, clock.now());
    EXPECT_FALSE(c.startedAt.has_value());
    EXPECT_EQ(c.finishedAt, at);
    EXPECT_EQ(c.scheduledStartAt, at);
    EXPECT_FALSE(c.pausedAt.has_value());
    EXPECT_EQ(c.resultsResetAt, at);
}

TEST_F(CompetitionEntityTest, TheStoredFormRoundTripsAndLeavesOutConditionalKeys)
{
    CompetitionEntity c = CompetitionEntity::freshDraft("org", "Jana Nová", utc(8, 0));
    ValueMap written = c.toMap();
    // A fresh draft carries no password digest and no freeze; the device-only and list keys never go.
    for (const char* absent : {"climberPasswordHash", "leaderboardFreezeMinutes", "overtime", "routesWallId", "draft",
                               "mapFromWall", "pausedAt", "passwordChangedAt", "showGrades", "useCategories",
                               "coverFromWall", "plannedBoulders", "coAuthorIds", "spectatorIds", "resultsResetAt"}) {
        EXPECT_FALSE(written.contains(absent)) << absent;
    }
    EXPECT_EQ(written.value("status"), Value("scheduled"));
    EXPECT_EQ(written.value("scoringVersion"), Value(2));
    EXPECT_EQ(written.value("isHiddenFromWalls"), Value(true));
    EXPECT_TRUE(written.value("photoUrl").isNull());
    // A null photoUrl is written as a key of its own, so presence is checked as well as nullness.
    EXPECT_TRUE(written.contains("photoUrl"));
    EXPECT_EQ(written.value("createdAt"), Value(Timestamp::fromDateTime(utc(8, 0))));
    // Holds although many keys were left out, so each omitted key that equality compares must read
    // back as the value the draft already had.
    EXPECT_EQ(CompetitionEntity::fromMap("", written), c);

    c.name = "Spring Cup";
    c.location = "Boulder Bar";
    c.photoUrl = "https://example.invalid/cover.jpg";
    c.linkedWallId = "w1";
    c.startedAt = utc(9, 0);
    c.durationMinutes = 120;
    c.status = CompetitionStatus::running;
    c.leaderboardFreezeMinutes = 10;
    c.showGrades = true;
    c.mapFromWall = true;
    c.useCategories = true;
    c.plannedBoulders = 12;
    c.resultsResetAt = utc(8, 30);
    // The same round trip with the conditional fields filled. The freeze of 10 minutes is now
    // written, where the draft's map had no such key.
    written = c.toMap();
    EXPECT_EQ(written.value("leaderboardFreezeMinutes"), Value(10));
    EXPECT_EQ(written.value("plannedBoulders"), Value(12));
    EXPECT_EQ(written.value("resultsResetAt"), Value(Timestamp::fromDateTime(utc(8, 30))));
    EXPECT_EQ(CompetitionEntity::fromMap("", written), c);

    // This map has no scoringVersion and therefore reads as version 1, the version for which toMap
    // still writes the digest. Raising the version to 2 is enough to keep the digest out, even
    // with the field still set.
    CompetitionEntity legacy = read({{"climberPasswordHash", "digest"}});
    EXPECT_EQ(legacy.toMap().value("climberPasswordHash"), Value("digest"));
    legacy.scoringVersion = 2;
    EXPECT_FALSE(legacy.toMap().contains("climberPasswordHash"));
}

TEST_F(CompetitionEntityTest, ListsAndNamesReadTolerantly)
{
    // Names are capitalised on reading. Nulls and empty strings are dropped from id lists, so
    // positions in the result may differ from the stored ones, and a value that is no list reads
    // as an empty one.
    const CompetitionEntity c = read({{"creatorName", "jana nová"},
                                      {"coAuthorIds", Value::list({"a", Value(), "", "b"})},
                                      {"spectatorNames", "not a list"},
                                      {"routesWallId", "old"}});
    EXPECT_EQ(c.creatorName, "Jana Nová");
    EXPECT_EQ(c.coAuthorIds, QStringList({"a", "b"}));
    EXPECT_TRUE(c.spectatorNames.isEmpty());
    // routesWallId is only a fallback: linkedWallId wins when both are stored.
    EXPECT_EQ(c.wallId(), "old");
    EXPECT_EQ(read({{"routesWallId", "old"}, {"linkedWallId", "new"}}).wallId(), "new");
}

TEST_F(CompetitionEntityTest, CopyWithChangesOnlyThePlannedBoulders)
{
    CompetitionEntity c = read({{"plannedBoulders", 8}, {"name", "Cup"}});
    EXPECT_EQ(c.copyWith(12).plannedBoulders, 12);
    // An empty argument means "keep the 8", so copyWith cannot be used to clear the number.
    EXPECT_EQ(c.copyWith(std::nullopt), c);
}

TEST_F(CompetitionEntityTest, PlannedEndNeedsAStartAndADuration)
{
    CompetitionEntity c;
    EXPECT_FALSE(c.plannedEndAt().has_value());
    c.durationMinutes = 90;
    EXPECT_FALSE(c.plannedEndAt().has_value());
    c.startedAt = utc(10, 0);
    // 10:00 plus 90 minutes gives 11:30. Either part alone gives no planned end.
    EXPECT_EQ(c.plannedEndAt(), utc(11, 30));
    c.durationMinutes.reset();
    EXPECT_FALSE(c.plannedEndAt().has_value());
}

TEST_F(CompetitionEntityTest, TheRankingFreezesAtItsBoundary)
{
    CompetitionEntity c;
    c.status = CompetitionStatus::running;
    c.startedAt = utc(10, 0);
    c.durationMinutes = 120;
    c.leaderboardFreezeMinutes = 10;
    // The planned end is 12:00 and the freeze 10 minutes, so the boundary is 11:50 and belongs to
    // the frozen time. The ranking stays frozen past the planned end, as at 13:00, while the
    // status is still running.
    EXPECT_FALSE(c.rankingFrozenAt(utc(11, 49, 59)));
    EXPECT_TRUE(c.rankingFrozenAt(utc(11, 50)));
    EXPECT_TRUE(c.rankingFrozenAt(utc(13, 0)));

    CompetitionEntity paused = c;
    // During a pause the planned end is not settled, since resuming moves the start. The ranking
    // therefore stays open even at 23:00.
    paused.pausedAt = utc(11, 45);
    EXPECT_FALSE(paused.rankingFrozenAt(utc(11, 50)));
    EXPECT_FALSE(paused.rankingFrozenAt(utc(23, 0)));

    // Each variant alters one condition of a competition that would be frozen at 11:55, which
    // shows that every one of them is needed.
    CompetitionEntity finished = c;
    finished.status = CompetitionStatus::finished;
    EXPECT_FALSE(finished.rankingFrozenAt(utc(11, 55)));
    CompetitionEntity noFreeze = c;
    noFreeze.leaderboardFreezeMinutes = 0;
    EXPECT_FALSE(noFreeze.rankingFrozenAt(utc(11, 55)));
    CompetitionEntity notStarted = c;
    notStarted.startedAt.reset();
    EXPECT_FALSE(notStarted.rankingFrozenAt(utc(11, 55)));
}

TEST_F(CompetitionEntityTest, OrganisersAreTheCreatorAndCoAuthorsNeverAnEmptyId)
{
    CompetitionEntity c;
    // Asked before creatorId is set: an empty user id must not count as a match for a competition
    // without a creator.
    EXPECT_FALSE(c.isOrganizer(QString()));
    EXPECT_FALSE(c.isOrganizer(std::nullopt));
    c.creatorId = "org";
    c.coAuthorIds = {"co"};
    EXPECT_TRUE(c.isOrganizer(QString("org")));
    EXPECT_TRUE(c.isOrganizer(QString("co")));
    EXPECT_FALSE(c.isOrganizer(QString("climber")));
}

TEST_F(CompetitionEntityTest, WhatADraftLacks)
{
    // Lacks nothing once it has a boulder and a password, so each case reports only what its own
    // change took away.
    CompetitionEntity complete;
    complete.name = "Cup";
    complete.location = "Gym";
    complete.photoUrl = "https://example.invalid/c.jpg";
    struct Case {
        std::function<void(CompetitionEntity&)> change;
        std::int64_t boulders;
        bool password;
        std::vector<CompMissing> expected;
    };
    const auto none = [](CompetitionEntity&) {};
    // A plan of 0 or -3 counts as no plan, and one boulder is then enough. With 12 planned, 11
    // boulders still leave the draft incomplete. Text of spaces counts as missing. The expected
    // vectors also fix the order: name, location, cover, password, boulders.
    const std::vector<Case> cases{
        {none, 1, true, {}},
        {none, 0, true, {CompMissing::boulders}},
        {[](CompetitionEntity& c) { c.plannedBoulders = 0; }, 1, true, {}},
        {[](CompetitionEntity& c) { c.plannedBoulders = -3; }, 1, true, {}},
        {[](CompetitionEntity& c) { c.plannedBoulders = 12; }, 11, true, {CompMissing::boulders}},
        {[](CompetitionEntity& c) { c.plannedBoulders = 12; }, 12, true, {}},
        {[](CompetitionEntity& c) { c.photoUrl = "   "; }, 1, true, {CompMissing::cover}},
        {[](CompetitionEntity& c) { c.photoUrl.reset(); }, 1, false, {CompMissing::cover, CompMissing::password}},
        {[](CompetitionEntity& c) {
             c.name = "  ";
             c.location = "";
         },
         0, false, {CompMissing::name, CompMissing::location, CompMissing::password, CompMissing::boulders}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        CompetitionEntity c = complete;
        cases[i].change(c);
        EXPECT_EQ(compMissing(c, cases[i].boulders, cases[i].password), cases[i].expected) << "case " << i;
    }
}

TEST_F(CompetitionEntityTest, APasswordIsSetFromThreeTrimmedCharacters)
{
    // Length is counted after trimming: "  ab  " has six characters but only two remain. Inner
    // spaces count, so " a c " reaches three.
    const std::vector<std::pair<QString, bool>> cases{{"", false}, {"ab", false}, {"  ab  ", false}, {"abc", true},
                                                      {" a c ", true}, {"secret", true}};
    for (const auto& [password, expected] : cases) EXPECT_EQ(compPasswordIsSet(password), expected) << password.toStdString();
}

}  // namespace
}  // namespace vrex
