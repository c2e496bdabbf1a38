/*
 * Turns a wall id into a repeatable picture and paints it. The id is hashed to a seed, the seed
 * drives a small generator, and holdShapes turns its draws into capsules scaled to the area at
 * hand. No layout is stored: each paint starts the generator again from the seed, so the same seed
 * and size give the same picture. NoPhotoArt layers wash, capsules, badge and icon with colours
 * read from the theme at paint time, while WallCoverPlaceholder needs just its own colour.
 */
#include "core/walls/WallCoverArt.h"

#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vrex {

std::uint32_t wallCoverSeed(const QString& wallId)
{
    constexpr std::uint32_t offsetBasis = 2166136261u;
    constexpr std::uint32_t prime = 16777619u;
    std::uint32_t hash = offsetBasis;
    // Both bytes go in even when the high one is zero: for "A" the second XOR changes nothing, but
    // its multiplication still does. Skipping it would alter the seed of plain ASCII ids too. An
    // empty id returns the offset basis.
    for (const QChar unit : wallId) {
        const char16_t code = unit.unicode();
        hash ^= static_cast<std::uint32_t>(code & 0xFF);
        hash *= prime;
        hash ^= static_cast<std::uint32_t>(code >> 8);
        hash *= prime;
    }
    return hash;
}

double HoldDotsRandom::next()
{
    // The state moves on before it is mixed, because the mixing steps turn a state of 0 into 0;
    // seed 0 thus still gives a useful first draw.
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * 0x1.0p-53;
}

int holdShapeCount(double width, double height)
{
    namespace m = wallCoverArtMetrics;
    // Written as a negated test so that NaN lands here as well as zero and negative sides.
    if (!(width > 0) || !(height > 0)) return m::minShapes;
    // 300 × 200 gives 60000 / 2600 = 23.08, so 23 shapes; 100 × 100 gives 3.8 and is raised to 12.
    const double wanted = std::clamp(width * height / m::areaPerShape, double(m::minShapes), double(m::maxShapes));
    return static_cast<int>(std::lround(wanted));
}

std::vector<HoldShape> holdShapes(std::uint32_t seed, QSizeF size)
{
    namespace m = wallCoverArtMetrics;
    // A fresh generator per call: a larger area that needs more shapes repeats the same draws for
    // the earlier ones and appends the rest.
    HoldDotsRandom random(seed);
    const int count = holdShapeCount(size.width(), size.height());
    std::vector<HoldShape> shapes;
    shapes.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The order of the draws is part of the fixed picture: x, y, size, thickness, angle.
        const double x = random.next();
        const double y = random.next();
        const double length = m::minLength + m::lengthRange * random.next();
        const double thickness = random.next();
        const double angle = random.next();
        HoldShape shape;
        shape.centre = QPointF(x * size.width(), y * size.height());
        shape.length = length;
        // Thickness is 0.6 to 1.1 times the length. A length of 10 with a draw of 0.5 gives 0.85 ×
        // 10 / 2 = 4.25 on each side of the axis.
        shape.halfThickness = (0.6 + 0.5 * thickness) * length / 2;
        // Half a turn covers every direction, since a capsule looks the same when turned by 180
        // degrees.
        shape.angle = angle * std::numbers::pi;
        shapes.push_back(shape);
    }
    return shapes;
}

void HoldDotsPainter::paint(QPainter& painter, QSizeF size) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    for (const HoldShape& shape : holdShapes(seed_, size)) {
        // Saved per shape, otherwise each translation and rotation would add to those of the
        // shapes before it.
        painter.save();
        painter.translate(shape.centre);
        painter.rotate(shape.angle * 180 / std::numbers::pi);
        const QRectF capsule(-shape.length / 2, -shape.halfThickness, shape.length, 2 * shape.halfThickness);
        painter.drawRoundedRect(capsule, shape.halfThickness, shape.halfThickness);
        painter.restore();
    }
    painter.restore();
}

NoPhotoArt::NoPhotoArt(QColor artColour, QColor accentColour, std::uint32_t seed, QWidget* parent)
    : QWidget(parent), art_(artColour), accent_(accentColour), seed_(seed)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The colours are looked up while painting, so a theme change needs just a repaint.
    watchTheme(this, [this](const AppTheme&) { update(); });
}

HoldDotsPainter NoPhotoArt::dotsPainter() const
{
    namespace m = wallCoverArtMetrics;
    const bool dark = themeOf(this)->isDark();
    return HoldDotsPainter(withOpacity(art_, dark ? m::dotsDark : m::dotsLight), seed_);
}

void NoPhotoArt::paintEvent(QPaintEvent*)
{
    namespace m = wallCoverArtMetrics;
    const auto theme = themeOf(this);
    const bool dark = theme->isDark();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), withOpacity(art_, dark ? m::backgroundDark : m::backgroundLight));
    dotsPainter().paint(painter, QSizeF(size()));
    const QPointF centre = QRectF(rect()).center();
    const QRectF badge(centre.x() - m::badgeSize / 2, centre.y() - m::badgeSize / 2, m::badgeSize, m::badgeSize);
    // Set again because the dots painter restored the earlier pen on its way out, which would
    // outline the badge.
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(theme->colors.surface, m::badgeOpacity));
    painter.drawEllipse(badge);
    const QRectF icon(centre.x() - m::badgeIconSize / 2, centre.y() - m::badgeIconSize / 2, m::badgeIconSize,
                      m::badgeIconSize);
    paintGlyph(painter, icon, Glyph::terrain, accent_);
}

WallCoverPlaceholder::WallCoverPlaceholder(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void WallCoverPlaceholder::paintEvent(QPaintEvent*)
{
    namespace m = wallCoverArtMetrics;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), withOpacity(colour_, m::placeholderOpacity));
    const QPointF centre = QRectF(rect()).center();
    paintGlyph(painter,
               QRectF(centre.x() - m::placeholderIconSize / 2, centre.y() - m::placeholderIconSize / 2,
                      m::placeholderIconSize, m::placeholderIconSize),
               Glyph::terrain, colour_);
}

}  // namespace vrex
