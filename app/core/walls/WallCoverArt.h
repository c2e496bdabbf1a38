#pragma once

// The generated picture of a wall without a photo: capsule-shaped "holds" scattered in the wall's
// colour around a mountain badge. The arrangement follows from the wall id through a hash and a
// generator of our own, fixed forever, so a wall shows the same picture on every run and device.
#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class QPainter;

namespace vrex {

namespace wallCoverArtMetrics {
inline constexpr double areaPerShape = 2600;
inline constexpr int minShapes = 12;
inline constexpr int maxShapes = 70;
inline constexpr double minLength = 5;
inline constexpr double lengthRange = 9;
inline constexpr double backgroundDark = 0.12;
inline constexpr double backgroundLight = 0.07;
inline constexpr double dotsDark = 0.22;
inline constexpr double dotsLight = 0.16;
inline constexpr double badgeSize = 56;
inline constexpr double badgeOpacity = 0.92;
inline constexpr double badgeIconSize = 28;
inline constexpr double placeholderOpacity = 0.1;
inline constexpr double placeholderIconSize = 40;
}  // namespace wallCoverArtMetrics

// The seed of a wall's picture: 32-bit FNV-1a over the id's UTF-16 code units (low byte, then high
// byte). Never change it: stored pictures of walls would change with it.
std::uint32_t wallCoverSeed(const QString& wallId);

// The picture's random numbers: splitmix64 over the seed, each draw a double in [0, 1) from the
// top 53 bits. Fixed forever, like the seed.
class HoldDotsRandom {
public:
    explicit HoldDotsRandom(std::uint32_t seed) : state_(seed) {}
    double next();

private:
    std::uint64_t state_;
};

// One capsule of the picture, in the drawing area's coordinates.
struct HoldShape {
    QPointF centre;
    double length = 0;         // 5..14 px
    double halfThickness = 0;  // across, also the corner radius
    double angle = 0;          // radians
};

// How many shapes an area holds: w × h / 2600 clamped to 12..70, rounded.
int holdShapeCount(double width, double height);
// The shapes of a seed in an area of that size.
std::vector<HoldShape> holdShapes(std::uint32_t seed, QSizeF size);

// Draws the shapes of a seed in one colour. Repaints only when the colour or the seed differs.
class HoldDotsPainter {
public:
    HoldDotsPainter(QColor dotColour, std::uint32_t seed) : colour_(dotColour), seed_(seed) {}
    void paint(QPainter& painter, QSizeF size) const;
    bool shouldRepaint(const HoldDotsPainter& previous) const
    {
        return previous.colour_ != colour_ || previous.seed_ != seed_;
    }
    QColor colour() const { return colour_; }
    std::uint32_t seed() const { return seed_; }

private:
    QColor colour_;
    std::uint32_t seed_;
};

// The generated picture: the art colour as a wash (0.12 dark, 0.07 light), the holds at 0.22 / 0.16,
// and in the centre a 56 px surface-coloured circle with a mountain in the accent colour.
class NoPhotoArt : public QWidget {
    Q_OBJECT
public:
    NoPhotoArt(QColor artColour, QColor accentColour, std::uint32_t seed, QWidget* parent = nullptr);
    std::uint32_t seed() const { return seed_; }
    QColor artColour() const { return art_; }
    // The painter for the current theme.
    HoldDotsPainter dotsPainter() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor art_;
    QColor accent_;
    std::uint32_t seed_;
};

// What a photo shows while it loads: the colour at 0.1 and a 40 px mountain in that colour.
class WallCoverPlaceholder : public QWidget {
    Q_OBJECT
public:
    explicit WallCoverPlaceholder(QColor colour, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
};

}  // namespace vrex
