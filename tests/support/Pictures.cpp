#include "tests/support/Pictures.h"

#include "tests/support/EventLoop.h"

#include <QDir>
#include <QWidget>

#include <cmath>

namespace vrex::testing {

void keepPicture(const QImage& image, const QString& name)
{
    const QString folder = qEnvironmentVariable("VREX_PICTURES_DIR");
    if (!folder.isEmpty() && QDir().mkpath(folder)) image.save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

QImage takePicture(QWidget& widget, const QString& name, const QRect& area)
{
    widget.show();
    drainEvents();
    // Rendered onto a cleared picture: a widget that paints no background of its own must not show
    // whatever the memory held before.
    const QRect shown = area.isNull() ? widget.rect() : area;
    QPixmap grabbed(shown.size() * widget.devicePixelRatioF());
    grabbed.setDevicePixelRatio(widget.devicePixelRatioF());
    grabbed.fill(Qt::transparent);
    widget.render(&grabbed, QPoint(), QRegion(shown));
    const QImage image = grabbed.toImage().convertToFormat(QImage::Format_ARGB32);
    keepPicture(image, name);
    return image;
}

bool nearColour(QRgb pixel, QColor colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

int countColour(const QImage& image, QColor colour, const QRect& area, int tolerance)
{
    const QRect inside = area.isNull() ? image.rect() : area.intersected(image.rect());
    int count = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) count += nearColour(image.pixel(x, y), colour, tolerance);
    }
    return count;
}

bool showsColour(const QImage& image, QColor colour, const QRect& area, int tolerance)
{
    const QRect inside = area.isNull() ? image.rect() : area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (nearColour(image.pixel(x, y), colour, tolerance)) return true;
        }
    }
    return false;
}

QRect placeOf(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

QColor over(QColor top, QColor under)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}

}  // namespace vrex::testing
