/*
 * Checks how GeneratorSettings is read from and written to JSON. Reading is tolerant: a missing
 * key, a wrong type or an unknown name gives that key's own default, while a number out of range
 * is clamped. The tests first pin the defaults of an empty object, then describe each other input
 * as a change to those defaults. Writing is checked against the exact text, and a round trip must
 * give back equal settings, except for a drawn path, which is not stored.
 */
#include "features/generator/domain/GeneratorSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace vrex {
namespace {

// A typing error in a test's JSON would give an empty object and so quietly the defaults. The
// check on the parse error reports it together with the text, and the helper still returns a value
// so that the test goes on.
GeneratorSettings readSettings(const char* json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json;
    return GeneratorSettings::fromJson(document.object());
}

using Changes = GeneratorOptions::Changes;

// Fields not named in changes keep their value from s. The callers use designated initializers,
// which C++20 requires in the order of declaration, so the names in a call cannot be rearranged
// freely.
GeneratorSettings withChanges(const GeneratorSettings& s, const Changes& changes)
{
    return s.withOptions(s.options().copyWith(changes));
}

TEST(GeneratorSettingsJsonTest, AnEmptyObjectGivesEachKeysOwnDefaultNotTheRecommendedValue)
{
    // These defaults differ from recommended() in several places, so a stored object that lacks a
    // key does not read as the recommended settings. The span of 0 also makes the range label a
    // single grade.
    const GeneratorSettings s = readSettings("{}");
    EXPECT_TRUE(s.random().isEmpty());
    EXPECT_FALSE(s.useV());
    EXPECT_EQ(s.font(), "6A");
    EXPECT_EQ(s.span(), 0);
    const GeneratorOptions& o = s.options();
    EXPECT_EQ(o.level, 3);
    EXPECT_EQ(o.fineLevel, 3.0);
    EXPECT_EQ(o.feet, FeetRule::allFeet);  // recommended: tracking
    EXPECT_EQ(o.startHands, 1);            // recommended: 2
    EXPECT_EQ(o.startFeet, 1);
    EXPECT_EQ(o.shape, RouteShape::direct);
    EXPECT_EQ(o.tops, 1);
    EXPECT_FALSE(o.zone);
    EXPECT_EQ(o.corridor, 0.44);   // recommended: 0.22
    EXPECT_EQ(o.bulge, 0.0);
    EXPECT_EQ(o.density, 0.5);
    EXPECT_EQ(o.feetAngle, 70.0);  // recommended: 40
    EXPECT_FALSE(o.dyno);
    EXPECT_FALSE(o.campus);
    EXPECT_TRUE(o.customPath.isEmpty());
    EXPECT_EQ(s.rangeLabel(), "6A");
}

struct JsonCase {
    const char* json;
    // The expected settings made from those of "{}".
    std::function<GeneratorSettings(const GeneratorSettings&)> expected;
};

TEST(GeneratorSettingsJsonTest, ReadsEveryKeyToleratingMissingWrongAndOutOfRangeValues)
{
    // Fractions are cut, not rounded: level 4.7 gives V4 and span 2.99 gives 2. Numbers clamp to
    // their range, such as hands 1e300 to 2, feetAngle 5 to 10 and corridor 0.9 to 0.8. Types are
    // not converted: the string "9" leaves level at 3 and the number 1 does not count as true.
    // Without a true band2, corridor 0.5 is dropped and the default 0.44 stays.
    const std::vector<JsonCase> cases{
        // Grades: the scale decides which of "level", "fine" and "font" count.
        {R"({"useV": true, "level": 20, "span": 3})", [](auto& s) { return s.withV(15).withSpan(3); }},
        {R"({"useV": true, "level": 4.7, "fine": 4.5})", [](auto& s) { return s.withV(4); }},
        {R"({"useV": true, "level": -2})", [](auto& s) { return s.withV(0); }},
        {R"({"useV": true, "level": "9"})", [](auto& s) { return s.withV(3); }},
        {R"({"useV": "true", "level": 9})", [](auto& s) { return s; }},
        {R"({"useV": 1, "level": 9})", [](auto& s) { return s; }},
        {R"({"level": 9, "fine": 9.5})", [](auto& s) { return s; }},
        {R"({"font": "6A+"})", [](auto& s) { return s.withFont("6A+"); }},
        {R"({"font": "8C", "span": 4})", [](auto& s) { return s.withFont("8C").withSpan(4); }},
        {R"({"font": "9Z"})", [](auto& s) { return s; }},
        {R"({"font": 7})", [](auto& s) { return s; }},
        {R"({"useV": true, "font": "7B", "level": 5})",
         [](auto& s) { return s.withFont("7B").withV(5); }},  // the Font label is kept on the V scale
        {R"({"span": -4})", [](auto& s) { return s; }},
        {R"({"span": 99})", [](auto& s) { return s.withSpan(30); }},
        {R"({"span": 2.99})", [](auto& s) { return s.withSpan(2); }},
        {R"({"span": "3"})", [](auto& s) { return s; }},
        // Feet, start and tops.
        {R"({"feet": "tracking"})", [](auto& s) { return withChanges(s, {.feet = FeetRule::tracking}); }},
        {R"({"feet": "Tracking"})", [](auto& s) { return s; }},
        {R"({"feet": true})", [](auto& s) { return s; }},
        {R"({"hands": 0})", [](auto& s) { return s; }},
        {R"({"hands": 2.9})", [](auto& s) { return withChanges(s, {.startHands = 2}); }},
        {R"({"hands": "2"})", [](auto& s) { return s; }},
        {R"({"hands": 1e300})", [](auto& s) { return withChanges(s, {.startHands = 2}); }},
        {R"({"feetN": 2, "tops": 2})", [](auto& s) { return withChanges(s, {.startFeet = 2, .tops = 2}); }},
        {R"({"feetN": -7, "tops": 3})", [](auto& s) { return withChanges(s, {.tops = 2}); }},
        {R"({"feetAngle": 5})", [](auto& s) { return withChanges(s, {.feetAngle = 10}); }},
        {R"({"feetAngle": 200})", [](auto& s) { return withChanges(s, {.feetAngle = 90}); }},
        {R"({"feetAngle": 33.5})", [](auto& s) { return withChanges(s, {.feetAngle = 33.5}); }},
        {R"({"feetAngle": null})", [](auto& s) { return s; }},
        // Shape and the random set.
        {R"({"shape": "custom"})", [](auto& s) { return s; }},
        {R"({"shape": "zigzag"})", [](auto& s) { return withChanges(s, {.shape = RouteShape::zigzag}); }},
        {R"({"shape": "spiral"})", [](auto& s) { return s; }},
        {R"({"shape": 3})", [](auto& s) { return s; }},
        {R"({"shape": "random"})",
         [](auto& s) { return withChanges(s, {.shape = RouteShape::random}).withRandom(RandomSetting::shape, true); }},
        {R"({"shape": "random", "random": ["tops"]})",
         [](auto& s) {
             // The shape value "random" puts shape into the random set by itself, even though the
             // list names only tops. The expected set adds it after the entries of the list.
             return withChanges(s, {.shape = RouteShape::random})
                 .withRandom(RandomSetting::tops, true)
                 .withRandom(RandomSetting::shape, true);
         }},
        {R"({"shape": "random", "random": ["shape"]})",
         [](auto& s) { return withChanges(s, {.shape = RouteShape::random}).withRandom(RandomSetting::shape, true); }},
        {R"({"random": ["tops", "band", "fly"]})",
         [](auto& s) { return s.withRandom(RandomSetting::band, true).withRandom(RandomSetting::tops, true); }},
        {R"({"random": ["start", "start", "density", 4, "feetAngle"]})",
         [](auto& s) {
             // The repeated "start" counts once and the number 4 is skipped. The expected set is
             // built as density, feetAngle, start, which is not the order in the JSON.
             return s.withRandom(RandomSetting::density, true)
                 .withRandom(RandomSetting::feetAngle, true)
                 .withRandom(RandomSetting::start, true);
         }},
        {R"({"random": "shape"})", [](auto& s) { return s; }},
        {R"({"random": {"shape": true}})", [](auto& s) { return s; }},
        // The corridor counts only in its current meaning.
        {R"({"corridor": 0.5})", [](auto& s) { return s; }},
        {R"({"corridor": 0.5, "band2": true})", [](auto& s) { return withChanges(s, {.corridor = 0.5}); }},
        {R"({"corridor": 0.9, "band2": true})", [](auto& s) { return withChanges(s, {.corridor = 0.8}); }},
        {R"({"corridor": 0.01, "band2": true})", [](auto& s) { return withChanges(s, {.corridor = 0.08}); }},
        {R"({"corridor": 0.5, "band2": "true"})", [](auto& s) { return s; }},
        {R"({"corridor": "0.5", "band2": true})", [](auto& s) { return s; }},
        // The rest of the options.
        {R"({"bulge": 0.9})", [](auto& s) { return withChanges(s, {.bulge = 0.8}); }},
        {R"({"bulge": -1})", [](auto& s) { return withChanges(s, {.bulge = 0}); }},
        {R"({"density": 1.5})", [](auto& s) { return withChanges(s, {.density = 1}); }},
        {R"({"density": 0.25})", [](auto& s) { return withChanges(s, {.density = 0.25}); }},
        {R"({"density": [0.25]})", [](auto& s) { return s; }},
        {R"({"zone": true, "dyno": true, "campus": true})",
         [](auto& s) { return withChanges(s, {.dyno = true, .campus = true, .zone = true}); }},
        {R"({"zone": 1, "dyno": "true", "campus": null})", [](auto& s) { return s; }},
    };
    // The test above pins this object field by field, so the cases can build on it.
    const GeneratorSettings defaults = readSettings("{}");
    for (const JsonCase& c : cases) {
        EXPECT_EQ(readSettings(c.json), c.expected(defaults)) << c.json;
    }
}

TEST(GeneratorSettingsJsonTest, TheGradeRulesHoldAfterReading)
{
    // Level 20 is cut to 15 and the high end is cut there as well. The span of 3 is kept, so the
    // label still shows two ends, "V15 – V15", where a span of 0 would show one.
    const GeneratorSettings v = readSettings(R"({"useV": true, "level": 20, "span": 3})");
    EXPECT_EQ(v.options().level, 15);
    EXPECT_EQ(v.options().fineLevel, std::nullopt);
    EXPECT_EQ(v.highIndex(), 15);
    EXPECT_EQ(v.rangeLabel(), "V15 – V15");

    // On the Font scale the label alone decides: 6A+ gives level 3 and fine level 3.5, and the
    // stored 12 and 12.0 are ignored.
    const GeneratorSettings font = readSettings(R"({"font": "6A+", "level": 12, "fine": 12.0})");
    EXPECT_EQ(font.options().level, 3);
    EXPECT_EQ(font.options().fineLevel, 3.5);
    EXPECT_EQ(font.grade(), "6A+");
}

TEST(GeneratorSettingsJsonTest, WritesEveryKeyInItsOrder)
{
    // The whole text is compared, so a new key or a changed order breaks this test. Whole doubles
    // are written without a fraction, 3.0 as 3 and 40.0 as 40. band2 is written as true so that
    // the corridor counts when it is read back.
    EXPECT_EQ(GeneratorSettings::recommended().toJsonText(),
              QByteArray(R"({"level":3,"fine":3,"feet":"tracking","hands":2,"feetN":1,"shape":"direct","tops":1,)"
                         R"("zone":false,"useV":false,"font":"6A","span":7,"corridor":0.22,"band2":true,)"
                         R"("random":["shape"],"bulge":0,"density":0.5,"feetAngle":40,"dyno":false,"campus":false})"));

    const GeneratorSettings v = GeneratorSettings::recommended()
                                    .withV(6)
                                    .withSpan(2)
                                    .withRandom(RandomSetting::tops, true)
                                    .withRandom(RandomSetting::band, true);
    // On the V scale "fine" is written as null rather than left out, and the Font label 6A is
    // stored as well. The random names follow the order in which they were added.
    const QByteArray text = v.toJsonText();
    EXPECT_TRUE(text.startsWith(R"({"level":6,"fine":null,)")) << text.constData();
    EXPECT_TRUE(text.contains(R"("random":["shape","tops","band"])")) << text.constData();
    EXPECT_TRUE(text.contains(R"("useV":true,"font":"6A","span":2,)")) << text.constData();
}

TEST(GeneratorSettingsJsonTest, RoundTripsWhatTheScreenCanMake)
{
    const GeneratorSettings base = GeneratorSettings::recommended();
    // The list covers both scales, an empty random set and one with several entries, and options
    // moved away from the defaults of reading, so a key lost on the way would show up as a
    // difference.
    const std::vector<GeneratorSettings> settings{
        base,
        base.withV(9).withSpan(4).withRandom(RandomSetting::shape, false),
        base.withFont("7B+").withSpan(0).withRandom(RandomSetting::density, true).withRandom(RandomSetting::start, true),
        withChanges(base, {.density = 0.75,
                           .feetAngle = 55.5,
                           .dyno = true,
                           .corridor = 0.31,
                           .bulge = 0.4,
                           .feet = FeetRule::allFeet,
                           .startHands = 1,
                           .startFeet = 2,
                           .shape = RouteShape::reverseArc,
                           .tops = 2,
                           .zone = true}),
        withChanges(base.withScale(true), {.campus = true}),
    };
    // Each entry goes once through text and once straight through the object. If just the first
    // check fails, the cause lies in the text step and not in the conversion of the fields.
    for (const GeneratorSettings& s : settings) {
        const QJsonDocument document = QJsonDocument::fromJson(s.toJsonText());
        EXPECT_EQ(GeneratorSettings::fromJson(document.object()), s) << s.toJsonText().constData();
        EXPECT_EQ(GeneratorSettings::fromJson(s.toJson()), s);
    }
}

TEST(GeneratorSettingsJsonTest, ADrawnPathIsNotStored)
{
    // The shape is written as "custom" but its points are not, so reading cannot rebuild the
    // route's line. It falls back to the default shape, direct, with an empty path, and the
    // settings do not survive a round trip here.
    const GeneratorSettings drawn = withChanges(GeneratorSettings::recommended(),
                                                {.customPath = QList<QPointF>{{0, 0.5}, {0.3, 2.5}},
                                                 .shape = RouteShape::custom});
    const GeneratorSettings read = GeneratorSettings::fromJson(QJsonDocument::fromJson(drawn.toJsonText()).object());
    EXPECT_EQ(drawn.toJson().value("shape").toString(), "custom");
    EXPECT_EQ(read.options().shape, RouteShape::direct);
    EXPECT_TRUE(read.options().customPath.isEmpty());
}

}  // namespace
}  // namespace vrex
