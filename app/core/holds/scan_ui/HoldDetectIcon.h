#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

class QPainter;

namespace vrex {

namespace holdDetectIconAsset {
inline constexpr char path[] = ":/assets/images/hold_detect_icon.svg";
}  // namespace holdDetectIconAsset

// The hold-detection pictogram at size × size logical pixels (for a device pixel ratio), every
// painted pixel in the colour and the picture's own alpha kept. Rendered once per colour and size.
QImage holdDetectIconImage(QColor colour, double size, qreal devicePixelRatio = 1);
void paintHoldDetectIcon(QPainter& painter, const QRectF& target, QColor colour);

// The pictogram as a widget of a fixed size.
class HoldDetectIcon : public QWidget {
public:
    HoldDetectIcon(QColor colour, double size, QWidget* parent = nullptr);

    void setColour(QColor colour);
    QColor colour() const { return colour_; }
    double iconSize() const { return size_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
    double size_;
};

}  // namespace vrex
