#pragma once

#include "core/theme/AppColors.h"
#include "core/theme/LookColours.h"
#include "core/widgets/Icons.h"

#include <QColor>
#include <QWidget>

class QPainter;

namespace vrex {

class ProgressRing;

// The looks images show while they load or when they failed.
namespace imageStateLook {
// The default placeholder: the photo blue at 7 % with the terrain glyph.
inline constexpr QColor photoBlue = imagePlaceholderBlue;
inline constexpr double placeholderOpacity = 0.07;
inline constexpr int placeholderIconSize = 36;
// The adaptive image's boxes: black at 12 %.
inline constexpr double shadeOpacity = 0.12;
inline constexpr int ringDiameter = 22;
inline constexpr double ringStroke = 2;
inline constexpr int brokenIconSize = 32;
}  // namespace imageStateLook

// Fills the rectangle, with rounded corners (antialiased) when the radius is positive.
void fillRoundedBox(QPainter& painter, const QRectF& box, const QColor& fill, double radius);

// A filled box with a glyph in its centre: what images show instead of a picture.
class ImageStateBox : public QWidget {
    Q_OBJECT
public:
    ImageStateBox(QColor fill, Glyph glyph, QColor iconColour, int iconSize, QWidget* parent = nullptr);

    QColor fill() const { return fill_; }
    Glyph glyph() const { return glyph_; }
    void setCornerRadius(double radius);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    Glyph glyph_;
    QColor iconColour_;
    int iconSize_;
    double radius_ = 0;
};

// A filled box with the progress ring in its centre.
class ImageLoadingBox : public QWidget {
    Q_OBJECT
public:
    ImageLoadingBox(QColor fill, QWidget* parent = nullptr);

    ProgressRing* ring() const { return ring_; }
    void setCornerRadius(double radius);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QColor fill_;
    ProgressRing* ring_;
    double radius_ = 0;
};

// The photo placeholder of network images: a box in the photo blue at 7 % with a 36 px terrain
// glyph in the photo blue.
QWidget* defaultImagePlaceholder();
// The adaptive image's loading look: black at 12 % with a 22 px progress ring (stroke 2).
QWidget* defaultImageLoading();
// The adaptive image's error look: black at 12 % with a broken-image glyph.
QWidget* defaultImageError();

}  // namespace vrex
