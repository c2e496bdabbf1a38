/*
 * Checks the stored look of a photo: which views a tap steps through, the view shown now, and the
 * picture adjustments. Stored JSON goes through PhotoLook::fromJson, which repairs most bad values
 * and refuses a few, and PhotoLookSetting wraps that for the saved text. The changing methods
 * return new looks, so the tests can chain them and still compare with the one they began from.
 * Across these paths the route view stays in the cycle and is the view to fall back on.
 */
#include "core/photo_look/PhotoLook.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

using namespace vrex;
using V = PhotoView;

namespace {
// fromJson takes a value, not a document, so the object or array is unwrapped here. Text that does
// not parse would come out as an empty array.
QJsonValue json(const char* text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
}
}  // namespace

TEST(PhotoView, namesAndDarkening)
{
    const std::tuple<V, const char*, double, int> cases[] = {
        {V::route, "route", 0, 0}, {V::dim25, "dim25", 0.25, 25}, {V::dim50, "dim50", 0.5, 50},
        {V::dim75, "dim75", 0.75, 75}, {V::plain, "plain", 0, 0},
    };
    for (const auto& [view, name, dim, percent] : cases) {
        EXPECT_EQ(photoViewName(view), name);
        EXPECT_EQ(photoViewFromName(name), view);
        EXPECT_EQ(photoViewDim(view), dim);
        EXPECT_EQ(photoViewDimPercent(view), percent);
    }
    // Names must match in case too.
    EXPECT_EQ(photoViewFromName("Route"), std::nullopt);
}

TEST(PhotoLook, readsStoredJsonTolerantly)
{
    const auto look = PhotoLook::fromJson(
        json(R"({"cycle":["dim75","sepia","dim75"],"view":"noir","sat":250,"sharp":-5})"));
    ASSERT_TRUE(look);
    // The unknown "sepia" and the second dim75 are dropped, and route is put first although the
    // stored list lacks it. The unknown view falls back to route, 250 is cut to 100 and -5 is
    // raised to 0.
    EXPECT_EQ(look->cycle, (std::vector<V>{V::route, V::dim75}));
    EXPECT_EQ(look->view, V::route);
    EXPECT_EQ(look->saturation, 100);
    EXPECT_EQ(look->sharpness, 0);
    EXPECT_EQ(look->shadows, 0);
    EXPECT_EQ(look->brightness, 0);
    EXPECT_TRUE(look->focus);

    struct Case {
        const char* json;
        PhotoLook expected;
    };
    PhotoLook full;
    full.cycle = {V::route, V::dim25, V::plain};
    full.view = V::plain;
    full.saturation = -100;
    full.sharpness = 100;
    full.shadows = 40;
    full.brightness = -30;
    full.focus = false;
    // Values of the wrong type read as their defaults. A sharpness of 2.5 is not rounded either:
    // it becomes 30, which is the default.
    PhotoLook defaultsButSharp;
    defaultsButSharp.sharpness = 30;
    // In the first case the cycle is stored as plain, dim25 and comes back in the fixed order with
    // route in front; -300 and 700 are cut to -100 and 100.
    const Case cases[] = {
        {R"({"cycle":["plain","dim25"],"view":"plain","sat":-300,"sharp":700,"shadows":40,"bright":-30,"focus":false})",
         full},
        {R"({})", PhotoLook{}},
        {R"({"cycle":null,"sat":"10","sharp":2.5,"shadows":true,"focus":"no"})", defaultsButSharp},
        {R"([1,2,3])", PhotoLook{}},
    };
    for (const Case& c : cases) EXPECT_EQ(PhotoLook::fromJson(json(c.json)), c.expected) << c.json;

    // A cycle that is present but not a list refuses the whole look, whereas a null cycle above
    // counts as absent.
    EXPECT_EQ(PhotoLook::fromJson(json(R"({"cycle":"plain"})")), std::nullopt);
    EXPECT_EQ(PhotoLook::fromJson(json(R"({"cycle":{"a":1}})")), std::nullopt);
}

TEST(PhotoLook, storedSettingAlwaysStartsInTheRouteView)
{
    PhotoLook look;
    look.cycle = {V::route, V::dim75};
    look.view = V::dim75;
    look.brightness = 20;
    const QString stored = PhotoLookSetting::write(look);
    // QJsonObject returns its keys sorted, so this list does not depend on the order of writing.
    EXPECT_EQ(QJsonDocument::fromJson(stored.toUtf8()).object().keys(),
              (QStringList{"bright", "cycle", "focus", "sat", "shadows", "sharp", "view"}));
    PhotoLook expected = look;
    expected.view = V::route;
    EXPECT_EQ(PhotoLookSetting::read(stored), expected);

    EXPECT_EQ(PhotoLookSetting::key, "photo_look_v2");
    // Where fromJson would refuse the look, the setting gives the default one, so callers of read
    // need not handle a failure.
    for (const std::optional<QString>& broken :
         {std::optional<QString>(), std::optional<QString>("{not json"), std::optional<QString>(R"({"cycle":5})"),
          std::optional<QString>("")}) {
        EXPECT_EQ(PhotoLookSetting::read(broken), PhotoLook{});
    }
}

TEST(PhotoLook, tappingThroughTheCycle)
{
    PhotoLook look;  // route, dim50, plain
    EXPECT_EQ(look.next().view, V::dim50);
    EXPECT_EQ(look.withView(V::plain).next().view, V::route);
    EXPECT_EQ(look.withView(V::dim25).next().view, V::route);  // not in the cycle: to the first

    // Taking the shown view out of the cycle moves the look to route. Route itself cannot be taken
    // out, and an added view goes to its fixed place, not to the end.
    const PhotoLook withoutPlain = look.withView(V::plain).toggledInCycle(V::plain);
    EXPECT_EQ(withoutPlain.cycle, (std::vector<V>{V::route, V::dim50}));
    EXPECT_EQ(withoutPlain.view, V::route);
    EXPECT_EQ(look.toggledInCycle(V::route), look);
    EXPECT_EQ(look.toggledInCycle(V::dim25).cycle, (std::vector<V>{V::route, V::dim25, V::dim50, V::plain}));
    EXPECT_EQ(look.withView(V::dim50).toggledInCycle(V::dim75).view, V::dim50);
}

TEST(PhotoLook, adjustments)
{
    const PhotoLook look;
    EXPECT_EQ(look.withSharpness(-20).sharpness, 0);
    EXPECT_EQ(look.withSharpness(140).sharpness, 100);
    EXPECT_EQ(look.withSaturation(-100).saturation, -100);
    EXPECT_EQ(look.withShadows(50).shadows, 50);
    EXPECT_EQ(look.withBrightness(-10).brightness, -10);
    EXPECT_FALSE(look.withFocus(false).focus);
    // The original keeps its defaults, since each change above was made on a copy.
    EXPECT_EQ(look.saturation, 10);
    EXPECT_EQ(look.sharpness, 30);
}
