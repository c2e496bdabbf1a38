#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

namespace vrex {

// Frosted glass: paints whatever lies behind it (its parent and the siblings below it) blurred with
// a Gaussian of sigma 24, clipped to its bounds, under its own content.
class FrostedBackdrop : public QWidget {
    Q_OBJECT
public:
    static constexpr double blurSigma = 24;

    explicit FrostedBackdrop(QWidget* parent = nullptr);

    // The fill of every frosted bar: the frosted colour of the widget's theme.
    static QColor color(const QWidget* widget);

    // What lies behind, unblurred, at this widget's size (empty without a parent).
    QImage behind() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // Paints the blurred backdrop; subclasses paint their fill over it.
    void paintBackdrop(QPainter& painter) const;

private:
    // The last backdrop and its blur: a repaint over an unchanged backdrop (a keystroke in the bar's
    // field, a list changing below the fold) does not blur again.
    mutable QImage lastBehind_;
    mutable QImage lastBlurred_;
};

}  // namespace vrex
