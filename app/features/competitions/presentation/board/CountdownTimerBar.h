#pragma once

// The full-width bar at the top of live scoring that counts down to the competition's planned end
// on the server's clock: still while paused, red in the last minute, "Time is up" once the time ran
// out (the countdown then stops), or, in overtime, the time beyond the end as a negative time in
// red. Ticks every second on the app's clock.
#include "core/theme/AppColors.h"
#include "platform/clock/Clock.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QWidget>

#include <chrono>
#include <optional>

namespace vrex {

struct AppTheme;

namespace countdownBarMetrics {
inline constexpr int height = 64;
inline constexpr int sidePadding = 16;
inline constexpr int iconSize = 22;
inline constexpr int gap = 10;
inline constexpr double labelSize = 14;
inline constexpr int labelWeight = 600;
inline constexpr double timeSize = 26;
inline constexpr int timeWeight = 800;
inline constexpr int shadowBlur = 12;
inline constexpr double shadowOpacity = 0.25;
// Red in the last minute and beyond the end, the brand blue before.
inline constexpr QColor urgent = brand::errorRed;
inline constexpr QColor calm = brand::blue;
inline constexpr QColor content = brand::white;
inline constexpr int urgentSeconds = 60;
inline constexpr std::chrono::milliseconds tick{1000};
}  // namespace countdownBarMetrics

// The time text of a remaining duration: "1:05:07", "59:59", "−00:05" (U+2212 before a negative
// time), hours only when there is at least one.
QString formatCountdown(std::chrono::milliseconds remaining);

class CountdownTimerBar : public QWidget {
    Q_OBJECT
public:
    enum class Look { overtime, timeUp, urgent, calm };

    // `endAt` is the planned end, `overtime` whether the competition runs on past it, `frozenAt`
    // the pause time while paused (the countdown stands at it).
    CountdownTimerBar(QDateTime endAt, bool overtime, std::optional<QDateTime> frozenAt, QWidget* parent = nullptr);
    ~CountdownTimerBar() override;

    // New arguments; nothing happens when all three are unchanged, else the remaining time is
    // worked out again and a stopped countdown starts again.
    void setArguments(QDateTime endAt, bool overtime, std::optional<QDateTime> frozenAt);

    std::chrono::milliseconds remaining() const { return remaining_; }
    bool ticking() const { return timer_.isActive(); }
    Look look() const;
    QColor barColour() const;
    QString label() const;
    QString timeText() const { return formatCountdown(remaining_); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QDateTime reference() const;
    std::chrono::milliseconds untilEnd() const;
    void startTimer();
    void tick();

    QDateTime endAt_;
    bool overtime_;
    std::optional<QDateTime> frozenAt_;
    std::chrono::milliseconds remaining_{0};
    clock::TimerHandle timer_;
};

}  // namespace vrex
