/*
 * Stacks a photo and a small ascent dot so that either can change without the other being redrawn.
 * The photo sits in a layer inside a rounded frame, while the dot is a sibling of that frame, so
 * the frame's corners and edges do not cut it off. setPhoto() passes on only values that differ,
 * and setAscent() hands the dot's disc back and forth between the layer's mask and the dot. Theme
 * colours are read while painting, so the theme watches only ask for a repaint.
 */
#include "core/routes/widgets/cards/RouteCardThumbnail.h"

#include "core/holds/painters/FocusedThumb.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>

namespace vrex {

namespace thumbSize = routeCardThumbnailMetrics;

namespace {

// Without a photo: the accent lightly tinted, the route icon in the middle.
class RouteCardThumbPlaceholder final : public QWidget {
public:
    RouteCardThumbPlaceholder()
    {
        setObjectName(QStringLiteral("routeCardThumbPlaceholder"));
        // Clicks pass through to the widget beneath instead of ending on the placeholder.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QColor accent = colorsOf(this).accent;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(rect(), withOpacity(accent, thumbSize::placeholderTint));
        const double icon = thumbSize::placeholderIcon;
        // In a 56 pixel box the 26 pixel icon starts at (56 - 26) / 2 = 15 on both axes.
        paintGlyph(painter, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), Glyph::route, accent);
    }
};

// The photo's rounded corners; its region never changes, so it never asks the photo to repaint.
class RouteCardThumbFrame final : public QWidget {
public:
    explicit RouteCardThumbFrame(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(thumbSize::side, thumbSize::side);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, thumbSize::side, thumbSize::side), thumbSize::radius, thumbSize::radius);
        // A widget's mask clips its children too, which rounds the photo and the placeholder alike
        // without either drawing corners itself.
        setMask(QRegion(shape.toFillPolygon().toPolygon()));
    }
};

}  // namespace

// ---- RouteAscentDot

RouteAscentDot::RouteAscentDot(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("routeAscentDot"));
    // The size has to be fixed before the mask is set, because the mask is cut from rect().
    setFixedSize(thumbSize::dotSize, thumbSize::dotSize);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Its region is its disc: the photo gives up exactly this disc while the dot shows.
    setMask(QRegion(rect(), QRegion::Ellipse));
    watchTheme(this, [this](const AppTheme&) { update(); });
}

void RouteAscentDot::setState(RouteAscentState state)
{
    if (state == state_) return;
    state_ = state;
    update();
}

// No value means there is nothing to draw, and paintEvent() stops on it. The tried colour belongs
// to the theme, so it is looked up on each call and not stored.
std::optional<QColor> RouteAscentDot::fill() const
{
    switch (state_) {
    case RouteAscentState::flash: return thumbSize::flashFill;
    case RouteAscentState::sent: return thumbSize::sentFill;
    case RouteAscentState::tried: return colorsOf(this).textMuted;
    case RouteAscentState::none: break;
    }
    return std::nullopt;
}

bool RouteAscentDot::showsCheck() const
{
    return state_ == RouteAscentState::flash || state_ == RouteAscentState::sent;
}

void RouteAscentDot::paintEvent(QPaintEvent*)
{
    const std::optional<QColor> colour = fill();
    if (!colour) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring: the whole disc in the surface colour, the fill inside it.
    painter.fillRect(rect(), colorsOf(this).surface);
    // With a dot of 18 and a ring of 2, the fill is a circle 14 pixels wide, from 2 to 16. The
    // square filled before it shows only as a disc because of the mask.
    const double ring = thumbSize::dotRing;
    painter.setPen(Qt::NoPen);
    painter.setBrush(*colour);
    painter.drawEllipse(QRectF(rect()).adjusted(ring, ring, -ring, -ring));
    if (showsCheck()) {
        // The check drawn here rather than as the kit's glyph: at this size its stroke must be bolder.
        const double unit = width() / 18.0;
        QPen pen(brand::white, thumbSize::dotCheckStroke * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The points are laid out on a grid of 18 units. At the present dot size one unit is one
        // pixel; another size would scale the points and the stroke together.
        const QPointF points[] = {{5.4 * unit, 9.3 * unit}, {7.9 * unit, 11.8 * unit}, {12.7 * unit, 6.8 * unit}};
        painter.drawPolyline(points, 3);
        return;
    }
    QFont font = painter.font();
    // Pixel sizes are whole numbers, so a fraction in dotTildeSize would be cut off. Unlike the
    // check, the tilde does not scale with the dot.
    font.setPixelSize(static_cast<int>(thumbSize::dotTildeSize));
    font.setWeight(QFont::Black);
    painter.setFont(font);
    painter.setPen(brand::white);
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("~"));
}

// ---- RouteCardThumbnail

RouteCardThumbnail::RouteCardThumbnail(std::optional<QString> imageUrl, QList<RoutePoint> holds, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("routeCardThumbnail"));
    setAttribute(Qt::WA_TranslucentBackground);
    // The slot is 56 + 3 = 59 pixels a side, which leaves room for the dot's overhang.
    const int slot = thumbSize::side + thumbSize::dotOverhang;
    setFixedSize(slot, slot);
    auto* frame = new RouteCardThumbFrame(this);
    frame->move(0, 0);
    // A widget has a single mask, so the corners stay on the frame and the disc is cut from this
    // layer; changing one leaves the other as it is.
    photoLayer_ = new QWidget(frame);
    photoLayer_->setObjectName(QStringLiteral("routeCardPhotoLayer"));
    photoLayer_->setGeometry(frame->rect());
    thumb_ = new FocusedThumb({.url = std::move(imageUrl),
                               .points = std::move(holds),
                               .side = thumbSize::side,
                               .decodeWidth = thumbSize::decodeWidth,
                               .placeholder = [] { return new RouteCardThumbPlaceholder; }},
                              photoLayer_);
    thumb_->move(0, 0);
    dot_ = new RouteAscentDot(this);
    // 56 + 3 - 18 = 41, so the dot spans 41 to 59: 15 pixels over the photo and 3 past its edge.
    const int corner = thumbSize::side + thumbSize::dotOverhang - thumbSize::dotSize;
    dot_->move(corner, corner);
    dot_->hide();
}

QSize RouteCardThumbnail::sizeHint() const { return size(); }

void RouteCardThumbnail::setPhoto(std::optional<QString> imageUrl, QList<RoutePoint> holds)
{
    // Each value is compared with what the photo holds now, so new holds on the same picture do
    // not set the URL again.
    if (imageUrl != thumb_->options().url) thumb_->setUrl(std::move(imageUrl));
    if (holds != thumb_->options().points) thumb_->setPoints(std::move(holds));
}

void RouteCardThumbnail::setAscent(RouteAscentState state)
{
    const bool shown = state != RouteAscentState::none;
    if (shown) {
        // The photo gives up the disc before the dot lies on it, so showing it repaints no photo.
        const QRegion disc = dot_->mask().translated(dot_->pos());
        // An empty mask means none is set, so the disc is cut once and a change from tried to sent
        // keeps the cut. The dot's position can be used as it stands, because the frame and the
        // layer both start at (0, 0).
        if (photoLayer_->mask().isEmpty()) photoLayer_->setMask(QRegion(photoLayer_->rect()).subtracted(disc));
        dot_->setState(state);
        dot_->show();
        dot_->raise();
        return;
    }
    dot_->hide();
    // The hidden dot takes the state none as well, so state() and fill() agree with what is on
    // screen.
    dot_->setState(state);
    photoLayer_->clearMask();
}

}  // namespace vrex
