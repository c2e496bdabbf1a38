#pragma once

#include "core/theme/SharedColors.h"
#include "platform/motion/RepeatingAnimation.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QWidget>

#include <chrono>

namespace vrex {

// Grey placeholders in the shape of content on its way. A shimmer sweeps over the shapes from the
// mode's skeleton base to its highlight and back (skeletonColors), left to right, once every 1.5 s
// while shown (not at all under instant motion, where the shapes stay in the base colour with the
// highlight at their left edge).
class Skeleton : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds sweep{1500};

    const motion::RepeatingAnimation& animation() const { return shimmer_; }
    // The shimmer's brush over an area at a point of the sweep (0..1), in a mode's colours.
    static QLinearGradient shimmerAt(const QRectF& area, double t, const SkeletonColors& colours = lightSkeleton);

protected:
    explicit Skeleton(QWidget* parent);
    // The shapes to fill, in this widget's coordinates.
    virtual QPainterPath shapes() const = 0;

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    motion::RepeatingAnimation shimmer_{sweep};
    ListenerHandle listener_;
};

// A box of the given height across the full width, with rounded corners (76 or 80 high, radius 20).
class SkeletonBox : public Skeleton {
    Q_OBJECT
public:
    explicit SkeletonBox(int height, double radius = 20, QWidget* parent = nullptr);

protected:
    QPainterPath shapes() const override;

private:
    double radius_;
};

// The placeholder of a wall card: a card of radius 20 with a 16 px gap below it, holding a 180 px
// photo block and, with 16 px padding, a 160 by 18 title bar and, 10 px below, a 100 by 14 bar.
class SkeletonWallCard : public Skeleton {
    Q_OBJECT
public:
    static constexpr int cardHeight = 180 + 16 + 18 + 10 + 14 + 16;
    static constexpr int gapBelow = 16;

    explicit SkeletonWallCard(QWidget* parent = nullptr);

protected:
    QPainterPath shapes() const override;
};

// Three wall-card placeholders with 16 px padding. It does not scroll, also inside a page that does.
class SkeletonWallList : public QWidget {
    Q_OBJECT
public:
    explicit SkeletonWallList(QWidget* parent = nullptr);
};

}  // namespace vrex
