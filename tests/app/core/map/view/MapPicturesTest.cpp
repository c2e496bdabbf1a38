// Pictures of a map with tiles and pins in both modes, checked for the pins' colours, their shadow
// and the credit button (no stored reference images). VREX_PICTURES_DIR=<folder> keeps them.
#include "core/map/MapAttribution.h"
#include "core/map/MapPins.h"
#include "core/map/MapTileLook.h"
#include "tests/app/core/map/view/MapTestSupport.h"
#include "tests/support/Pictures.h"

namespace vrex::testing {
namespace {

class MapPicturesTest : public MapTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    bool dark() const { return GetParam() == ThemeMode::dark; }
    QString mode() const { return dark() ? QStringLiteral("dark") : QStringLiteral("light"); }
};

TEST_P(MapPicturesTest, tilesPinsAndTheCredit)
{
    // Land-coloured tiles with one water tile, as the tile server would send them.
    const QColor land(242, 239, 233);
    const QColor water(170, 211, 223);
    for (int x = 0; x < 64; ++x) {
        for (int y = 0; y < 64; ++y) server->colours.insert(QStringLiteral("6/%1/%2").arg(x).arg(y), land);
    }
    server->colours.insert(QStringLiteral("6/35/22"), water);
    const LatLng indoor{48.9, 19.5};
    const LatLng selected{48.6, 21.2};
    VrexMap::Options options;
    options.center = defaultMapCenter;
    options.zoom = 6;
    options.markers = {vrexPin(indoor, QColor::fromRgba(0xFF1769CC), QStringLiteral("Indoor"), [] {}),
                       vrexPin({48.2, 17.8}, QColor::fromRgba(0xFF2F8A5B), QStringLiteral("Outdoor"), [] {}),
                       vrexPin(selected, QColor::fromRgba(0xFFEF4444), QStringLiteral("Selected"), [] {}, 52)};
    VrexMap* map = makeMap(std::move(options), QSize(640, 420), GetParam());
    ASSERT_TRUE(paintUntil(map, [&] { return ready >= 6 && loader->tilesUnderWay() == 0; }));
    const QImage image = takePicture(*host, QStringLiteral("vrex_map_%1").arg(mode()));

    const QColor shownLand = dark() ? QColor::fromRgba(mapTileLook::applyMatrix(mapTileLook::darkMatrix, land.rgba())) : land;
    EXPECT_TRUE(nearColour(image.pixel(20, 20), shownLand, 2)) << std::hex << image.pixel(20, 20);
    // Each pin: its colour in the head, above its point; the selected one bigger.
    const struct {
        LatLng point;
        QRgb colour;
        int size;
    } pins[] = {{indoor, 0xFF1769CC, 44}, {{48.2, 17.8}, 0xFF2F8A5B, 44}, {selected, 0xFFEF4444, 52}};
    for (const auto& pin : pins) {
        const QPointF tip = map->pointOf(pin.point);
        const QRect head(QPoint(int(tip.x()) - pin.size / 4, int(tip.y()) - pin.size * 3 / 4), QSize(pin.size / 2, pin.size / 4));
        EXPECT_TRUE(showsColour(image, QColor::fromRgba(pin.colour), head, 2)) << std::hex << pin.colour;
        // The shadow darkens the light tiles just beside the pin's head.
        if (!dark()) {
            const QRgb beside = image.pixel(int(tip.x()) + pin.size * 5 / 12, int(tip.y()) - pin.size * 5 / 8);
            EXPECT_LT(qGray(beside), qGray(shownLand.rgb())) << std::hex << beside;
        }
        // Nothing of the pin below its point.
        EXPECT_FALSE(showsColour(image, QColor::fromRgba(pin.colour), QRect(int(tip.x()) - 3, int(tip.y()) + 4, 6, 6), 2));
    }
    // The credit button: a round surface in the bottom right corner.
    const QRect credit = placeOf(map->attribution(), host);
    EXPECT_EQ(credit.size(), QSize(mapAttributionMetrics::buttonSize, mapAttributionMetrics::buttonSize));
    EXPECT_TRUE(showsColour(image, colorsOf(map).surface, credit, 12));

    // Opened, the line is shown in full inside the map.
    map->attribution()->setExpanded(true);
    const QImage open = takePicture(*host, QStringLiteral("vrex_map_credit_%1").arg(mode()));
    const QRect panel = placeOf(map->attribution(), host);
    EXPECT_TRUE(QRect(QPoint(0, 0), map->size()).contains(panel));
    EXPECT_GE(map->attribution()->link()->width(), map->attribution()->link()->sizeHint().width());
    EXPECT_TRUE(showsColour(open, colorsOf(map).accent, panel, 40));
}

INSTANTIATE_TEST_SUITE_P(Modes, MapPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& mode) {
                             return std::string(mode.param == ThemeMode::dark ? "dark" : "light");
                         });

}  // namespace
}  // namespace vrex::testing
