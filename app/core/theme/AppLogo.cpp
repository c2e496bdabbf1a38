/*
 * Loads the logo image on first use and paints it with rounded corners, either through a painter
 * the caller supplies or through a small fixed-size widget.
 */
#include "core/theme/AppLogo.h"

#include <QPainter>
#include <QPainterPath>

namespace vrex {

const QPixmap& appLogoPixmap()
{
    // A QPixmap needs the QGuiApplication object, so the first call must come after that exists.
    static const QPixmap logo(QString::fromLatin1(appLogo::resourcePath));
    return logo;
}

void paintAppLogo(QPainter& painter, const QRectF& target)
{
    const QPixmap& logo = appLogoPixmap();
    if (logo.isNull()) return;
    // Keeps the hints and the clip from leaking into the caller's later painting.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(target, appLogo::radius, appLogo::radius);
    painter.setClipPath(clip);
    // The whole image is stretched to the target, so a target of other proportions distorts it.
    painter.drawPixmap(target, logo, QRectF(logo.rect()));
    painter.restore();
}

AppLogoView::AppLogoView(QWidget* parent) : QWidget(parent)
{
    setFixedSize(appLogo::size, appLogo::size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void AppLogoView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintAppLogo(painter, QRectF(rect()));
}

}  // namespace vrex
