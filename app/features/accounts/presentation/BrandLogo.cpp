/*
 * Draws the product logo as a tile whose side follows the window it stands in. A new parent, a
 * show event or a resize of that window leads to updateSide, which fixes the widget's size and
 * asks for a repaint; paintEvent then derives the tile's measures from the side. An accessibility
 * factory, installed with the first logo, presents the tile to screen readers as a single image.
 */
#include "features/accounts/presentation/BrandLogo.h"

#include "core/theme/AppLogo.h"
#include "core/theme/SharedColors.h"
#include "core/widgets/Blur.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

namespace brandLogoArt {
// The blue logo when the build carries it, else the application logo.
inline constexpr char blueLogoPath[] = ":/assets/images/logo-vrex-blue.png";
inline const QString accessibleName = QStringLiteral("Vrex");
const Shadow accentShadow{withOpacity(brandLogoMetrics::accent, 0.18), QPointF(0, 14), 36};
const Shadow darkShadow{withOpacity(shadowInk, 0.06), QPointF(0, 2), 8};
}  // namespace brandLogoArt

const QPixmap& brandLogoPixmap()
{
    // Loaded on the first call and kept, since a QPixmap needs a running application and so cannot
    // be a namespace constant.
    static const QPixmap blue(QString::fromLatin1(brandLogoArt::blueLogoPath));
    return blue.isNull() ? appLogoPixmap() : blue;
}

// Announced as one image with the product's name; the tile has no parts of its own.
class BrandLogoAccessible final : public QAccessibleWidget {
public:
    explicit BrandLogoAccessible(QWidget* logo) : QAccessibleWidget(logo, QAccessible::Graphic) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name) return brandLogoArt::accessibleName;
        return QAccessibleWidget::text(kind);
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* brandLogoAccessible(const QString& key, QObject* object)
{
    // Qt asks with the class name from the meta-object, namespace included, so this text has to
    // change with the class's name. Null leaves the object to other factories.
    if (key == QLatin1String("vrex::BrandLogo")) {
        if (auto* logo = qobject_cast<BrandLogo*>(object)) return new BrandLogoAccessible(logo);
    }
    return nullptr;
}

}  // namespace

int brandLogoSide(const QSize& window)
{
    const int shorter = std::min(window.width(), window.height());
    // A 400 by 800 window gives 0.42 * 400 = 168. A shorter side of 250 gives 105, raised to 120;
    // one of 500 gives 210, cut to 190.
    const int side = static_cast<int>(std::lround(brandLogoMetrics::windowShare * shorter));
    return std::clamp(side, brandLogoMetrics::minSide, brandLogoMetrics::maxSide);
}

BrandLogo::BrandLogo(QWidget* parent) : QWidget(parent)
{
    // The static's initialiser runs once per process, so further logos do not install the factory
    // again.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&brandLogoAccessible);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("brandLogo"));
    setAccessibleName(brandLogoArt::accessibleName);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The window comes first because updateSide reads its size; without one the side is the
    // minimum.
    followWindow();
    updateSide();
}

QRect BrandLogo::tileRect() const
{
    const QMargins& room = brandLogoMetrics::shadowRoom;
    return QRect(room.left(), room.top(), side_, side_);
}

bool BrandLogo::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // The logo may be built before it has a window: follow whichever window it ends up in.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) {
        followWindow();
        updateSide();
    }
    return handled;
}

bool BrandLogo::eventFilter(QObject* watched, QEvent* event)
{
    // Only the followed window's resizes count. The event is passed on, so the window still
    // handles it.
    if (watched == window_ && event->type() == QEvent::Resize) updateSide();
    return QWidget::eventFilter(watched, event);
}

void BrandLogo::followWindow()
{
    QWidget* now = window();
    // A logo without a parent is its own window; following itself would derive the side from a
    // size that the side determines.
    if (now == this) now = nullptr;
    if (now == window_) return;
    if (window_) window_->removeEventFilter(this);
    window_ = now;
    if (window_) window_->installEventFilter(this);
}

void BrandLogo::updateSide()
{
    const int side = window_ ? brandLogoSide(window_->size()) : brandLogoMetrics::minSide;
    // The size is compared as well because side_ starts at the minimum: a first call that yields
    // 120 must still fix the widget at 120 + 28 + 28 = 176 wide and 120 + 16 + 40 = 176 high.
    if (side == side_ && size() == tileRect().marginsAdded(brandLogoMetrics::shadowRoom).size()) return;
    side_ = side;
    setFixedSize(tileRect().marginsAdded(brandLogoMetrics::shadowRoom).size());
    update();
}

void BrandLogo::paintEvent(QPaintEvent*)
{
    namespace m = brandLogoMetrics;
    const QRectF tile(tileRect());
    const double radius = m::radius * side_;
    QPainterPath shape;
    shape.addRoundedRect(tile, radius, radius);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The blurred shadows are painted only for a new size; other repaints reuse the image.
    // shadowSide_ starts at 0, which no clamped side equals, so the first paint fills it.
    if (shadowSide_ != side_ || shadowCache_.size() != size()) {
        shadowCache_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
        shadowCache_.fill(Qt::transparent);
        QPainter shadowPainter(&shadowCache_);
        paintShadow(shadowPainter, shape, brandLogoArt::accentShadow);
        paintShadow(shadowPainter, shape, brandLogoArt::darkShadow);
        shadowSide_ = side_;
    }
    painter.drawImage(QPoint(), shadowCache_);

    painter.fillPath(shape, brand::white);
    // A pen is centred on its path, so the outline moves in by half its width to stay inside the
    // tile, and the radius shrinks alike to keep the corners concentric.
    const double half = m::borderWidth / 2;
    painter.setPen(QPen(withOpacity(m::accent, m::borderOpacity), m::borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(tile.adjusted(half, half, -half, -half), radius - half, radius - half);

    const QPixmap& logo = brandLogoPixmap();
    if (logo.isNull()) return;
    // With a side of 150 the inset is 21, which leaves 108 by 108; a 200 by 100 logo is scaled to
    // 108 by 54 and centred.
    const double inset = m::padding * side_;
    const QRectF room = tile.adjusted(inset, inset, -inset, -inset);
    QSizeF fitted = QSizeF(logo.size()).scaled(room.size(), Qt::KeepAspectRatio);
    QRectF target(QPointF(), fitted);
    target.moveCenter(room.center());
    painter.drawPixmap(target, logo, QRectF(logo.rect()));
}

}  // namespace vrex
