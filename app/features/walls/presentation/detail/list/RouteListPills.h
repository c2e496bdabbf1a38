#pragma once

// The two pills above a wall's route list that open the sort and the filter sheets. Each is
// highlighted while the list departs from its plain view (accent text and icons on a light brand
// tint with a brand border), else neutral (secondary text on the surface with the border colour);
// the change eases over 220 ms on the app's clock, at once under reduced motion. A click, Enter or
// Space runs the action.
#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QString>

#include <chrono>
#include <functional>

namespace vrex {

namespace routeListPillMetrics {
inline constexpr int height = 40;
inline constexpr int paddingH = 12;
inline constexpr double radius = 12;
inline constexpr double borderWidth = 1.2;
inline constexpr int iconSize = 18;
inline constexpr int arrowSize = 18;
inline constexpr int gap = 6;
inline constexpr double textSize = 14;
inline constexpr int textWeight = 600;
inline constexpr double fillOpacity = 0.10;
inline constexpr double borderOpacity = 0.40;
inline constexpr int badgeSize = 18;
inline constexpr double badgeTextSize = 11;
inline constexpr int badgeTextWeight = 700;
inline constexpr std::chrono::milliseconds change{220};
}  // namespace routeListPillMetrics

class RouteListPill : public KeyTapDetector {
    Q_OBJECT
public:
    bool highlighted() const { return highlighted_; }
    // 0 neutral … 1 highlighted, as painted now.
    double highlightAmount() const { return highlight_.value(); }
    QColor foreground() const;
    QColor fill() const;
    QColor border() const;
    const QString& label() const { return label_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    RouteListPill(Glyph glyph, std::function<void()> onTap, QWidget* parent);
    void setHighlighted(bool highlighted);
    void setLabel(QString label);
    // What follows the label: its width, and its painting in the box given.
    virtual int trailingWidth() const = 0;
    virtual void paintTrailing(QPainter& painter, const QRectF& box, const QColor& foreground) const = 0;
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
    QString label_;
    bool highlighted_ = false;
    motion::AnimationController highlight_{routeListPillMetrics::change};
    ListenerHandle highlightListener_;
};

// The sort pill: sort lines, "Sort" (never the current order) and a small down arrow; highlighted
// while the list is not in its default order.
class RouteSortPill : public RouteListPill {
    Q_OBJECT
public:
    RouteSortPill(std::function<void()> onTap, bool isDefault, QWidget* parent = nullptr);
    void setDefault(bool isDefault);
    bool isDefault() const { return !highlighted(); }

protected:
    int trailingWidth() const override;
    void paintTrailing(QPainter& painter, const QRectF& box, const QColor& foreground) const override;
};

// The filter pill: the tune icon and "Filter"; while personal filters are active it is highlighted
// and followed by a round brand badge with their number in white.
class RouteFilterPill : public RouteListPill {
    Q_OBJECT
public:
    RouteFilterPill(int activeCount, std::function<void()> onTap, QWidget* parent = nullptr);
    void setActiveCount(int count);
    int activeCount() const { return count_; }

protected:
    int trailingWidth() const override;
    void paintTrailing(QPainter& painter, const QRectF& box, const QColor& foreground) const override;

private:
    int count_ = 0;
};

}  // namespace vrex
