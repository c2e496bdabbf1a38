#pragma once

#include "core/support/SupportTiers.h"

#include <QIcon>
#include <QWidget>

namespace vrex {

// The icon a supporter tier shows, from the kit's glyphs.
QIcon supportTierIcon(SupportTierIcon icon);

// A supporter tier's badge at a size in logical pixels (12 to 20 in use, 15.84 on the clickable
// avatar): the tier's icon in its colour, or, for a tier with an image, the image inside a white
// circle with a 1.2 px ring in the tier's colour and 12 % of the size as inner padding. The widget
// is the size rounded up; the badge is drawn from its top left corner.
class SupportTierBadge : public QWidget {
    Q_OBJECT
public:
    SupportTierBadge(const SupportTier& tier, double size, QWidget* parent = nullptr);

    const SupportTier& tier() const { return tier_; }
    double badgeSize() const { return size_; }

    // Draws a tier's badge into the square; the same drawing as the widget's.
    static void paintBadge(QPainter& painter, const QRectF& square, const SupportTier& tier);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SupportTier tier_;
    double size_;
};

}  // namespace vrex
