#pragma once

// The floating switch over the walls list that chooses its side: indoor walls or outdoor areas.
// The chosen side is kept by wallsSideProvider; the fill follows it with a short ease-out.
#include "core/walls/ClimbScope.h"
#include "core/widgets/KeyTapDetector.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QString>
#include <QWidget>

#include <array>
#include <chrono>
#include <optional>

namespace vrex {

namespace wallsSidePillMetrics {
inline constexpr int shadowMargin = 12;  // room around the pill for its shadows
inline constexpr int padding = 4;
inline constexpr double pillRadius = 25;
inline constexpr double borderWidth = 0.7;
inline constexpr int segmentGap = 2;
inline constexpr int segmentHeight = 42;
inline constexpr int segmentPaddingX = 18;
inline constexpr double segmentRadius = 21;
inline constexpr int iconSize = 19;
inline constexpr int iconGap = 7;
inline constexpr double labelSize = 15;
inline constexpr int labelWeight = 600;
inline constexpr std::chrono::milliseconds fillDuration{220};
inline constexpr QRgb darkFill = 0xFF1C2433;
inline constexpr double darkFillOpacity = 0.72;
inline constexpr double lightFillOpacity = 0.66;
inline constexpr double darkBorderOpacity = 0.1;
inline constexpr double lightBorderOpacity = 0.9;
}  // namespace wallsSidePillMetrics

// One side of the switch: icon and label, one button for assistive technology with its selected
// state. Its fill is drawn at the strength the pill gives it (0 none, 1 fully selected).
class WallsSideSegment : public KeyTapDetector {
    Q_OBJECT
public:
    WallsSideSegment(WallsSide side, QWidget* parent = nullptr);

    WallsSide side() const { return side_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    // How far the selected look is drawn, 0..1.
    double fillStrength() const { return strength_; }
    void setFillStrength(double strength);
    QString label() const { return label_; }
    void setLabel(const QString& label);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    WallsSide side_;
    bool selected_ = false;
    double strength_ = 0;
    QString label_;
};

class WallsSidePill : public QWidget {
    Q_OBJECT
public:
    explicit WallsSidePill(QWidget* parent = nullptr);
    ~WallsSidePill() override;

    WallsSideSegment* segment(WallsSide side) const { return segments_[static_cast<std::size_t>(side)]; }
    // The side shown as selected; none until the stored side is known.
    std::optional<WallsSide> shownSide() const { return shown_; }
    // The fill's position: 0 on indoor, 1 on outdoor (moving while it animates).
    double fillPosition() const { return fill_.value(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void choose(WallsSide side);
    void showSide(WallsSide side);
    void applyFill();

    std::array<WallsSideSegment*, 2> segments_{};
    std::optional<WallsSide> shown_;
    motion::AnimationController fill_;
    ListenerHandle fillListener_;
};

}  // namespace vrex
