/*
 * Pins down how loosely typed Firestore values are read as text, numbers, booleans, dates, lists
 * and names, and how names are capitalised. Most tests walk a table of inputs with the result
 * expected for each, and the failure message describes the input. The readers come in two manners:
 * those ending in OrNull give nothing for unusable input, the others give a fallback. The tests
 * share just a few constant values and can run in any order.
 */
#include "core/utils/AuthorNames.h"
#include "core/utils/FsParse.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cmath>
#include <limits>

using vrex::FsParse;
using vrex::firestore::DocumentPathValue;
using vrex::firestore::Timestamp;
using vrex::firestore::Value;
using vrex::firestore::ValueList;
using vrex::firestore::ValueMap;

namespace {
// NaN is not equal to itself, so it serves as an input here, while a NaN result has to be checked
// with isnan.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const Value kList = ValueList{Value(1)};
const Value kMap = ValueMap{{QStringLiteral("a"), Value(1)}};
}  // namespace

TEST(FsParse, textualFormOfNonTextValues)
{
    struct Case {
        Value value;
        QString text;
    };
    // A double keeps a mark that tells it from an integer: 42.0 becomes "42.0", not "42". 1e20 is
    // still written out in full, while 1e21 gets an exponent. Text passes through with its spaces.
    const Case cases[] = {
        {42, "42"},
        {-7, "-7"},
        {42.0, "42.0"},
        {1.5, "1.5"},
        {0.1, "0.1"},
        {-0.0, "-0.0"},
        {1e21, "1e+21"},
        {1e20, "100000000000000000000.0"},
        {1.5e-7, "1.5e-7"},
        {kNaN, "NaN"},
        {-kInf, "-Infinity"},
        {true, "true"},
        {false, "false"},
        {"  a ", "  a "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FsParse::string(c.value), c.text) << vrex::firestore::describe(c.value).toStdString();
        EXPECT_EQ(FsParse::stringOrNull(c.value), c.text);
    }
    // Null is the case where the two readers part: nothing from one, the fallback or an empty text
    // from the other.
    EXPECT_EQ(FsParse::stringOrNull(Value()), std::nullopt);
    EXPECT_EQ(FsParse::string(Value(), "x"), "x");
    EXPECT_EQ(FsParse::string(Value()), "");
    EXPECT_EQ(FsParse::string(DocumentPathValue{"walls/w1"}), "walls/w1");
}

TEST(FsParse, nonEmptyTrimsAndDropsBlank)
{
    EXPECT_EQ(FsParse::nonEmpty("   "), std::nullopt);
    EXPECT_EQ(FsParse::nonEmpty(" a "), "a");
    EXPECT_EQ(FsParse::nonEmpty(Value()), std::nullopt);
    EXPECT_EQ(FsParse::nonEmpty(12), "12");
}

TEST(FsParse, integerReadsNumbersAndTexts)
{
    struct Case {
        Value value;
        std::optional<std::int64_t> expected;
    };
    // Doubles are cut towards zero, so -4.99 gives -4, and 1e30 is held at the largest integer.
    // Text is stricter: a fraction or a number out of range gives nothing. 0x8000000000000000 is
    // 2^63, one more than the maximum. Hex takes a sign, as in -0x1F = -(16 + 15) = -31, but no
    // capital X.
    const Case cases[] = {
        {"  42 ", 42},
        {"4.2", std::nullopt},
        {4.99, 4},
        {-4.99, -4},
        {2.9, 2},
        {-2.9, -2},
        {3.0, 3},
        {"+17", 17},
        {"-0x1F", -31},
        {"0x1f", 31},
        {"0X1F", std::nullopt},
        {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
        {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
        {"9223372036854775808", std::nullopt},
        {"0x8000000000000000", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12abc", std::nullopt},
        {1e30, std::numeric_limits<std::int64_t>::max()},
        {kNaN, std::nullopt},
        {kInf, std::nullopt},
        {true, std::nullopt},
        {Value(), std::nullopt},
        {kList, std::nullopt},
        {kMap, std::nullopt},
        {Timestamp{5, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vrex::firestore::describe(c.value).toStdString());
        EXPECT_EQ(FsParse::intOrNull(c.value), c.expected);
        // No row expects 7, so a 7 here can only be the fallback.
        EXPECT_EQ(FsParse::integer(c.value, 7), c.expected.value_or(7));
    }
    EXPECT_EQ(FsParse::integer(kNaN, 7), 7);
    EXPECT_EQ(FsParse::integer(true), 0);
}

TEST(FsParse, doubleOrNullReadsNumbersAndDecimalCommas)
{
    struct Case {
        Value value;
        std::optional<double> expected;
    };
    // A comma counts as the decimal sign, but not together with a point. Infinity is refused as a
    // number yet accepted as text, and "1e999" overflows to it.
    const Case cases[] = {
        {"3,5", 3.5},        {" 3.5 ", 3.5},       {"1,234.5", std::nullopt}, {7, 7.0},
        {kInf, std::nullopt}, {kNaN, std::nullopt}, {"-1e3", -1000.0},         {".5", 0.5},
        {"5.", 5.0},         {"+2", 2.0},          {"1e999", kInf},           {"-Infinity", -kInf},
        {"abc", std::nullopt}, {"", std::nullopt}, {Value(), std::nullopt},   {true, std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vrex::firestore::describe(c.value).toStdString());
        EXPECT_EQ(FsParse::doubleOrNull(c.value), c.expected);
    }
    const auto nan = FsParse::doubleOrNull("NaN");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
}

TEST(FsParse, booleanReadsBooleansNumbersAndTrueText)
{
    struct Case {
        Value value;
        bool fallback;
        bool expected;
    };
    // Text is true only if it spells "true" in whatever case, without spaces around it; other text
    // is false even when the fallback is true. Numbers are true unless zero, NaN included. The
    // fallback serves null and lists.
    const Case cases[] = {
        {"True", false, true}, {"TRUE", false, true}, {" true", false, false}, {"yes", true, false},
        {2, false, true},      {0, true, false},      {0.0, true, false},      {kNaN, false, true},
        {Value(), true, true}, {Value(), false, false}, {kList, true, true},   {true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(vrex::firestore::describe(c.value).toStdString());
        EXPECT_EQ(FsParse::boolean(c.value, c.fallback), c.expected);
    }
}

TEST(FsParse, dateOrNullReadsTimestampsTextsAndMilliseconds)
{
    const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());

    const auto zero = FsParse::dateOrNull(0);
    ASSERT_TRUE(zero);
    EXPECT_EQ(*zero, epoch);
    // QDateTime compares moments, so equality says nothing about the time zone; that the result is
    // in local time needs its own check.
    EXPECT_EQ(zero->timeSpec(), Qt::LocalTime);

    const auto stamp = FsParse::dateOrNull(Timestamp{1'700'000'000, 123'456'789});
    ASSERT_TRUE(stamp);
    // The 123,456,789 nanoseconds are cut to 123 whole milliseconds.
    EXPECT_EQ(stamp->toMSecsSinceEpoch(), 1'700'000'000'123);
    EXPECT_EQ(stamp->timeSpec(), Qt::LocalTime);

    const QDateTime utc(QDate(2024, 5, 1), QTime(8, 0), QTimeZone::utc());
    EXPECT_EQ(FsParse::dateOrNull(utc)->timeSpec(), utc.timeSpec());

    const auto day = FsParse::dateOrNull("2024-05-01");
    ASSERT_TRUE(day);
    EXPECT_EQ(*day, QDateTime(QDate(2024, 5, 1), QTime(0, 0), Qt::LocalTime));

    struct Case {
        const char* text;
        QDateTime utc;
    };
    // An offset is taken off to get UTC: 13:27+02:00 is 11:27, and 13:27-01:30 is 14:57. Digits
    // after the milliseconds are dropped, so .123456 becomes 123 ms.
    const Case utcCases[] = {
        {"2024-05-01T13:27:00Z", QDateTime(QDate(2024, 5, 1), QTime(13, 27), QTimeZone::utc())},
        {"2024-05-01 13:27:00.123456z", QDateTime(QDate(2024, 5, 1), QTime(13, 27, 0, 123), QTimeZone::utc())},
        {"2024-05-01T13:27:00+02:00", QDateTime(QDate(2024, 5, 1), QTime(11, 27), QTimeZone::utc())},
        {"2024-05-01T13:27-0130", QDateTime(QDate(2024, 5, 1), QTime(14, 57), QTimeZone::utc())},
        {"20240501T1327Z", QDateTime(QDate(2024, 5, 1), QTime(13, 27), QTimeZone::utc())},
    };
    for (const Case& c : utcCases) {
        const auto parsed = FsParse::dateOrNull(c.text);
        ASSERT_TRUE(parsed) << c.text;
        EXPECT_EQ(*parsed, c.utc) << c.text;
        EXPECT_EQ(parsed->timeSpec(), Qt::UTC) << c.text;
    }
    // Without a zone the text is read as local time, as the plain day above is read as local
    // midnight.
    const auto local = FsParse::dateOrNull("2024-05-01T13:27:05");
    ASSERT_TRUE(local);
    EXPECT_EQ(local->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(local->time(), QTime(13, 27, 5));

    // Days and hours that do not exist are refused, not rolled over. A trailing newline spoils a
    // good date, and the double 1.0 is not taken as milliseconds although the integer 0 is. The
    // last value lies some 285,000 years after the epoch.
    for (const Value& none : {Value("yesterday"), Value("2024-02-30"), Value("2024-05-01T25:00"), Value("2024-05-01\n"), Value(1.0),
                              Value(), Value(true), kList, Value(std::int64_t{9'000'000'000'000'000})}) {
        EXPECT_EQ(FsParse::dateOrNull(none), std::nullopt) << vrex::firestore::describe(none).toStdString();
    }
}

TEST(FsParse, listsAndMaps)
{
    const Value mixed = ValueList{"a", Value(), "", " ", 3};
    // Null and empty entries are dropped, a single space is kept, and the number becomes text.
    EXPECT_EQ(FsParse::stringList(mixed), (QStringList{"a", " ", "3"}));
    EXPECT_TRUE(FsParse::stringList("a").isEmpty());
    EXPECT_TRUE(FsParse::stringList(kMap).isEmpty());

    const Value maps = ValueList{kMap, "text", Value()};
    const auto list = FsParse::mapList(maps);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], *kMap.toMap());
    // A map alone is not wrapped into a list of one.
    EXPECT_TRUE(FsParse::mapList(kMap).empty());

    const ValueMap ordered{{"z", 1}, {"a", 2}};
    const auto copy = FsParse::mapOrNull(ordered);
    ASSERT_TRUE(copy);
    // Keys keep the order in which they were written; sorted, "a" would come first.
    EXPECT_EQ(copy->keys(), (QStringList{"z", "a"}));
    EXPECT_EQ(FsParse::mapOrNull(kList), std::nullopt);
}

TEST(FsParse, personNames)
{
    // Names are capitalised, but blank ones come back unchanged, where nonEmpty() would drop them.
    // The fallback is capitalised too.
    EXPECT_EQ(FsParse::personNames(ValueList{"jana novak", " "}), (QStringList{"Jana Novak", " "}));
    EXPECT_EQ(FsParse::personNameOrNull("   "), "   ");
    EXPECT_EQ(FsParse::personNameOrNull(Value()), std::nullopt);
    EXPECT_EQ(FsParse::personNameOrNull("peter"), "Peter");
    EXPECT_EQ(FsParse::personName(Value()), "");
    EXPECT_EQ(FsParse::personName(Value(), "anonym"), "Anonym");
    EXPECT_EQ(FsParse::personName("  "), "  ");
}

TEST(CapitalizeName, upperCasesFirstLetterOfEveryWord)
{
    // Only first letters change, so "mcDonald" keeps its inner capital. Runs of white space,
    // including tabs, line breaks and no-break spaces, become one plain space, and the ends are
    // trimmed. The capital of ß is two letters, so the result can be longer than the input.
    const std::pair<QString, QString> cases[] = {
        {"  jana   nováková ", "Jana Nováková"},
        {"mcDonald", "McDonald"},
        {"ANNA", "ANNA"},
        {"", ""},
        {"éva\tnagy\nkiss", "Éva Nagy Kiss"},
        {QString::fromUtf8("ján\u00A0\u2003kráľ"), "Ján Kráľ"},
        {"ßen", "SSen"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(vrex::capitalizeName(in), out) << in.toStdString();
}
