#pragma once

#include "core/routes/RouteMapPosition.h"
#include "core/widgets/KeyTapDetector.h"

#include <QString>

#include <functional>
#include <optional>

namespace vrex {

class AdaptiveAspectRatioImage;
class RouteMapDotLayer;

// The plan's look while its proportions are not known and when it cannot be shown.
namespace routeMapImageLook {
// The brand blue at 6 %, with the small progress ring or the broken-image glyph in the accent.
inline constexpr double tintOpacity = 0.06;
inline constexpr int pendingHeight = 160;
inline constexpr int brokenIconSize = 32;
}  // namespace routeMapImageLook

struct RouteMapPositionImageOptions {
    // The plan image.
    QString imageUrl;
    // The route's place on it; the dot is drawn only when both are given.
    std::optional<double> x;
    std::optional<double> y;
    // When given, a press anywhere on the plan reports the point pressed (fractions 0..1 of the
    // plan), and the plan takes the keyboard focus: the arrows move the dot (Shift a large step),
    // Enter or Space places it in the middle when there is none. There is no way to clear it here.
    std::function<void(double x, double y)> onPick;
    // The plan, its placeholders and the dot are clipped to these corners.
    double borderRadius = 0;
    double minAspectRatio = 0.4;
    double maxAspectRatio = 3.0;
};

// A wall's plan at its own proportions (kept between the bounds, the plan cropped to them) with the
// route's dot on top. Since the plan is shown at its own proportions, a stored position addresses
// the same point of the plan at any size. Until the proportions are known a 160 px tinted box with
// a progress ring stands in; a plan that cannot be loaded shows a square tinted box with the
// broken-image glyph, and the dot and the picking still work on it. The dot and the picking wait
// for the proportions.
class RouteMapPositionImage : public KeyTapDetector {
    Q_OBJECT
public:
    explicit RouteMapPositionImage(RouteMapPositionImageOptions options, QWidget* parent = nullptr);

    const QString& imageUrl() const { return options_.imageUrl; }
    double borderRadius() const { return options_.borderRadius; }
    // Another plan: its proportions are found afresh (the same URL changes nothing).
    void setImageUrl(const QString& url);
    std::optional<RouteMapPosition> position() const;
    // Moves the dot without touching the plan.
    void setPosition(std::optional<double> x, std::optional<double> y);

    AdaptiveAspectRatioImage* plan() const { return plan_; }
    // The plan's own aspect ratio once known (1 when it failed).
    std::optional<double> aspectRatio() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void pick(RouteMapPosition position);

    RouteMapPositionImageOptions options_;
    AdaptiveAspectRatioImage* plan_;
    RouteMapDotLayer* dots_ = nullptr;
};

}  // namespace vrex
