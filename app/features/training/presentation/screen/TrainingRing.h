#pragma once

// The timer card's ring area: a progress ring in the phase colour whose arc moves to each new value
// over 920 ms (at once under reduced motion), holding the phase pill, the time left and the
// workout's total, with the line of the next phase below it. Too little room draws only the time.
#include "features/training/presentation/screen/TrainingScreenRules.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QColor>
#include <QWidget>

namespace vrex {

namespace trainingRingMetrics {
inline constexpr std::chrono::milliseconds arcDuration{920};
inline constexpr double nextSize = 13;
inline constexpr double totalSize = 13;
}  // namespace trainingRingMetrics

struct TrainingRingContent {
    double progress = 1;  // 0..1 of the phase left
    QColor colour;
    QString phaseLabel;
    QString time;
    QString total;  // "Total: 1:23"
    QString next;   // "" without an upcoming phase
    bool isShort = false;
};

class TrainingRing : public QWidget {
public:
    explicit TrainingRing(QWidget* parent = nullptr);

    void setContent(const TrainingRingContent& content);
    const TrainingRingContent& content() const { return content_; }
    TrainingRingLayout ringLayout() const;
    // The arc's shown progress (moving to content().progress).
    double shownProgress() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TrainingRingContent content_;
    double from_ = 1;
    bool first_ = true;
    motion::AnimationController arc_{trainingRingMetrics::arcDuration};
    ListenerHandle arcListener_;
};

}  // namespace vrex
