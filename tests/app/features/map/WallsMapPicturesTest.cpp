// Pictures of the walls map offline (no tile answers) with pins and the peek card, in both modes,
// checked for the grey background, the pins' colours and the card (no stored reference images).
// VREX_PICTURES_DIR=<folder> keeps them as PNG.
#include "core/walls/OutdoorColors.h"
#include "tests/app/features/map/WallsMapFixture.h"
#include "tests/support/Pictures.h"

namespace vrex::testing {
namespace {

class WallsMapPicturesTest : public WallsMapTest, public ::testing::WithParamInterface<ThemeMode> {
protected:
    bool dark() const { return GetParam() == ThemeMode::dark; }
    QString mode() const { return dark() ? QStringLiteral("dark") : QStringLiteral("light"); }
};

TEST_P(WallsMapPicturesTest, offlineWithPinsAndThePeekCard)
{
    std::vector<WallEntity> walls = {
        mapWall(QStringLiteral("w1"), QStringLiteral("Boulder Bar Bratislava"), 48.95, 19.6),
        mapWall(QStringLiteral("w2"), QStringLiteral("Gym Two"), 48.8, 19.1),
        mapWall(QStringLiteral("sk-a"), QStringLiteral("Crag A"), 49.05, 19.9, 0.2),
        mapWall(QStringLiteral("sk-b"), QStringLiteral("Crag B"), 48.7, 19.85, 0.9),
    };
    walls[0].location = QStringLiteral("Bratislava, Slovakia");
    open(QStringLiteral("/walls/map?wall=w1"), GetParam());
    setWalls(walls);
    map()->moveTo(LatLng{48.9, 19.5}, 9);
    settle();
    const QImage image = takePicture(*scope, QStringLiteral("walls_map_offline_") + mode());

    const QRect mapPlace = placeOf(map(), scope);
    // No tile: the grey background.
    EXPECT_TRUE(nearColour(image.pixel(mapPlace.left() + 5, mapPlace.top() + 200), QColor::fromRgba(0xFFE0E0E0), 8))
        << std::hex << image.pixel(mapPlace.left() + 5, mapPlace.top() + 200);
    const struct {
        LatLng point;
        QColor colour;
        int size;
    } pins[] = {{{48.95, 19.6}, QColor::fromRgba(0xFFEF4444), 52},
                {{48.8, 19.1}, QColor::fromRgba(0xFF1769CC), 44},
                {{49.05, 19.9}, outdoorTint(0.2), 44},
                {{48.7, 19.85}, outdoorTint(0.9), 44}};
    for (const auto& pin : pins) {
        const QPointF tip = map()->pointOf(pin.point) + mapPlace.topLeft();
        const QRect head(QPoint(int(tip.x()) - pin.size / 4, int(tip.y()) - pin.size * 3 / 4), QSize(pin.size / 2, pin.size / 4));
        EXPECT_TRUE(showsColour(image, pin.colour, head, 2)) << pin.colour.name().toStdString();
    }
    // The peek card at the bottom, in the theme's surface, with the accent "Open wall".
    const QRect peek = placeOf(screen()->peekCard(), scope);
    EXPECT_TRUE(mapPlace.contains(peek));
    EXPECT_EQ(mapPlace.bottom() - peek.bottom(), 12);
    const AppColors& colors = dark() ? darkColors() : lightColors();
    EXPECT_TRUE(showsColour(image, colors.surface, peek.adjusted(100, 8, -100, -8), 3));
    EXPECT_TRUE(showsColour(image, colors.accent, peek, 40));
    // The terrain picture's tinted square at the card's left.
    const QRect thumb = placeOf(screen()->peekCard()->thumb(), scope);
    EXPECT_EQ(thumb.size(), QSize(64, 64));
    EXPECT_TRUE(nearColour(image.pixel(thumb.left() + 6, thumb.center().y()), over(withOpacity(colors.accent, 0.10), colors.surface), 6))
        << std::hex << image.pixel(thumb.left() + 6, thumb.center().y());
}

INSTANTIATE_TEST_SUITE_P(Modes, WallsMapPicturesTest, ::testing::Values(ThemeMode::light, ThemeMode::dark),
                         [](const ::testing::TestParamInfo<ThemeMode>& mode) {
                             return std::string(mode.param == ThemeMode::dark ? "dark" : "light");
                         });

}  // namespace
}  // namespace vrex::testing
