/*
 * Paints one numbered map pin and tells a tap on it from a drag of the map. Tap and key handling
 * come from KeyTapDetector; this class adds the global position of the press, which decides at
 * release whether a tap may count. Colour and labels can change on a living pin, and both setters
 * schedule the repaint themselves.
 */
#include "features/competitions/presentation/live/CompMapPin.h"

#include "core/theme/SharedColors.h"
#include "features/competitions/presentation/live/CompMapPins.h"

#include <QApplication>
#include <QFont>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vrex {

CompMapPin::CompMapPin(QString boulderId, QString number, QString tooltip, QColor colour, std::function<void()> onTap,
                       QWidget* parent)
    : KeyTapDetector(parent), boulderId_(std::move(boulderId)), colour_(colour)
{
    setObjectName(compMapPinObjectName(boulderId_));
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    const int side = int(compMapRules::pinSize);
    setFixedSize(side, side);
    setRingRadius(compMapRules::pinSize / 2);
    setOnTap(std::move(onTap));
    setLabels(std::move(number), std::move(tooltip));
}

void CompMapPin::setColour(QColor colour)
{
    if (colour_ == colour) return;
    colour_ = colour;
    update();
}

void CompMapPin::setLabels(QString number, QString tooltip)
{
    number_ = std::move(number);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    update();
}

void CompMapPin::centreOn(QPointF point)
{
    // Widgets sit on whole pixels: a 28 px pin centred on x = 100.4 would start at 86.4 and is
    // placed at 86.
    move(int(std::lround(point.x() - width() / 2.0)), int(std::lround(point.y() - height() / 2.0)));
}

QPointF CompMapPin::centre() const
{
    // Goes through QRectF because QRect::center() works in whole pixels: a 28 px pin at x = 86 has
    // its centre at 100, not 99.
    return QRectF(geometry()).center();
}

void CompMapPin::mousePressEvent(QMouseEvent* event)
{
    // Global, because the pin can move along with the map during the press, and local positions
    // would then hide the drag.
    pressGlobal_ = event->globalPosition();
    KeyTapDetector::mousePressEvent(event);
}

void CompMapPin::mouseReleaseEvent(QMouseEvent* event)
{
    // Measures the straight distance between press and release, not the path, so a drag that comes
    // back to its start can still be a tap.
    if (event->button() == Qt::LeftButton &&
        QLineF(event->globalPosition(), pressGlobal_).length() >= QApplication::startDragDistance()) {
        // Ends the press as a release away from the pin would: no tap.
        QMouseEvent away(event->type(), QPointF(-1, -1), event->scenePosition(), event->globalPosition(),
                         event->button(), event->buttons(), event->modifiers(), event->pointingDevice());
        KeyTapDetector::mouseReleaseEvent(&away);
        // Qt looks at the original event, so the copy's accepted state is carried back to it.
        event->setAccepted(away.isAccepted());
        return;
    }
    KeyTapDetector::mouseReleaseEvent(event);
}

void CompMapPin::paintEvent(QPaintEvent*)
{
    namespace m = compMapPinLook;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF box(rect());
    const QPointF centre = box.center();
    const double radius = compMapRules::pinSize / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(onPhoto::ink);
    painter.drawEllipse(centre, radius, radius);
    painter.setBrush(colour_);
    // Covers all but the rim of the white disc: radius 14 outside and 12 here leave a 2 px ring.
    painter.drawEllipse(centre, radius - m::ring, radius - m::ring);
    QFont font = this->font();
    font.setPixelSize(int(m::numberSize));
    font.setWeight(QFont::Weight(m::numberWeight));
    painter.setFont(font);
    painter.setPen(onPhoto::ink);
    painter.drawText(box, Qt::AlignCenter, number_);
}

}  // namespace vrex
