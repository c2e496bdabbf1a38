#pragma once

#include <QWidget>

class QPainter;

namespace vrex {

namespace holdModuleIllustrationMetrics {
inline constexpr double aspectRatio = 2.3;
inline constexpr double gapShare = 0.14;
inline constexpr double frameRadius = 12;
}  // namespace holdModuleIllustrationMetrics

// Draws the before-and-after picture of hold detection into the rectangle: two wall photos side by
// side, holds marked by hand on the left and outlined on the right, an arrow between them.
void paintHoldModuleIllustration(QPainter& painter, const QRectF& area, bool dark);

// The illustration at an aspect ratio of 2.3 (width to height), as wide as its place.
class HoldModuleIllustration : public QWidget {
public:
    explicit HoldModuleIllustration(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool dark_ = false;
};

}  // namespace vrex
