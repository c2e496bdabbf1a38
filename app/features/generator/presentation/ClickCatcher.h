#pragma once

// A click or tap on a widget that sits inside views which also take drags (a pager, a scrolling
// list, a pan-and-zoom view): a mouse click counts when the pointer moved at most 12 px and was let
// go within 600 ms; a touch or pen tap counts where it was lifted. The watched widget still gets
// every event, so the views around it keep their drags.
#include <QObject>
#include <QPoint>
#include <QPointF>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace vrex {

// The press-and-release rule of a mouse click, apart from any widget.
class ClickPressRule {
public:
    static constexpr double kMoveTolerancePx = 12.0;
    static constexpr std::int64_t kLongestPressMs = 600;

    // A press of exactly the primary button (the only one held) at that global and local position.
    void press(QPointF global, QPointF local, std::int64_t atMs);
    // The release: the press's local position when it makes a click; the press is forgotten
    // either way.
    std::optional<QPointF> release(QPointF global, std::int64_t atMs);
    void cancel() { pressedAt_.reset(); }
    bool pressed() const { return pressedAt_.has_value(); }

private:
    std::optional<QPointF> pressedAt_;
    QPointF pressedLocal_;
    std::int64_t pressedMs_ = 0;
};

// Watches one widget (it is the catcher's parent): `onTapAt` gets the position in the widget's own
// coordinates (the press for a mouse, the lift for touch and pen), then `onTap` runs. With neither
// set it records nothing. Time is the app's clock.
class ClickCatcher : public QObject {
    Q_OBJECT
public:
    explicit ClickCatcher(QWidget* child);

    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }
    void setOnTapAt(std::function<void(QPointF)> onTapAt) { onTapAt_ = std::move(onTapAt); }
    bool enabled() const { return onTap_ || onTapAt_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fire(QPointF local);

    QWidget* child_ = nullptr;
    ClickPressRule rule_;
    std::optional<QPointF> touchPressAt_;
    std::function<void()> onTap_;
    std::function<void(QPointF)> onTapAt_;
};

}  // namespace vrex
