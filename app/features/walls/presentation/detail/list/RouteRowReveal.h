#pragma once

// A row of a wall's route list that fades in as it is built: from transparent to opaque while it
// rises from 16 px below its place, over 220 ms on an ease-out cubic curve, ticked by the app's
// clock. Without animating, or when the user asked for reduced motion, the row is shown at once.
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QPointer>
#include <QWidget>

#include <chrono>

class QGraphicsOpacityEffect;

namespace vrex {

namespace routeRowRevealMetrics {
inline constexpr int rise = 16;
inline constexpr std::chrono::milliseconds duration{220};
}  // namespace routeRowRevealMetrics

class RouteRowReveal : public QWidget {
    Q_OBJECT
public:
    RouteRowReveal(QWidget* row, bool animate, QWidget* parent = nullptr);

    QWidget* row() const { return row_; }
    // Whether the reveal plays (or played) for this row.
    bool reveals() const { return reveals_; }
    // The row's opacity and how far below its place it is drawn, now.
    double opacity() const;
    double offset() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void place();

    QPointer<QWidget> row_;
    bool reveals_;
    bool started_ = false;
    motion::AnimationController progress_{routeRowRevealMetrics::duration};
    ListenerHandle progressListener_;
    QGraphicsOpacityEffect* fade_ = nullptr;
};

}  // namespace vrex
