/*
 * Checks how stored documents of loose quality become a WallTemplate. Values go in as Firestore
 * maps, mostly through readTemplate, which adds a wall id when none is given, and come out
 * clamped, converted, replaced by a default or absent. Which of these applies depends on the
 * field, so the table cases spell out the rule for profiles, areas, zone lines, reach and holds.
 * The last test crosses the known keys with odd values and requires the result to survive being
 * written and read again.
 */
#include "TemplateFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vrex {
namespace {

using namespace vrex::testing;

TEST(WallTemplateRead, DocumentWithOnlyTheWallReadsAsTheDefaults)
{
    // Calls fromMap directly, because readTemplate would supply its own wall id.
    const WallTemplate t = WallTemplate::fromMap(QStringLiteral("tpl-1"), ValueMap{{"wallId", "wall-7"}});
    EXPECT_EQ(t.id(), QStringLiteral("tpl-1"));
    EXPECT_EQ(t.wallId(), QStringLiteral("wall-7"));
    EXPECT_EQ(t.name(), QString());
    EXPECT_FALSE(t.hasPhoto());
    EXPECT_TRUE(t.holds().isEmpty());
    EXPECT_EQ(t.sections(), (QList<WallSection>{{4.0, 30.0}}));
    EXPECT_EQ(t.bounds(), (QList<double>{0.93, 0.07}));
    EXPECT_EQ(t.reach(), (ReachCircle{0.5, 0.55, 0.3}));
    EXPECT_EQ(t.feet(), ZoneLine::horizontal(0.84));
    EXPECT_EQ(t.top(), ZoneLine::horizontal(0.2));
    // The start lines have no default when missing, unlike feet and top, which fall back to 0.84
    // and 0.2.
    EXPECT_FALSE(t.startLo());
    EXPECT_FALSE(t.startHi());
    EXPECT_FALSE(t.mapX());
    EXPECT_FALSE(t.camMake());
    EXPECT_FALSE(t.focalMm());
    EXPECT_FALSE(t.wideLens());
    EXPECT_EQ(t.routeCount(), 0);
    EXPECT_FALSE(t.createdAt());
    // The gaps are compared as a list, so their order is part of what is checked.
    EXPECT_EQ(t.missing(), (QList<TemplateGap>{TemplateGap::name, TemplateGap::photo, TemplateGap::fewHolds}));
    EXPECT_FALSE(t.isReady());
}

// The wall id is trimmed and falls back to the document's id when missing or blank. The remaining
// fields go through one document that mixes types: numbers stand where text is expected and text
// where numbers are.
TEST(WallTemplateRead, TextFieldsFallBackAndTakeTheTextFormOfOtherValues)
{
    EXPECT_EQ(WallTemplate::fromMap("doc", {}).wallId(), QStringLiteral("doc"));
    EXPECT_EQ(WallTemplate::fromMap("doc", {{"wallId", "  "}}).wallId(), QStringLiteral("doc"));
    EXPECT_EQ(WallTemplate::fromMap("doc", {{"wallId", " w2 "}}).wallId(), QStringLiteral("w2"));

    const WallTemplate t = readTemplate({{"authorId", 42},
                                         {"name", " Roof "},
                                         {"photoUrl", nullptr},
                                         {"authorName", "jana nováková"},
                                         {"camMake", "  "},
                                         {"camModel", " Pixel 8 "},
                                         {"routeCount", "12"},
                                         {"photoW", 4032.9},
                                         {"photoH", "3024"},
                                         {"focalMm", "6,9"},
                                         {"focal35", "Infinity"},
                                         {"wideLens", "TRUE"},
                                         {"createdAt", Value(std::int64_t{1700000000000})}});
    EXPECT_EQ(t.authorId(), QStringLiteral("42"));
    // The name keeps its outer spaces, while the camera model is trimmed and a blank make counts
    // as absent.
    EXPECT_EQ(t.name(), QStringLiteral(" Roof "));
    EXPECT_EQ(t.photoUrl(), QString());
    EXPECT_EQ(t.authorName(), QStringLiteral("Jana Nováková"));
    EXPECT_FALSE(t.camMake());
    EXPECT_EQ(t.camModel(), QStringLiteral("Pixel 8"));
    EXPECT_EQ(t.routeCount(), 12);
    // A fractional size loses its fraction: 4032.9 becomes 4032, not 4033.
    EXPECT_EQ(t.photoW(), 4032);
    EXPECT_EQ(t.photoH(), 3024);
    // Text numbers may use a decimal comma. An infinite one counts as absent, so it can't reach
    // the lens calculation.
    EXPECT_EQ(t.focalMm(), 6.9);
    EXPECT_FALSE(t.focal35());
    EXPECT_TRUE(t.wideLens());
    ASSERT_TRUE(t.createdAt());
    // A plain integer is taken as milliseconds since the epoch.
    EXPECT_EQ(t.createdAt()->toMSecsSinceEpoch(), 1700000000000);
}

TEST(WallTemplateRead, MapPlaceIsClampedAndGarbageIsAbsent)
{
    // The two coordinates are read independently: a number out of range is moved to the nearest
    // edge, while text that is no number leaves its coordinate absent without affecting the other.
    const WallTemplate t = readTemplate({{"mapX", 1.7}, {"mapY", "oops"}});
    EXPECT_EQ(t.mapX(), 1.0);
    EXPECT_FALSE(t.mapY());
    EXPECT_EQ(readTemplate({{"mapX", "-0,25"}}).mapX(), 0.0);
}

// A profile is kept when it has at least one length, one more bound than lengths, and bounds that
// fall strictly from base to top. Otherwise sections and bounds are both replaced, so a valid
// length of 3 is lost along with bad bounds.
TEST(WallTemplateRead, WallProfile)
{
    const QList<WallSection> fallbackSections{{4.0, 30.0}};
    const QList<double> fallbackBounds{0.93, 0.07};
    struct Case {
        const char* what;
        ValueMap fields;
        QList<WallSection> sections;
        QList<double> bounds;
    };
    // Lengths are clamped to 0.1 to 30 m, angles to -45 to 80 degrees, and a missing angle counts
    // as 0. Bounds are clamped before their order is checked: 1.5 and 1.2 both become 1.0, no
    // longer fall, and send the profile to the default. Unreadable entries are dropped, so "1,5",
    // "two", 2 gives the two lengths 1.5 and 2.
    const Case cases[] = {
        {"angles shorter than lengths",
         {{"lengths", numbers({2, 3})}, {"angles", numbers({10})}, {"bounds", numbers({0.9, 0.5, 0.1})}},
         {{2, 10}, {3, 0}},
         {0.9, 0.5, 0.1}},
        {"lengths and angles clamped",
         {{"lengths", numbers({0.05, 45})}, {"angles", numbers({-60, 95})}, {"bounds", numbers({0.9, 0.5, 0.1})}},
         {{0.1, -45}, {30, 80}},
         {0.9, 0.5, 0.1}},
        {"bounds clamped to the photo",
         {{"lengths", numbers({3})}, {"bounds", numbers({1.2, -0.3})}},
         {{3, 0}},
         {1.0, 0.0}},
        {"equal bounds", {{"lengths", numbers({3})}, {"bounds", numbers({0.9, 0.9})}}, fallbackSections, fallbackBounds},
        {"rising bounds", {{"lengths", numbers({3})}, {"bounds", numbers({0.1, 0.9})}}, fallbackSections, fallbackBounds},
        {"bounds clamped equal",
         {{"lengths", numbers({3})}, {"bounds", numbers({1.5, 1.2})}},
         fallbackSections,
         fallbackBounds},
        {"three bounds for one section",
         {{"lengths", numbers({3})}, {"bounds", numbers({0.9, 0.5, 0.1})}},
         fallbackSections,
         fallbackBounds},
        {"no lengths", {{"bounds", numbers({0.9, 0.1})}}, fallbackSections, fallbackBounds},
        {"lengths not a list", {{"lengths", 3}, {"bounds", numbers({0.9, 0.1})}}, fallbackSections, fallbackBounds},
        {"texts in the lists",
         {{"lengths", Value::list({"1,5", "two", 2})},
          {"angles", Value::list({" 12.5 ", true, 5})},
          {"bounds", Value::list({0.9, "0.4", 0.1})}},
         {{1.5, 12.5}, {2, 5}},
         {0.9, 0.4, 0.1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WallTemplate t = readTemplate(c.fields);
        EXPECT_EQ(t.sections(), c.sections);
        EXPECT_EQ(t.bounds(), c.bounds);
    }
    // The first case has sections of 2 and 3 m; its missing second angle does not affect the
    // length.
    EXPECT_DOUBLE_EQ(readTemplate(cases[0].fields).totalLengthM(), 5.0);
}

// An area needs an even count of numbers from 6 to 80, that is 3 to 40 points; anything else makes
// it absent.
TEST(WallTemplateRead, Areas)
{
    struct Case {
        const char* what;
        Value value;
        std::optional<qsizetype> size;
    };
    // Texts are skipped before the count is checked. Eight entries with one text leave seven and
    // are refused, while seven with one text leave six and pass. The numbers after the gap then
    // pair up anew, here as (0.1, 0.1), (0.9, 0.1), (0.5, 0.9).
    const Case cases[] = {
        {"three points", numberRun(6), 6},
        {"forty points", numberRun(80), 80},
        {"five numbers", numberRun(5), std::nullopt},
        {"seven numbers", numberRun(7), std::nullopt},
        {"eighty-two numbers", numberRun(82), std::nullopt},
        {"not a list", Value("0.1,0.2"), std::nullopt},
        {"texts skipped to an odd count", Value::list({0.1, 0.1, 0.9, 0.1, 0.5, "x", 0.9, 0.2}), std::nullopt},
        {"texts skipped to six", Value::list({0.1, 0.1, 0.9, "x", 0.1, 0.5, 0.9}), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* key : {"startArea", "feetArea", "topArea"}) {
            const WallTemplate t = readTemplate({{key, c.value}});
            const auto& area = QLatin1String(key) == QLatin1String("startArea") ? t.startArea()
                               : QLatin1String(key) == QLatin1String("feetArea") ? t.feetArea()
                                                                                 : t.topArea();
            // Compares optional sizes, so an absent area differs from an empty one.
            EXPECT_EQ(area ? std::optional<qsizetype>(area->size()) : std::nullopt, c.size) << key;
        }
    }
    // Area corners may lie up to half a photo outside the picture: the limits are -0.5 and 1.5,
    // not 0 and 1.
    const WallTemplate clamped = readTemplate({{"topArea", numbers({2.0, -1, 0.5, 0.5, 0.2, 0.9})}});
    EXPECT_EQ(clamped.topArea(), (QList<double>{1.5, -0.5, 0.5, 0.5, 0.2, 0.9}));
}

// A line needs both "l" and "r" as readable numbers; if either is missing or garbled, the whole
// line is the fallback and the good number is not kept. Numeric texts are accepted there and in
// "z", but "v" has to be a real boolean, so the text "true" and the number 1 leave the line
// horizontal.
TEST(WallTemplateRead, ZoneLines)
{
    struct Case {
        const char* what;
        Value value;
        ZoneLine expected;
    };
    // Must stay equal to the reader's own default for startLo: the loop checks the same
    // expectation through ZoneLine::fromMap with this fallback and through a whole template, which
    // uses its own.
    const ZoneLine fallback = ZoneLine::horizontal(0.9);
    const Case cases[] = {
        {"a text", Value("0.3"), fallback},
        {"an empty map", ValueMap{}, fallback},
        {"one number missing", ValueMap{{"l", 0.3}}, fallback},
        {"a number garbled", ValueMap{{"l", 0.3}, {"r", "high"}}, fallback},
        {"horizontal", ValueMap{{"l", 0.3}, {"r", 0.4}}, ZoneLine{0.3, 0.4, false, true}},
        {"clamped, numeric texts", ValueMap{{"l", "-2"}, {"r", "1,5"}}, ZoneLine{0.0, 1.0, false, true}},
        {"text true is not vertical", ValueMap{{"l", 0.3}, {"r", 0.4}, {"v", "true"}}, ZoneLine{0.3, 0.4, false, true}},
        {"number 1 is not vertical", ValueMap{{"l", 0.3}, {"r", 0.4}, {"v", 1}}, ZoneLine{0.3, 0.4, false, true}},
        {"vertical to the right", ValueMap{{"l", 0.3}, {"r", 0.4}, {"v", true}}, ZoneLine{0.3, 0.4, true, true}},
        {"vertical to the left", ValueMap{{"l", 0.3}, {"r", 0.4}, {"v", true}, {"z", -1}}, ZoneLine{0.3, 0.4, true, false}},
        {"z as a negative text", ValueMap{{"l", 0.3}, {"r", 0.4}, {"v", true}, {"z", "-3"}}, ZoneLine{0.3, 0.4, true, false}},
        {"z zero", ValueMap{{"l", 0.3}, {"r", 0.4}, {"v", true}, {"z", 0}}, ZoneLine{0.3, 0.4, true, true}},
        {"z garbled", ValueMap{{"l", 0.3}, {"r", 0.4}, {"v", true}, {"z", "left"}}, ZoneLine{0.3, 0.4, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ZoneLine::fromMap(c.value, fallback), c.expected);
        EXPECT_EQ(readTemplate({{"startLo", c.value}}).startLo(), c.expected);
    }
    // Null means the line is not set, whereas a value of the wrong kind gives the fallback. The
    // fallbacks differ by line: 0.66 for startHi, 0.84 for feet, 0.2 for top.
    EXPECT_FALSE(readTemplate({{"startLo", nullptr}}).startLo());
    EXPECT_EQ(readTemplate({{"startHi", ValueMap{}}}).startHi(), ZoneLine::horizontal(0.66));
    EXPECT_EQ(readTemplate({{"feet", "x"}}).feet(), ZoneLine::horizontal(0.84));
    EXPECT_EQ(readTemplate({{"top", 7}}).top(), ZoneLine::horizontal(0.2));
}

// Missing numbers are filled in one at a time, so a lone "x" is kept beside the default centre row
// and radius. The centre is clamped to the photo and the radius to 0.05 to 0.75, the same limits
// radiusForMeters returns.
TEST(WallTemplateRead, Reach)
{
    EXPECT_EQ(ReachCircle::fromMap(Value("round")), (ReachCircle{0.5, 0.55, 0.3}));
    EXPECT_EQ(ReachCircle::fromMap(ValueMap{{"x", 0.2}}), (ReachCircle{0.2, 0.55, 0.3}));
    EXPECT_EQ(ReachCircle::fromMap(ValueMap{{"x", -1}, {"y", "2"}, {"r", 0.01}}), (ReachCircle{0.0, 1.0, 0.05}));
    EXPECT_EQ(ReachCircle::fromMap(ValueMap{{"r", 3}}).r, 0.75);
}

// A hold without a readable centre is refused. Other faults cost no more than the field concerned:
// grip and size are clamped to 0 to 2 or default to 1, and a bad outline is dropped while the hold
// stays.
TEST(WallTemplateRead, Holds)
{
    struct Case {
        const char* what;
        Value value;
        std::optional<TemplateHold> expected;
    };
    const auto hold = [](double x, double y, HoldGrip grip, int r, std::optional<QList<double>> outline = {}) {
        return TemplateHold{x, y, grip, r, std::move(outline)};
    };
    // Fifty rising numbers from 0.00 to 0.49 and their first 48, up to 0.47. As they don't repeat,
    // the comparison shows that the tail was cut and not the head.
    QList<double> fortyEight;
    ValueList fifty;
    for (int i = 0; i < 50; ++i) {
        const double v = 0.01 * i;
        fifty.emplace_back(v);
        if (i < 48) fortyEight.append(v);
    }
    // An outline is cut to 48 numbers before it is checked, then needs an even count of at least
    // six. A word among those 48 drops the whole outline, unlike in areas, where it is skipped; a
    // word after them does no harm.
    const Case cases[] = {
        {"no y", ValueMap{{"x", 0.5}}, std::nullopt},
        {"y not a number", ValueMap{{"x", 0.5}, {"y", "low"}}, std::nullopt},
        {"defaults", ValueMap{{"x", 0.5}, {"y", 0.5}}, hold(0.5, 0.5, HoldGrip::medium, 1)},
        {"decimal comma, grip clamped up", ValueMap{{"x", "0,25"}, {"y", 0.5}, {"d", 9}},
         hold(0.25, 0.5, HoldGrip::hard, 1)},
        {"grip clamped down", ValueMap{{"x", 0.5}, {"y", 0.5}, {"d", -1}}, hold(0.5, 0.5, HoldGrip::easy, 1)},
        {"centre clamped, size read", ValueMap{{"x", 1.4}, {"y", -0.1}, {"d", "2"}, {"r", 0}},
         hold(1.0, 0.0, HoldGrip::hard, 0)},
        {"size clamped", ValueMap{{"x", 0.5}, {"y", 0.5}, {"r", 7}}, hold(0.5, 0.5, HoldGrip::medium, 2)},
        {"outline clamped, numeric texts",
         ValueMap{{"x", 0.5}, {"y", 0.5}, {"o", Value::list({0.4, 0.4, 1.2, 0.4, "0,5", -0.2})}},
         hold(0.5, 0.5, HoldGrip::medium, 1, QList<double>{0.4, 0.4, 1.0, 0.4, 0.5, 0.0})},
        {"outline of fifty numbers", ValueMap{{"x", 0.5}, {"y", 0.5}, {"o", Value(fifty)}},
         hold(0.5, 0.5, HoldGrip::medium, 1, fortyEight)},
        {"outline of seven numbers", ValueMap{{"x", 0.5}, {"y", 0.5}, {"o", numberRun(7)}},
         hold(0.5, 0.5, HoldGrip::medium, 1)},
        {"outline of four numbers", ValueMap{{"x", 0.5}, {"y", 0.5}, {"o", numberRun(4)}},
         hold(0.5, 0.5, HoldGrip::medium, 1)},
        {"outline with a word", ValueMap{{"x", 0.5}, {"y", 0.5}, {"o", Value::list({0.4, 0.4, "edge", 0.4, 0.5, 0.6})}},
         hold(0.5, 0.5, HoldGrip::medium, 1)},
        {"outline with a word past 48",
         ValueMap{{"x", 0.5}, {"y", 0.5}, {"o", [&] {
                      ValueList list = fifty;
                      // Index 49 is the last of the fifty and so lies past the cut. The list is a
                      // copy, which leaves the one shared with the other case intact.
                      list[49] = Value("edge");
                      return Value(list);
                  }()}},
         hold(0.5, 0.5, HoldGrip::medium, 1, fortyEight)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ValueMap* map = c.value.toMap();
        // toMap gives a pointer that is dereferenced next, so a case that is not a map has to stop
        // the test here.
        ASSERT_TRUE(map);
        EXPECT_EQ(TemplateHold::fromMap(*map), c.expected);
    }

    // Entries that are not maps and holds without a centre are skipped; the order is kept.
    const WallTemplate t =
        readTemplate({{"holds", Value::list({holdMap(0.1, 0.2), "hold", holdMap(0.3, 0.4, 0), ValueMap{{"x", 0.5}},
                                             Value(), holdMap(0.5, 0.6, 2)})}});
    // Six entries go in; the text, the map without "y" and the null are skipped, leaving three.
    // The assertion also protects the indexing below.
    ASSERT_EQ(t.holds().size(), 3);
    EXPECT_EQ(t.holds()[0].x, 0.1);
    EXPECT_EQ(t.holds()[1].grip, HoldGrip::easy);
    EXPECT_EQ(t.holds()[2].grip, HoldGrip::hard);
}

TEST(WallTemplateRead, NoValueOfAnyKindBreaksTheReader)
{
    // One value for each kind of trouble: null, wrong types, numbers that are not finite, empty
    // and nested containers, and a server timestamp marker, which is an instruction for writing
    // rather than stored data.
    const Value garbage[] = {Value(),
                             Value(true),
                             Value(-7),
                             Value(std::numeric_limits<double>::quiet_NaN()),
                             Value(-std::numeric_limits<double>::infinity()),
                             Value("NaN"),
                             Value(""),
                             Value(firestore::Timestamp{1, 2}),
                             Value::bytes(QByteArray("\x00\xff", 2)),
                             Value(firestore::GeoPoint{1, 2}),
                             Value::list({Value(), ValueMap{}, Value::list({1})}),
                             ValueMap{{"x", ValueMap{}}, {"l", Value::list({})}},
                             Value(firestore::FieldValue::serverTimestamp())};
    const char* keys[] = {"v",       "wallId",    "authorId",  "name",     "mapX",     "mapY",       "startLo",
                          "startHi", "startArea", "feetArea",  "topArea",  "routeCount", "createdAt", "authorName",
                          "photoUrl", "photoW",   "photoH",    "camMake",  "camModel", "focalMm",    "focal35",
                          "wideLens", "bounds",   "lengths",   "angles",   "reach",    "holds",      "feet",
                          "top",     "updatedAt"};
    for (const char* key : keys) {
        // With 30 keys and 13 values this makes 390 documents, each with one odd field, so a
        // failure points at a single pair named by the trace.
        for (const Value& value : garbage) {
            SCOPED_TRACE(QStringLiteral("%1 = %2").arg(QLatin1String(key), firestore::typeName(value)).toStdString());
            WallTemplate t;
            EXPECT_NO_THROW(t = readTemplate({{key, value}}));
            const std::optional<double> mapX = t.mapX();
            // Comparisons with NaN are false, so this range check refuses NaN too.
            if (mapX) EXPECT_TRUE(*mapX >= 0 && *mapX <= 1);
            if (t.focalMm()) EXPECT_TRUE(std::isfinite(*t.focalMm()));
            // Whatever the input, there is one bound more than sections, so code that walks the
            // sections can read the bound at both ends.
            EXPECT_EQ(t.sections().size() + 1, t.bounds().size());
            // What was read writes out and reads back to the same bytes.
            const QByteArray once = t.signature();
            // The first read may change the odd value, so the result is not compared with the
            // input. What has to hold is that a second pass through toMap and fromMap changes
            // nothing more.
            EXPECT_EQ(WallTemplate::fromMap(t.id(), t.toMap()).signature(), once);
        }
    }
}

}  // namespace
}  // namespace vrex
