/*
 * Splits the backdrop into work that depends only on the area and work done for each frame.
 * layout() fixes the line positions, the twinkling crossings and one vignette byte per pixel;
 * render() combines them with a frame's colour, time, pulse and intensity. The small alpha and
 * size functions keep no state, so one layout serves any number of frames until the size changes.
 * In render() the order counts: columns overwrite the cleared image, rows blend over them,
 * diamonds follow through QPainter and the vignette goes last.
 */
#include "features/training/presentation/backdrop/DiscoGridPainter.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace vrex {

namespace {

constexpr int kSparkleMultiplier = 31153;
constexpr int kSparkleModulus = 65536;
constexpr int kSparkleEvery = 7;
constexpr double kSweepHalfBand = 0.25;
constexpr double kVignetteClearUpTo = 0.55;

double discoUnit(double value) { return std::clamp(value, 0.0, 1.0); }

// The hash sets the phase within one full turn and time adds 3 radians a second, so a diamond
// repeats about every 2.1 s. Its alpha and its half width both read this wave and so rise and fall
// together.
double discoSparkleWave(const DiscoGridFrame& frame, int hash)
{
    return std::sin(2 * std::numbers::pi * hash / 65535.0 + 3 * frame.seconds);
}

// Replaces the colour's own alpha rather than scaling it, so a translucent frame colour draws like
// an opaque one.
QColor discoAtAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(static_cast<float>(discoUnit(alpha)));
    return colour;
}

}  // namespace

DiscoGridLayout DiscoGridPainter::layout(QSizeF area)
{
    DiscoGridLayout grid;
    // A line exactly on the far edge is kept: a width of 56 gives 0, 28 and 56. render() skips it
    // as outside the pixels, but its crossings still count in the numbering below.
    for (double x = 0; x <= area.width(); x += kStep) grid.columns.push_back(x);
    for (double y = 0; y <= area.height(); y += kStep) grid.rows.push_back(y);
    // Crossings numbered column by column from 1; which twinkle depends only on the grid's size.
    std::int64_t n = 0;
    for (double x : grid.columns) {
        for (double y : grid.rows) {
            ++n;
            // The product is 64-bit, so large grids do not overflow it. Crossing 3 gives 93459 %
            // 65536 = 27923, which 7 divides, so it twinkles; crossing 1 gives 31153, which leaves
            // 3, so it does not.
            const int hash = static_cast<int>((n * kSparkleMultiplier) % kSparkleModulus);
            if (hash % kSparkleEvery == 0) grid.sparkles.push_back({QPointF(x, y), hash});
        }
    }
    // Cut to whole pixels. The floor at 0 keeps a negative size from becoming a huge unsigned
    // count in the resize.
    grid.width = std::max(0, static_cast<int>(area.width()));
    grid.height = std::max(0, static_cast<int>(area.height()));
    grid.vignette.resize(static_cast<std::size_t>(grid.width) * static_cast<std::size_t>(grid.height));
    // Half the shorter side, so on a wide area the left and right ends lie beyond the radius and
    // get the full 255.
    const double radius = std::min(grid.width, grid.height) / 2.0;
    const QPointF centre(grid.width / 2.0, grid.height / 2.0);
    std::size_t i = 0;
    for (int y = 0; y < grid.height; ++y) {
        for (int x = 0; x < grid.width; ++x, ++i) {
            // Sampled at the pixel's centre.
            const double r = radius > 0 ? std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) / radius : 1;
            // Linear between the clear part and the radius: r = 0.64 gives 0.09 / 0.45 = 0.2,
            // stored as 51.
            const double shape = discoUnit((r - kVignetteClearUpTo) / (1 - kVignetteClearUpTo));
            grid.vignette[i] = static_cast<quint8>(std::lround(shape * 255));
        }
    }
    return grid;
}

double DiscoGridPainter::base(const DiscoGridFrame& frame)
{
    // With a pulse of 0..1 this runs from 0.08 to 0.38, so the lines never vanish between beats.
    return 0.3 * discoUnit(frame.intensity) * frame.pulse + 0.08;
}

double DiscoGridPainter::sweep(const DiscoGridFrame& frame)
{
    // The band's centre in widths, from -0.3 up to 1.3. With a half band of 0.25 it is wholly
    // outside at both ends, so the jump back is not seen. At 4 s it stands at 0.7.
    return std::fmod(frame.seconds / kSweepSeconds, 1.6) - 0.3;
}

double DiscoGridPainter::columnAlpha(const DiscoGridFrame& frame, double x, double width)
{
    // The glow is a triangle around the band's centre: a column 0.125 widths away gets half of it,
    // 0.125 on top of the base. The width must not be 0; render() returns before that can happen.
    const double d = std::abs(x / width - sweep(frame));
    const double glow = d <= kSweepHalfBand ? 1 - d / kSweepHalfBand : 0;
    return discoUnit(0.25 * glow + base(frame));
}

double DiscoGridPainter::rowAlpha(const DiscoGridFrame& frame) { return discoUnit(0.8 * base(frame)); }

double DiscoGridPainter::sparkleAlpha(const DiscoGridFrame& frame, int hash)
{
    const double s = discoSparkleWave(frame, hash);
    // At full pulse the wave moves this between 0.15 and 0.99, at pulse 0 only between 0.15 and
    // 0.39.
    return discoUnit((0.5 * s + 0.5) * 0.6 * (0.4 + frame.pulse) + 0.15);
}

double DiscoGridPainter::sparkleHalfWidth(const DiscoGridFrame& frame, int hash)
{
    const double s = discoSparkleWave(frame, hash);
    return (0.5 * s + 0.5) * 2.2 * discoUnit(frame.intensity) + 1.2;
}

double DiscoGridPainter::vignetteEdgeAlpha(const DiscoGridFrame& frame)
{
    return discoUnit(0.25 * discoUnit(frame.intensity) * frame.pulse + 0.1);
}

void DiscoGridPainter::render(QImage& target, const DiscoGridLayout& grid, const DiscoGridFrame& frame)
{
    // The code below reads and writes the scan lines as premultiplied QRgb words, so another
    // format would give wrong colours or strides.
    Q_ASSERT(target.format() == QImage::Format_ARGB32_Premultiplied);
    const int width = target.width();
    const int height = target.height();
    target.fill(Qt::transparent);
    if (width <= 0 || height <= 0) return;

    // Lines one pixel wide, the colour laid over what is there (source over, premultiplied).
    const auto blend = [](QRgb* pixel, QRgb source) {
        // In premultiplied form a source channel is at most its alpha and the scaled one beneath
        // at most the inverse, so the sums stay within 255 without a clamp.
        const uint inverse = 255 - qAlpha(source);
        const QRgb under = *pixel;
        *pixel = qRgba(qRed(source) + qRed(under) * inverse / 255, qGreen(source) + qGreen(under) * inverse / 255,
                       qBlue(source) + qBlue(under) * inverse / 255, qAlpha(source) + qAlpha(under) * inverse / 255);
    };
    // Returns straight ARGB; both uses wrap it in qPremultiply() before it reaches the pixels.
    const auto premultiplied = [&frame](double alpha) { return discoAtAlpha(frame.colour, alpha).rgba(); };
    std::vector<std::pair<int, QRgb>> columns;
    for (double x : grid.columns) {
        const int column = static_cast<int>(x);
        if (column < width) columns.emplace_back(column, qPremultiply(premultiplied(columnAlpha(frame, x, width))));
    }
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
        // Plain assignment is enough: the image was just cleared and columns lie 28 pixels apart,
        // so nothing is underneath.
        for (const auto& [column, colour] : columns) line[column] = colour;
    }
    const QRgb row = qPremultiply(premultiplied(rowAlpha(frame)));
    for (double y : grid.rows) {
        const int at = static_cast<int>(y);
        if (at >= height) continue;
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(at));
        for (int x = 0; x < width; ++x) blend(line + x, row);
    }

    QPainter painter(&target);
    painter.setPen(Qt::NoPen);
    painter.setRenderHint(QPainter::Antialiasing, true);
    QPolygonF diamond(4);
    for (const DiscoGridLayout::Sparkle& sparkle : grid.sparkles) {
        const double k = sparkleHalfWidth(frame, sparkle.hash);
        const QPointF at = sparkle.at;
        diamond[0] = QPointF(at.x(), at.y() - 1.6 * k);
        diamond[1] = QPointF(at.x() + k, at.y());
        diamond[2] = QPointF(at.x(), at.y() + 1.6 * k);
        diamond[3] = QPointF(at.x() - k, at.y());
        painter.setBrush(discoAtAlpha(frame.colour, sparkleAlpha(frame, sparkle.hash)));
        painter.drawPolygon(diamond);
    }

    // Ended before the scan lines are written directly again, so the diamonds are complete in the
    // pixels the vignette blends over.
    painter.end();

    // The vignette over everything, its shape from the layout: one pass over the pixels, since a
    // gradient fill of the whole area costs several times more.
    if (grid.width != width || grid.height != height) return;
    std::array<QRgb, 256> shades{};
    const double edge = vignetteEdgeAlpha(frame);
    // One ready premultiplied colour per vignette level, so each pixel costs a lookup instead of a
    // colour conversion.
    for (int level = 0; level < 256; ++level) {
        shades[static_cast<std::size_t>(level)] = qPremultiply(discoAtAlpha(frame.colour, edge * level / 255.0).rgba());
    }
    const quint8* shape = grid.vignette.data();
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < width; ++x, ++shape) {
            if (*shape == 0) continue;
            const QRgb source = shades[*shape];
            // Over a fully clear pixel, source over gives the source itself, so the blend can be
            // skipped.
            if (line[x] == 0) {
                line[x] = source;
            } else {
                blend(line + x, source);
            }
        }
    }
}

}  // namespace vrex
