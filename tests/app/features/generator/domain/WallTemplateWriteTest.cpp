/*
 * Pins the written form of a WallTemplate, byte by byte. Data goes in through WallTemplateData or
 * fromMap and comes out through toMap() as a map or through signature() as compact JSON. Values
 * are rounded on the way out, some unset keys are dropped while others stay as null, and key order
 * counts. The signature has to stay the same for the same content, so a change in rounding, order
 * or number format shows up here as a failed comparison. The last test checks the JSON writer
 * alone.
 */
#include "TemplateFixture.h"

#include "features/generator/domain/CompactJson.h"

#include <gtest/gtest.h>

#include <limits>

namespace vrex {
namespace {

using namespace vrex::testing;

TEST(WallTemplateWrite, DefaultTemplateBytes)
{
    // Only wallId is given, so the other values are fromMap's defaults. There are two kinds of
    // unset value: mapX, camMake or focalMm appear as null, while the start lines, the three areas
    // and wideLens have no key at all. The id tpl-1 is not in the bytes either.
    const WallTemplate t = WallTemplate::fromMap(QStringLiteral("tpl-1"), ValueMap{{"wallId", "wall-7"}});
    EXPECT_EQ(t.signature().toStdString(),
              R"({"v":1,"wallId":"wall-7","authorId":"","name":"","mapX":null,"mapY":null,"authorName":"",)"
              R"("photoUrl":"","photoW":0,"photoH":0,"camMake":null,"camModel":null,"focalMm":null,"focal35":null,)"
              R"("bounds":[0.93,0.07],"lengths":[4.0],"angles":[30.0],"reach":{"x":0.5,"y":0.55,"r":0.3},)"
              R"("holds":[],"feet":{"l":0.84,"r":0.84},"top":{"l":0.2,"r":0.2}})");
}

TEST(WallTemplateWrite, FullTemplateBytesInKeyOrder)
{
    // Every optional key gets a value here, so that the comparison with writtenKeys() further down
    // can ask for the complete list.
    WallTemplateData d;
    d.id = QStringLiteral("tpl-9");
    d.wallId = QStringLiteral("wall-2");
    d.authorId = QStringLiteral("u1");
    d.name = QStringLiteral("Roof \"left\"");
    // Map positions keep four decimals, so this comes out as 0.1235.
    d.mapX = 0.12345;
    d.mapY = 0.5;
    d.startLo = ZoneLine::horizontal(0.9);
    // The last field, toRight, matters only for a vertical line. This one is horizontal, so just l
    // and r are written, with 0.66666 rounded to 0.6667.
    d.startHi = ZoneLine{0.66666, 0.7, false, true};
    d.startArea = QList<double>{0.1, 0.9, 0.5, 0.8, 0.9, 0.95};
    d.feetArea = QList<double>{-0.5, 1.5, 0.5, 0.8, 1.0, 1.0};
    d.topArea = QList<double>{0.0, 0.0, 1.0, 0.0, 0.5, 0.3};
    d.routeCount = 14;
    d.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000000);
    d.updatedAt = QDateTime::fromMSecsSinceEpoch(1700000000000);
    d.authorName = QStringLiteral("Jana");
    d.photoUrl = QStringLiteral("http://127.0.0.1/p.jpg");
    d.photoW = 2048;
    d.photoH = 1536;
    d.camMake = QStringLiteral("Google");
    d.camModel = QStringLiteral("Pixel 8");
    d.focalMm = 6.9;
    // Held as a floating value, so the whole number 24 is written as 24.0, unlike photoW, which is
    // written as 2048.
    d.focal35 = 24;
    d.wideLens = true;
    d.bounds = {0.95, 0.5, 0.05};
    // Sections are split into two parallel arrays, lengths with two decimals and angles with one:
    // {1.234, 12.34} becomes 1.23 in lengths and 12.3 in angles. Both arrays must keep the same
    // order for fromMap to pair them again.
    d.sections = {{1.234, 12.34}, {2.0, -5.0}};
    d.reach = {0.5, 0.55557, 0.3};
    // The grip is written as a number, 0 for easy and 2 for hard. An r of 1 is left out, as is an
    // absent outline, so the first hold has only x, y and d.
    d.holds = {TemplateHold{0.2, 0.3, HoldGrip::easy, 1, std::nullopt},
               TemplateHold{0.4, 0.6, HoldGrip::hard, 2, QList<double>{0.39, 0.59, 0.41, 0.59, 0.4, 0.61}}};
    // A vertical line adds v, and z is -1 when its zone lies to the left. The top line below is
    // vertical with its zone to the right, so it gets v without z.
    d.feet = ZoneLine{0.3, 0.4, true, false};
    d.top = ZoneLine{0.6, 0.7, true, true};
    const WallTemplate t(d);
    EXPECT_EQ(t.signature().toStdString(),
              R"({"v":1,"wallId":"wall-2","authorId":"u1","name":"Roof \"left\"","mapX":0.1235,"mapY":0.5,)"
              R"("startLo":{"l":0.9,"r":0.9},"startHi":{"l":0.6667,"r":0.7},)"
              R"("startArea":[0.1,0.9,0.5,0.8,0.9,0.95],"feetArea":[-0.5,1.5,0.5,0.8,1.0,1.0],)"
              R"("topArea":[0.0,0.0,1.0,0.0,0.5,0.3],"authorName":"Jana","photoUrl":"http://127.0.0.1/p.jpg",)"
              R"("photoW":2048,"photoH":1536,"camMake":"Google","camModel":"Pixel 8","focalMm":6.9,"focal35":24.0,)"
              R"("wideLens":true,"bounds":[0.95,0.5,0.05],"lengths":[1.23,2.0],"angles":[12.3,-5.0],)"
              R"("reach":{"x":0.5,"y":0.5556,"r":0.3},)"
              R"("holds":[{"x":0.2,"y":0.3,"d":0},{"x":0.4,"y":0.6,"d":2,"r":2,"o":[0.39,0.59,0.41,0.59,0.4,0.61]}],)"
              R"("feet":{"l":0.3,"r":0.4,"v":true,"z":-1},"top":{"l":0.6,"r":0.7,"v":true}})");

    // What is kept by the backend or the repository is not part of the content.
    const firestore::ValueMap map = t.toMap();
    // Both sides are ordered lists, so this checks the order of the keys as well as their
    // presence.
    EXPECT_EQ(map.keys(), WallTemplate::writtenKeys());
    for (const char* key : {"id", "routeCount", "createdAt", "updatedAt"}) EXPECT_FALSE(map.contains(key)) << key;

    // Read back, the template writes the same bytes and keeps its values at the written precision.
    const WallTemplate back = WallTemplate::fromMap(t.id(), map);
    // Rounding a value that is already rounded must not move it again, or a template would get a
    // new signature just by being saved and loaded.
    EXPECT_EQ(back.signature(), t.signature());
    EXPECT_EQ(back.mapX(), 0.1235);
    EXPECT_EQ(back.sections(), (QList<WallSection>{{1.23, 12.3}, {2.0, -5.0}}));
    // These holds already fit the written precision, so they come back equal to the input, unlike
    // mapX and the first section above.
    EXPECT_EQ(back.holds(), d.holds);
    EXPECT_EQ(back.feet(), d.feet);
    EXPECT_EQ(back.camModel(), d.camModel);
    EXPECT_EQ(back.focal35(), 24.0);
}

TEST(WallTemplateWrite, RoundsHalvesAwayFromZero)
{
    // at4, at2 and at1 are the expected results at four, two and one decimals. For 1.125 at two
    // decimals, 112.5 goes up to 113 and gives 1.13, where rounding halves to even would give
    // 1.12. For -12.25 at one decimal, -122.5 goes to -123 and gives -12.3.
    struct Case {
        double value;
        double at4, at2, at1;
    };
    // Exact binary halves at each precision, and values just beside them.
    const Case cases[] = {
        {0.03125, 0.0313, 0.03, 0.0},  {-0.03125, -0.0313, -0.03, -0.0}, {1.125, 1.125, 1.13, 1.1},
        {-2.375, -2.375, -2.38, -2.4}, {12.25, 12.25, 12.25, 12.3},       {-12.25, -12.25, -12.25, -12.3},
        {0.12345, 0.1235, 0.12, 0.1},  {12.34, 12.34, 12.34, 12.3},       {1.234, 1.234, 1.23, 1.2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        WallTemplateData d;
        // One value passes through all three precisions at once: mapX takes four decimals, the
        // section's length two and its angle one.
        d.mapX = c.value;
        d.sections = {{c.value, c.value}};
        const firestore::ValueMap map = WallTemplate(d).toMap();
        EXPECT_EQ(map.value("mapX"), Value(c.at4));
        EXPECT_EQ(map.value("lengths"), numbers({c.at2}));
        EXPECT_EQ(map.value("angles"), numbers({c.at1}));
    }
}

TEST(WallTemplateWrite, OptionalKeysAreLeftOut)
{
    const WallTemplate t = readyTemplate({holdAt(0.5, 0.5)});
    const firestore::ValueMap map = t.toMap();
    for (const char* key : {"startLo", "startHi", "startArea", "feetArea", "topArea", "wideLens"}) {
        EXPECT_FALSE(map.contains(key)) << key;
    }
    // A plain hold has neither r nor o, and its grip is written even when it is the middle one, d
    // 1.
    EXPECT_EQ(map.value("holds"), Value::list({ValueMap{{"x", 0.5}, {"y", 0.5}, {"d", 1}}}));
    EXPECT_EQ(map.value("feet"), (ValueMap{{"l", 0.84}, {"r", 0.84}}));
    // z appears only for a vertical line with its zone on the left, so neither of these two lines
    // has it.
    EXPECT_EQ(ZoneLine({0.3, 0.4, true, true}).toMap().keys(), (QStringList{"l", "r", "v"}));
    EXPECT_EQ(ZoneLine({0.3, 0.4, false, false}).toMap().keys(), (QStringList{"l", "r"}));
    // Keys whose value may be null, such as mapX and focalMm, still belong to this list. Only the
    // six optional keys checked above are missing.
    const QStringList expectedKeys{"v",        "wallId",   "authorId", "name",    "mapX",   "mapY",
                                   "authorName", "photoUrl", "photoW", "photoH", "camMake", "camModel",
                                   "focalMm",  "focal35",  "bounds",   "lengths", "angles", "reach",
                                   "holds",    "feet",     "top"};
    EXPECT_EQ(map.keys(), expectedKeys);
    // The keys left out are the optional ones, so a save knows what to delete.
    QStringList leftOut;
    // Walking writtenKeys() in its own order puts leftOut in that order too, which the list
    // comparison below relies on.
    for (const QString& key : WallTemplate::writtenKeys()) {
        if (!map.contains(key)) leftOut.append(key);
    }
    EXPECT_EQ(leftOut, (QStringList{"startLo", "startHi", "startArea", "feetArea", "topArea", "wideLens"}));
}

TEST(WallTemplateWrite, SignatureFollowsTheContentOnly)
{
    const WallTemplate base = readyTemplate({holdAt(0.2, 0.3), holdAt(0.5, 0.5)});
    const QByteArray signature = base.signature();

    // The same content, built again or differing beyond the written precision, signs alike.
    EXPECT_EQ(readyTemplate({holdAt(0.2, 0.3), holdAt(0.5, 0.5)}).signature(), signature);
    // At four decimals 0.20001 is written as 0.2, so the bytes are the same. The first entry of
    // the changes below uses 0.2002, which survives the rounding.
    EXPECT_EQ(readyTemplate({holdAt(0.20001, 0.3), holdAt(0.5, 0.5)}).signature(), signature);
    // Only routeCount and updatedAt differ from the base, and neither is written.
    WallTemplateData stamped = base.data();
    stamped.routeCount = 40;
    stamped.updatedAt = QDateTime::fromMSecsSinceEpoch(5);
    EXPECT_EQ(WallTemplate(stamped).signature(), signature);

    // Any change to what generates does not.
    const WallTemplate changes[] = {
        readyTemplate({holdAt(0.2002, 0.3), holdAt(0.5, 0.5)}),
        readyTemplate({holdAt(0.5, 0.5), holdAt(0.2, 0.3)}),
        base.copyWith({.holds = QList<TemplateHold>{holdAt(0.2, 0.3), base.holds()[1].copyWith({.grip = HoldGrip::hard})}}),
        base.copyWith({.feet = ZoneLine::horizontal(0.8)}),
        base.copyWith({.topArea = QList<double>{0, 0, 1, 0, 1, 0.2}}),
        base.copyWith({.sections = QList<WallSection>{{4.0, 31.0}}}),
        base.copyWith({.reach = ReachCircle{0.5, 0.55, 0.31}}),
        base.copyWith({.wideLens = true}),
        base.copyWith({.focal35 = 26.0}),
    };
    // The second entry has the same two holds in swapped order and must still differ, so the order
    // of holds is part of the content.
    for (const WallTemplate& changed : changes) EXPECT_NE(changed.signature(), signature);
}

TEST(CompactJson, ValuesAndEscapes)
{
    struct Case {
        Value value;
        const char* json;
    };
    // Integers have no fraction, while doubles keep at least one decimal. Plain notation holds up
    // to 1e20 and down to 0.000001; beyond that an exponent is used. Values JSON cannot carry, NaN
    // and infinity, become null, and so does a Timestamp. Negative zero loses its sign, so -0.0
    // and 0.0 give the same bytes. Control characters are escaped, but ž stays as UTF-8, and a map
    // keeps the order its keys were given in, here b before a.
    const Case cases[] = {
        {Value(), "null"},
        {Value(false), "false"},
        {Value(-42), "-42"},
        {Value(1.0), "1.0"},
        {Value(-0.5), "-0.5"},
        {Value(0.0001), "0.0001"},
        {Value(1e21), "1e+21"},
        {Value(1e20), "100000000000000000000.0"},
        {Value(123.456), "123.456"},
        {Value(0.000001), "0.000001"},
        {Value(-1.5e-7), "-1.5e-7"},
        {Value(-0.0), "0.0"},
        {Value(0.1 + 0.2), "0.30000000000000004"},
        {Value(std::numeric_limits<double>::quiet_NaN()), "null"},
        {Value(std::numeric_limits<double>::infinity()), "null"},
        {Value(QStringLiteral("a\"b\\c\n\t\x01 ž")), "\"a\\\"b\\\\c\\n\\t\\u0001 \xc5\xbe\""},
        {Value(firestore::Timestamp{1, 0}), "null"},
        {Value::list({1, Value::list({}), ValueMap{}}), "[1,[],{}]"},
        {ValueMap{{"b", 1}, {"a", Value::list({0.25})}}, "{\"b\":1,\"a\":[0.25]}"},
    };
    for (const Case& c : cases) EXPECT_EQ(compactJson(c.value).toStdString(), std::string(c.json));
}

}  // namespace
}  // namespace vrex
