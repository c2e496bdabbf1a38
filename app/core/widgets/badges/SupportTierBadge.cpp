/*
 * Paints a supporter tier's badge, either the tier's glyph in its colour or its image within a
 * ringed white circle. All the drawing sits in the static paintBadge, so a caller with its own
 * painter gets the same picture as the widget, whose paintEvent only passes its size and tier.
 * Images come from a cache shared by all badges and kept until the program ends.
 */
#include "core/widgets/badges/SupportTierBadge.h"

#include "core/theme/SharedColors.h"
#include "core/widgets/Icons.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace vrex {

QIcon supportTierIcon(SupportTierIcon icon)
{
    switch (icon) {
    case SupportTierIcon::grain: return glyphIcon(Glyph::grain);
    case SupportTierIcon::cleaningServices: return glyphIcon(Glyph::cleaningServices);
    case SupportTierIcon::link: return glyphIcon(Glyph::link);
    case SupportTierIcon::backpack: return glyphIcon(Glyph::backpack);
    case SupportTierIcon::allInclusive: return glyphIcon(Glyph::allInclusive);
    case SupportTierIcon::landscape: return glyphIcon(Glyph::landscape);
    case SupportTierIcon::favorite: return glyphIcon(Glyph::favorite);
    }
    // With no default case, a compiler can warn when a new enumerator has no line above; a value
    // outside the list gives a null icon.
    return {};
}

namespace {

namespace tierBadgeMetrics {
constexpr double ringWidth = 1.2;
constexpr double innerPadding = 0.12;  // of the size
}  // namespace tierBadgeMetrics

// Badge images are small and few: each is read once.
const QPixmap& tierBadgeImage(const QString& asset)
{
    // The path is the key, and a path that fails to load keeps its null pixmap, so it is not tried
    // again. Use the returned reference before asking for another image, as an insertion can move
    // the entries.
    static QHash<QString, QPixmap> images;
    auto it = images.find(asset);
    if (it == images.end()) it = images.insert(asset, QPixmap(asset));
    return it.value();
}

}  // namespace

SupportTierBadge::SupportTierBadge(const SupportTier& tier, double size, QWidget* parent)
    : QWidget(parent), tier_(tier), size_(size)
{
    // A size of 15.84 gives a 16 px widget, while size_ keeps 15.84 for the drawing.
    const int side = static_cast<int>(std::ceil(size));
    setFixedSize(side, side);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SupportTierBadge::paintBadge(QPainter& painter, const QRectF& square, const SupportTier& tier)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (tier.asset.isEmpty()) {
        paintIcon(painter, square, supportTierIcon(tier.icon), tier.colour);
        painter.restore();
        return;
    }
    // The ring lies inside the square, as a border does.
    const double half = tierBadgeMetrics::ringWidth / 2;
    // A pen is centred on its path, so moving each edge in by half of 1.2 keeps the whole stroke
    // within the square.
    painter.setPen(QPen(tier.colour, tierBadgeMetrics::ringWidth));
    painter.setBrush(brand::white);
    painter.drawEllipse(square.adjusted(half, half, -half, -half));
    // For a 20 px square the inset is 2.4, which leaves 15.2 px for the image.
    const double inset = square.width() * tierBadgeMetrics::innerPadding;
    const QRectF room = square.adjusted(inset, inset, -inset, -inset);
    const QPixmap& image = tierBadgeImage(tier.asset);
    // An image that could not be read leaves the ring and the white disc alone.
    if (!image.isNull()) {
        // Scaled to fit, centred, keeping its proportions.
        QSizeF fitted = QSizeF(image.size()).scaled(room.size(), Qt::KeepAspectRatio);
        // A 100 by 50 image in 15.2 px of room becomes 15.2 by 7.6, with equal space above and
        // below.
        const QRectF target(room.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        painter.drawPixmap(target, image, QRectF(image.rect()));
    }
    painter.restore();
}

void SupportTierBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBadge(painter, QRectF(0, 0, size_, size_), tier_);
}

}  // namespace vrex
