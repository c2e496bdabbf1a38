#pragma once

// Photos and holds for the share picture's tests: a climbing wall drawn as a photo would show it
// (a lit panel, bolt holes, coloured holds) and the route's holds on it, one of each type, one
// traced by its outline and one on the route's second photo.
#include "core/routes/RoutePoint.h"
#include "features/routes/domain/share/RoutePostData.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace vrex::routepost_testing {

struct WallHold {
    double x;
    double y;
    HoldType type;
    HoldMarkerSize size;
    QColor colour;
};

inline const std::vector<WallHold>& wallHolds()
{
    static const std::vector<WallHold> holds{
        {0.30, 0.82, HoldType::start, HoldMarkerSize::medium, QColor(250, 210, 40)},
        {0.42, 0.64, HoldType::movement, HoldMarkerSize::medium, QColor(230, 60, 50)},
        {0.55, 0.50, HoldType::movement, HoldMarkerSize::large, QColor(40, 160, 220)},
        {0.48, 0.33, HoldType::zone, HoldMarkerSize::small, QColor(120, 200, 90)},
        {0.62, 0.18, HoldType::top, HoldMarkerSize::medium, QColor(240, 120, 200)},
        {0.25, 0.92, HoldType::feet, HoldMarkerSize::small, QColor(90, 90, 90)},
        {0.72, 0.58, HoldType::forbidden, HoldMarkerSize::medium, QColor(250, 150, 30)},
    };
    return holds;
}

// A wall photo of the size: a lit plywood panel with a grid of bolt holes and the holds above.
inline QImage wallPhoto(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient panel(0, 0, width, height);
    panel.setColorAt(0, QColor(214, 190, 150));
    panel.setColorAt(1, QColor(150, 122, 88));
    painter.fillRect(image.rect(), panel);
    QRadialGradient light(width * 0.35, height * 0.25, width * 0.8);
    light.setColorAt(0, QColor(255, 250, 235, 90));
    light.setColorAt(1, QColor(0, 0, 0, 70));
    painter.fillRect(image.rect(), light);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 45, 30));
    const double step = width / 16.0;
    for (double y = step / 2; y < height; y += step)
        for (double x = step / 2; x < width; x += step) painter.drawEllipse(QPointF(x, y), width / 400.0, width / 400.0);
    for (const WallHold& hold : wallHolds()) {
        const double r = width * (hold.size == HoldMarkerSize::large ? 0.035 : hold.size == HoldMarkerSize::small ? 0.012 : 0.02);
        painter.setBrush(hold.colour);
        painter.drawEllipse(QPointF(hold.x * width, hold.y * height), r * 1.2, r);
    }
    painter.end();
    return image;
}

inline QByteArray jpegBytes(const QImage& image, int quality = 90)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

// The route's holds: one per wall hold (the large one traced by an outline), and one on photo 1.
inline QList<RoutePoint> routeHolds()
{
    QList<RoutePoint> points;
    for (const WallHold& hold : wallHolds()) {
        RoutePoint point;
        point.x = hold.x;
        point.y = hold.y;
        point.type = hold.type;
        point.size = hold.size;
        if (hold.size == HoldMarkerSize::large) {
            QList<double> outline;
            for (int i = 0; i < 12; ++i) {
                const double a = 2 * M_PI * i / 12;
                outline << hold.x + 0.05 * std::cos(a) << hold.y + 0.055 * std::sin(a);
            }
            point.outline = outline;
        }
        points << point;
    }
    RoutePoint elsewhere;
    elsewhere.x = 0.5;
    elsewhere.y = 0.5;
    elsewhere.photoIndex = 1;
    points << elsewhere;
    return points;
}

inline RoutePostData sendPost(const QImage& photo, const QImage& logo, int attempts = 3)
{
    RoutePostData data;
    data.grade = QStringLiteral("6A+");
    data.name = QStringLiteral("Žltá Šípka");
    data.authors = QStringLiteral("Anna and Bob");
    data.wall = QStringLiteral("Boulder Bar");
    data.attempts = attempts;
    data.holds = routeHolds();
    data.photo = photo;
    data.logo = logo;
    return data;
}

}  // namespace vrex::routepost_testing
