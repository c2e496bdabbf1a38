#include "core/widgets/Blur.h"

#include <QCache>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace vrex {

namespace {

// Box sizes whose three passes approximate a Gaussian of the sigma.
std::array<int, 3> boxesFor(double sigma)
{
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4.0 * lower - 4));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i) sizes[static_cast<size_t>(i)] = i < m ? lower : upper;
    return sizes;
}

// One pass of a box blur of the given radius along rows (or columns), channel by channel; beyond
// the image's edges its edge pixels continue (a backdrop does not fade out at its border). Each
// output is the window's sum divided by its size, looked up in a table (a division per channel and
// pixel was most of the time), and the columns are summed row by row, so the pixels are read in
// the order they lie in memory.
void boxPass(QImage& image, int radius, bool horizontal)
{
    if (radius <= 0) return;
    const int w = image.width();
    const int h = image.height();
    if (w <= 0 || h <= 0) return;
    const int window = 2 * radius + 1;
    std::vector<quint8> quotient(static_cast<size_t>(255 * window + 1));
    for (size_t sum = 0; sum < quotient.size(); ++sum) quotient[sum] = static_cast<quint8>(sum / static_cast<size_t>(window));
    const auto mean = [&quotient](int sum) { return quotient[static_cast<size_t>(sum)]; };
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const auto row = [bits, stride](int y) { return reinterpret_cast<QRgb*>(bits + y * stride); };

    if (horizontal) {
        std::vector<QRgb> line(static_cast<size_t>(w));
        for (int y = 0; y < h; ++y) {
            QRgb* pixels = row(y);
            std::copy(pixels, pixels + w, line.begin());
            int sum[4] = {0, 0, 0, 0};
            const auto add = [&](int i, int sign) {
                const QRgb p = line[static_cast<size_t>(std::clamp(i, 0, w - 1))];
                sum[0] += sign * qAlpha(p);
                sum[1] += sign * qRed(p);
                sum[2] += sign * qGreen(p);
                sum[3] += sign * qBlue(p);
            };
            for (int i = -radius; i <= radius; ++i) add(i, 1);
            for (int i = 0; i < w; ++i) {
                pixels[i] = qRgba(mean(sum[1]), mean(sum[2]), mean(sum[3]), mean(sum[0]));
                add(i - radius, -1);
                add(i + radius + 1, 1);
            }
        }
        return;
    }
    // Down the columns: the sums of every column move one row at a time over a copy of the image.
    const QImage source = image.copy();
    const auto sourceRow = [&source, h](int y) {
        return reinterpret_cast<const QRgb*>(source.constScanLine(std::clamp(y, 0, h - 1)));
    };
    std::vector<int> sums(static_cast<size_t>(w) * 4, 0);
    const auto add = [&](int y, int sign) {
        const QRgb* pixels = sourceRow(y);
        int* sum = sums.data();
        for (int x = 0; x < w; ++x, sum += 4) {
            const QRgb p = pixels[x];
            sum[0] += sign * qAlpha(p);
            sum[1] += sign * qRed(p);
            sum[2] += sign * qGreen(p);
            sum[3] += sign * qBlue(p);
        }
    };
    for (int i = -radius; i <= radius; ++i) add(i, 1);
    for (int y = 0; y < h; ++y) {
        QRgb* pixels = row(y);
        const int* sum = sums.data();
        for (int x = 0; x < w; ++x, sum += 4) pixels[x] = qRgba(mean(sum[1]), mean(sum[2]), mean(sum[3]), mean(sum[0]));
        add(y - radius, -1);
        add(y + radius + 1, 1);
    }
}

void blurWithBoxes(QImage& image, const std::array<int, 3>& boxes)
{
    for (const int box : boxes) {
        boxPass(image, (box - 1) / 2, true);
        boxPass(image, (box - 1) / 2, false);
    }
}

// The longest run of equal lines (rows, or columns) of the image: its first line and length.
struct EqualLineRun {
    int first = 0;
    int length = 0;
};

EqualLineRun longestEqualRows(const QImage& image)
{
    const int h = image.height();
    const std::size_t bytes = static_cast<std::size_t>(image.width()) * sizeof(QRgb);
    EqualLineRun best;
    int start = 0;
    for (int y = 1; y <= h; ++y) {
        if (y < h && std::memcmp(image.constScanLine(y), image.constScanLine(y - 1), bytes) == 0) continue;
        if (y - start > best.length) best = EqualLineRun{start, y - start};
        start = y;
    }
    return best;
}

EqualLineRun longestEqualColumns(const QImage& image)
{
    const int w = image.width();
    const int h = image.height();
    // Whether column x equals column x - 1, row by row.
    std::vector<char> same(static_cast<std::size_t>(w), 1);
    same[0] = 0;
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 1; x < w; ++x) {
            if (line[x] != line[x - 1]) same[static_cast<std::size_t>(x)] = 0;
        }
    }
    EqualLineRun best;
    int start = 0;
    for (int x = 1; x <= w; ++x) {
        if (x < w && same[static_cast<std::size_t>(x)]) continue;
        if (x - start > best.length) best = EqualLineRun{start, x - start};
        start = x;
    }
    return best;
}

// The image with a band of `band.length` lines (rows, or columns) given `length` lines instead: the
// lines up to the shorter band's middle stay, the line there stands for the lines added (or those
// taken away), the lines after move by the difference.
QImage withRunLength(const QImage& image, EqualLineRun band, int length, bool rows)
{
    const int from = band.first + (std::min(band.length, length) - 1) / 2;
    const int added = length - band.length;
    const int w = image.width();
    const int h = image.height();
    QImage out(rows ? w : w + added, rows ? h + added : h, QImage::Format_ARGB32_Premultiplied);
    const auto source = [from, added](int i) {
        if (i <= from) return i;
        if (i <= from + added) return from;
        return i - added;
    };
    if (rows) {
        const std::size_t bytes = static_cast<std::size_t>(w) * sizeof(QRgb);
        for (int y = 0; y < out.height(); ++y) std::memcpy(out.scanLine(y), image.constScanLine(source(y)), bytes);
        return out;
    }
    std::vector<int> sources(static_cast<std::size_t>(out.width()));
    for (int x = 0; x < out.width(); ++x) sources[static_cast<std::size_t>(x)] = source(x);
    for (int y = 0; y < h; ++y) {
        const QRgb* in = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        QRgb* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) line[x] = in[sources[static_cast<std::size_t>(x)]];
    }
    return out;
}

}  // namespace

double blurSigma(double blurRadius)
{
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0;
}

QImage blurred(const QImage& image, double sigma)
{
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sigma <= 0 || result.isNull()) return result;
    const std::array<int, 3> boxes = boxesFor(sigma);
    // A box pass maps a run of equal lines longer than its window to a run of equal lines shorter by
    // the window, and the lines around it do not depend on the run's length. So a run longer than
    // all the passes' reach together is blurred cut short and put back: the same pixels for a card's
    // shadow (its straight sides) at a fraction of the work.
    int reach = 0;
    for (const int box : boxes) reach += (box - 1) / 2;
    const int keep = 2 * reach + 1;
    const EqualLineRun rows = longestEqualRows(result);
    const bool cutRows = rows.length > keep + 8;
    if (cutRows) result = withRunLength(result, rows, keep, true);
    const EqualLineRun columns = longestEqualColumns(result);
    const bool cutColumns = columns.length > keep + 8;
    if (cutColumns) result = withRunLength(result, columns, keep, false);
    blurWithBoxes(result, boxes);
    if (cutColumns) result = withRunLength(result, EqualLineRun{columns.first, keep}, columns.length, false);
    if (cutRows) result = withRunLength(result, EqualLineRun{rows.first, keep}, rows.length, true);
    return result;
}

namespace {

// Blurred shadows already made, by what decides their pixels: the shape as it lies in its image
// (moved by whole pixels only), the colour and the sigma. Every card of a list has the same shadow,
// and a list repaints on each scroll step or keystroke.
constexpr qsizetype kShadowCacheKib = 8 * 1024;

struct ShadowCache {
    QMutex mutex;  // shadows are painted on workers too (export pictures)
    QCache<QByteArray, QImage> images{kShadowCacheKib};
};

ShadowCache& shadowCache()
{
    static ShadowCache cache;
    return cache;
}

QByteArray shadowKey(const QPainterPath& placedShape, const Shadow& shadow, double sigma)
{
    QByteArray key;
    key.reserve(placedShape.elementCount() * 20 + 16);
    auto append = [&key](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    append(static_cast<int>(placedShape.fillRule()));
    for (int i = 0; i < placedShape.elementCount(); ++i) {
        const QPainterPath::Element element = placedShape.elementAt(i);
        append(static_cast<int>(element.type));
        append(element.x);
        append(element.y);
    }
    append(shadow.color.rgba64());
    append(sigma);
    return key;
}

QImage shadowImage(const QPainterPath& placedShape, QSize size, const Shadow& shadow, double sigma)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter shapePainter(&image);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        shapePainter.fillPath(placedShape, shadow.color);
    }
    return blurred(image, sigma);
}

}  // namespace

void paintShadow(QPainter& painter, const QPainterPath& shape, const Shadow& shadow, ShadowKeeping keeping)
{
    if (shadow.color.alpha() == 0) return;
    const double sigma = blurSigma(shadow.blur);
    const int margin = static_cast<int>(std::ceil(sigma * 3));
    const QRectF bounds = shape.boundingRect();
    const QRect area = bounds.toAlignedRect().adjusted(-margin, -margin, margin, margin);
    if (area.isEmpty()) return;
    const QPainterPath placed = shape.translated(-QPointF(area.topLeft()));
    const QByteArray key = shadowKey(placed, shadow, sigma);
    ShadowCache& cache = shadowCache();
    QImage image;
    {
        QMutexLocker lock(&cache.mutex);
        if (const QImage* made = cache.images.object(key)) image = *made;
    }
    if (image.isNull()) {
        image = shadowImage(placed, area.size(), shadow, sigma);
        const qsizetype kib = std::max<qsizetype>(1, image.sizeInBytes() / 1024);
        QMutexLocker lock(&cache.mutex);
        if (keeping == ShadowKeeping::kept && kib <= kShadowCacheKib) cache.images.insert(key, new QImage(image), kib);
    }
    painter.drawImage(QPointF(area.topLeft()) + shadow.offset, image);
}

qsizetype keptShadowBytes()
{
    ShadowCache& cache = shadowCache();
    QMutexLocker lock(&cache.mutex);
    return cache.images.totalCost() * 1024;
}

}  // namespace vrex
