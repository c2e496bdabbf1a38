#pragma once

// One boulder's pin on the competition map: a circle in its result's colour with a white ring and
// the boulder's number in white, always 28 px on the screen. A button for the mouse, the keyboard
// (Enter, numpad Enter, Space) and assistive technology; the tooltip is "<number>. <name>".
#include "core/widgets/KeyTapDetector.h"

#include <QColor>
#include <QString>

#include <functional>

namespace vrex {

namespace compMapPinLook {
inline constexpr double ring = 2;
inline constexpr double numberSize = 12;
inline constexpr int numberWeight = 800;
// The soft shadow the layer draws under each pin.
inline constexpr double shadowOpacity = 0.30;
inline constexpr double shadowOffsetY = 1.5;
inline constexpr double shadowBlur = 3;
inline constexpr int shadowRings = 3;
}  // namespace compMapPinLook

class CompMapPin : public KeyTapDetector {
    Q_OBJECT
public:
    CompMapPin(QString boulderId, QString number, QString tooltip, QColor colour, std::function<void()> onTap,
               QWidget* parent = nullptr);

    const QString& boulderId() const { return boulderId_; }
    const QString& number() const { return number_; }
    QColor colour() const { return colour_; }
    void setColour(QColor colour);
    void setLabels(QString number, QString tooltip);

    // The widget centred on a point of its parent.
    void centreOn(QPointF point);
    QPointF centre() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // A press that the zoomed map's drag carried away is no tap, though the pin moved along.
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF pressGlobal_;
    QString boulderId_;
    QString number_;
    QColor colour_;
};

}  // namespace vrex
