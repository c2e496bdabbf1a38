#pragma once

#include "platform/async/Stream.h"
#include "platform/motion/RepeatingAnimation.h"

#include <QWidget>

#include <chrono>
#include <optional>

namespace vrex {

// The animated climber shown while a page's data is on the way: a figure climbing a wall whose
// holds slide past, one loop every 1.6 s (3.2 s while the platform asks for less motion; a change
// of that setting applies at once). Painted in the given colour, else the theme's primary colour.
// Runs only while shown; announced as "Loading".
class ClimberLoader : public QWidget {
    Q_OBJECT
public:
    static constexpr int defaultSize = 56;
    static constexpr std::chrono::milliseconds period{1600};
    static constexpr std::chrono::milliseconds reducedPeriod{3200};

    explicit ClimberLoader(int size = defaultSize, std::optional<QColor> colour = std::nullopt,
                           QWidget* parent = nullptr);

    const motion::RepeatingAnimation& animation() const { return loop_; }
    QColor colour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<QColor> colour_;
    motion::RepeatingAnimation loop_;
    ListenerHandle loopListener_;
    StreamSubscription motionSetting_;
};

}  // namespace vrex
