#pragma once

#include "core/theme/AppTheme.h"

#include <QIcon>
#include <QWidget>

#include <functional>

namespace vrex {

// An icon of a fixed size in a colour chosen from the theme (so it follows theme changes); both may
// change (a chevron that flips, a check that empties). Without a colour it takes the primary text
// colour.
class IconView : public QWidget {
    Q_OBJECT
public:
    using ColourOf = std::function<QColor(const AppTheme&)>;

    IconView(QIcon icon, int size, ColourOf colour, QWidget* parent = nullptr);

    void setIcon(QIcon icon);
    void setColourOf(ColourOf colour);
    QColor colour() const;
    // Turns the icon about its centre, clockwise, by the angle in radians (a tilted push pin).
    void setAngle(double radians);
    double angle() const { return angle_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon_;
    ColourOf colourOf_;
    double angle_ = 0;
};

}  // namespace vrex
