// Reading ascent records: every field's default and tolerant reading, the import's unknown tries,
// and the record's id.
#include "core/ascents/RouteStat.h"
#include "platform/zaruvev/ZaruvEvSite.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::Timestamp;
using firestore::Value;
using firestore::ValueMap;

// Checks what RouteStat::fromMap makes of a map with no fields and of one where each field has the
// wrong type. Neither throws: a field that can't be read falls back to the value a default-built
// RouteStat has.
TEST(RouteStatTest, anEmptyOrWronglyTypedDocumentReadsAsItsDefaults)
{
    const RouteStat empty = RouteStat::fromMap(ValueMap{});
    EXPECT_EQ(empty, RouteStat{});
    EXPECT_TRUE(empty.uid.isEmpty());
    EXPECT_EQ(empty.attempts, 0);
    EXPECT_FALSE(empty.sent);
    EXPECT_FALSE(empty.triesUnknown);

    // Each value is of a kind its field can't use: a map for the count, a word for the flag, a
    // bool and a list for the two times, and null for the rest. The text "yes" doesn't count as
    // true, and the optional fields must come out empty rather than holding a made-up time or
    // name.
    const ValueMap odd{{"attempts", ValueMap{{"n", 3}}}, {"sent", "yes"}, {"sentAt", true},
                       {"lastTryAt", Value::list({1})}, {"projectHidden", Value()}, {"userName", Value()}};
    const RouteStat read = RouteStat::fromMap(odd);
    EXPECT_EQ(read.attempts, 0);
    EXPECT_FALSE(read.sent);
    EXPECT_FALSE(read.sentAt.has_value());
    EXPECT_FALSE(read.lastTryAt.has_value());
    EXPECT_FALSE(read.projectHidden);
    EXPECT_FALSE(read.userName.has_value());
}

// Stores a usable value for each field it names, so a key that is misspelt or dropped in fromMap
// shows up as a default here.
TEST(RouteStatTest, aStoredRecordReadsEveryField)
{
    const QDateTime sentAt = QDateTime::fromMSecsSinceEpoch(1767225600000);
    const ValueMap fields{{"uid", "u1"},
                          {"routeId", "r1"},
                          {"wallId", "w1"},
                          {"attempts", 4},
                          {"sent", true},
                          {"userGrade", "6B"},
                          {"difficultyOpinion", "harder"},
                          {"routeName", "Hrana"},
                          {"originalGrade", "6A+"},
                          {"userName", "jana"},
                          {"userPhotoUrl", "https://example.com/j.jpg"},
                          {"sentAt", Timestamp::fromDateTime(sentAt)},
                          {"lastTryAt", Timestamp::fromDateTime(sentAt.addDays(-1))},
                          {"projectHidden", true}};
    const RouteStat stat = RouteStat::fromMap(fields);
    EXPECT_EQ(stat.uid, "u1");
    EXPECT_EQ(stat.routeId, "r1");
    EXPECT_EQ(stat.wallId, "w1");
    EXPECT_EQ(stat.attempts, 4);
    EXPECT_TRUE(stat.sent);
    EXPECT_EQ(stat.userGrade, "6B");
    EXPECT_EQ(stat.difficultyOpinion, "harder");
    EXPECT_EQ(stat.routeName, "Hrana");
    EXPECT_EQ(stat.originalGrade, "6A+");
    // The one value that differs from what was stored: names are capitalised while reading, so
    // "jana" comes out as "Jana".
    EXPECT_EQ(stat.userName, "Jana");
    EXPECT_EQ(stat.userPhotoUrl, "https://example.com/j.jpg");
    EXPECT_EQ(stat.sentAt, sentAt);
    EXPECT_EQ(stat.lastTryAt, sentAt.addDays(-1));
    EXPECT_TRUE(stat.projectHidden);
    EXPECT_FALSE(stat.triesUnknown);
    // Reading the same map twice gives equal records, which the inequality below needs in order to
    // mean anything: only the changed opinion can then cause it.
    EXPECT_EQ(RouteStat::fromMap(fields), stat);
    ValueMap other = fields;
    other.insert(QStringLiteral("difficultyOpinion"), "ok");
    EXPECT_NE(RouteStat::fromMap(other), stat) << "the opinion is part of the record's value";
}

TEST(RouteStatTest, numbersAndNamesAreReadTolerantly)
{
    struct Case {
        const char* name;
        Value attempts;
        std::int64_t expected;
    };
    // The negative fraction tells truncation from rounding down, since -2.7 must give -2 and not
    // -3. NaN needs its own case because converting it to an integer is undefined in C++, so the
    // reader has to settle on 0 without a plain cast.
    const std::vector<Case> attempts{
        {"a whole number", 7, 7},
        {"a fraction truncates toward zero", 3.9, 3},
        {"a negative fraction too", -2.7, -2},
        {"numeric text with blanks around it", " 7 ", 7},
        {"text that is no number", "seven", 0},
        {"not a number at all", std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : attempts) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RouteStat::fromMap(ValueMap{{"attempts", c.attempts}}).attempts, c.expected);
    }

    struct NameCase {
        const char* name;
        Value stored;
        std::optional<QString> expected;
    };
    // Blanks at the ends go, runs of blanks inside shrink to one, and the first letter of each
    // word is raised. The other letters keep their case, so "mcDonald" keeps its D, and an
    // apostrophe starts no new word. A name of blanks only is returned as stored, not trimmed to
    // nothing.
    const std::vector<NameCase> names{
        {"two lower-case words with extra blanks", "  jana   nováková ", QStringLiteral("Jana Nováková")},
        {"the rest of a word stays", "mcDonald o'neil", QStringLiteral("McDonald O'neil")},
        {"a blank name stays blank", "   ", QStringLiteral("   ")},
        {"null stays none", Value(), std::nullopt},
    };
    for (const NameCase& c : names) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RouteStat::fromMap(ValueMap{{"userName", c.stored}}).userName, c.expected);
    }
}

// A stored triesUnknown decides by itself. Only when that key is absent do the source and the
// count decide: the import's tag together with attempts above zero means unknown.
TEST(RouteStatTest, triesAreUnknownForImportedRecordsWithAttemptsUnlessTheRecordSaysOtherwise)
{
    const QString tag = zaruvev::importTag();
    struct Case {
        const char* name;
        ValueMap fields;
        bool unknown;
    };
    // An absent flag and a null flag differ: the first row has no flag and reads as unknown, while
    // the same record with a null flag reads as known. The text form is accepted in upper case
    // too.
    const std::vector<Case> cases{
        {"imported with attempts", {{"source", tag}, {"attempts", 5}}, true},
        {"imported as a flash", {{"source", tag}, {"attempts", 0}}, false},
        {"imported, the flag says the count is real", {{"source", tag}, {"attempts", 5}, {"triesUnknown", false}}, false},
        {"the flag alone", {{"attempts", 5}, {"triesUnknown", true}}, true},
        {"the flag as text", {{"triesUnknown", "TRUE"}}, true},
        {"a flag of null counts as false", {{"source", tag}, {"attempts", 5}, {"triesUnknown", Value()}}, false},
        {"another source", {{"source", "elsewhere"}, {"attempts", 5}}, false},
        {"no source", {{"attempts", 5}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RouteStat::fromMap(c.fields).triesUnknown, c.unknown);
    }
}

// AscentsTest::seedStat takes such an id apart at its first underscore, so a uid used there must
// not contain one, while a route id may.
TEST(RouteStatTest, theDocumentIdIsTheUserThenTheRoute)
{
    EXPECT_EQ(RouteStat::docId("u1", "r1"), "u1_r1");
    EXPECT_EQ(RouteStat::docId("u1", "sk-p9"), "u1_sk-p9");
}

TEST(RouteStatTest, sendsSortNewestFirstThenByName)
{
    // The variable names don't follow the expected order: a is named "b" and b is named "a", and
    // neither has a send time, so only the route name can order these two.
    RouteStat a;
    a.routeName = "b";
    RouteStat b;
    b.routeName = "a";
    RouteStat c;
    c.sentAt = QDateTime::fromMSecsSinceEpoch(1000);
    RouteStat d;
    d.sentAt = QDateTime::fromMSecsSinceEpoch(2000);
    const auto sorted = sortSendsNewestFirst({a, c, b, d});
    // d (2000 ms) comes before c (1000 ms), then the undated ones by name. Since a stands before b
    // in the input, a sort that ignored the name and merely kept ties in place would fail.
    EXPECT_EQ(sorted, (std::vector<RouteStat>{d, c, b, a}));
}

}  // namespace
}  // namespace vrex::testing
