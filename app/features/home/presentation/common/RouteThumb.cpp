/*
 * Shows a small rounded picture of a route, or an icon on a tint in its place. A route document is
 * first reduced to a RouteThumbPicture, and both constructors and both setters meet at that value.
 * setPicture compares it with the one shown and passes on just the parts that differ. The picture
 * itself is left to FocusedThumb, which gets the placeholder as a factory.
 */
#include "features/home/presentation/common/RouteThumb.h"

#include "core/holds/painters/FocusedThumb.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

namespace {

// A terrain icon in the accent on the accent's pale tint.
class RouteThumbPlaceholder final : public QWidget {
public:
    explicit RouteThumbPlaceholder(Glyph glyph) : glyph_(glyph)
    {
        setObjectName(QStringLiteral("routeThumbPlaceholder"));
        setFixedSize(routeThumbMetrics::side, routeThumbMetrics::side);
        // The accent is read while painting, so a repaint is enough to follow the theme.
        watchTheme(this, [this](const AppTheme&) { update(); });
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        namespace m = routeThumbMetrics;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = colorsOf(this).accent;
        painter.fillRect(rect(), withOpacity(accent, m::placeholderTint));
        const double icon = m::placeholderIcon;
        // Centres the icon: (64 - 26) / 2 leaves 19 px on each side.
        paintGlyph(painter, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), glyph_, accent);
    }

private:
    Glyph glyph_;
};

}  // namespace

RouteThumb::RouteThumb(std::optional<firestore::ValueMap> route, QWidget* parent)
    : RouteThumb(routeThumbPicture(route), Glyph::terrain, parent)
{
}

RouteThumb::RouteThumb(RouteThumbPicture picture, Glyph placeholder, QWidget* parent) : QWidget(parent), picture_(std::move(picture))
{
    namespace m = routeThumbMetrics;
    setObjectName(QStringLiteral("routeThumb"));
    setFixedSize(m::side, m::side);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, m::side, m::side), m::radius, m::radius);
    // A mask clips child widgets too, so the thumb inside needs no rounding of its own.
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The factory captures the glyph by value, as it may be called after this constructor has
    // returned.
    thumb_ = new FocusedThumb({.url = picture_.url,
                               .points = picture_.points,
                               .side = m::side,
                               .decodeWidth = m::decodeWidth,
                               .placeholder = [placeholder] { return new RouteThumbPlaceholder(placeholder); }},
                              this);
    layout->addWidget(thumb_);
}

void RouteThumb::setRoute(const std::optional<firestore::ValueMap>& route) { setPicture(routeThumbPicture(route)); }

void RouteThumb::setPicture(const RouteThumbPicture& next)
{
    if (next == picture_) return;
    // New points for the same url leave the url alone, and the other way round. picture_ is
    // replaced last because both comparisons need the old value.
    if (next.url != picture_.url) thumb_->setUrl(next.url);
    if (next.points != picture_.points) thumb_->setPoints(next.points);
    picture_ = next;
}

}  // namespace vrex
