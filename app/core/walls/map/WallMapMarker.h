#pragma once

// One route on the wall's plan: a circle in its grade's colour with the grade in the climber's
// scale, white-bordered and shadowed, larger and glowing when highlighted. A button for the mouse,
// the keyboard (Enter, numpad Enter, Space) and assistive technology ("<name> <grade>"); the
// tooltip is the route's name.
#include "core/widgets/KeyTapDetector.h"

#include <QColor>
#include <QString>

#include <functional>

namespace vrex {

namespace wallMapMarkerLook {
inline constexpr double border = 1.5;
inline constexpr double highlightBorder = 2.2;
inline constexpr double shadowOpacity = 0.33;
inline constexpr double shadowOffsetY = 1;
inline constexpr double shadowBlur = 3;
inline constexpr double glowOpacity = 0.9;
inline constexpr double glowSpread = 2.5;
inline constexpr double labelSize = 8.5;
inline constexpr int labelWeight = 800;
inline constexpr double labelInset = 2;
// Room around the circle for its shadow and glow.
inline constexpr int margin = 5;
}  // namespace wallMapMarkerLook

class WallMapMarker : public KeyTapDetector {
    Q_OBJECT
public:
    // `gradeLabel`: the grade as the climber reads it; `name`: the route's name as shown.
    WallMapMarker(QString gradeLabel, QString name, QColor colour, bool highlighted, std::function<void()> onTap,
                  QWidget* parent = nullptr);

    const QString& gradeLabel() const { return gradeLabel_; }
    const QString& name() const { return name_; }
    QColor colour() const { return colour_; }
    bool highlighted() const { return highlighted_; }
    // The circle's diameter on the screen.
    double diameter() const;
    void setLabels(QString gradeLabel, QString name);
    // The overlay's fade during a peek.
    void setOpacity(double opacity);

    // The widget centred on a point of its parent.
    void centreOn(QPointF point);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString gradeLabel_;
    QString name_;
    QColor colour_;
    bool highlighted_;
    double opacity_ = 1;
};

}  // namespace vrex
