#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QRectF>

namespace vrex::testing {

// A plan of the gym for the maps' tests: a light floor with a few darker walls drawn on it.
inline QImage gymPlanPicture(int width, int height)
{
    QImage plan(width, height, QImage::Format_RGB32);
    plan.fill(QColor(0xEE, 0xEA, 0xE2));
    QPainter p(&plan);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x8A, 0x82, 0x76), width / 60.0));
    p.setBrush(QColor(0xD6, 0xCF, 0xC2));
    p.drawRect(QRectF(width * 0.05, height * 0.08, width * 0.9, height * 0.18));
    p.drawRect(QRectF(width * 0.05, height * 0.74, width * 0.55, height * 0.18));
    p.drawRect(QRectF(width * 0.72, height * 0.4, width * 0.22, height * 0.52));
    return plan;
}

}  // namespace vrex::testing
