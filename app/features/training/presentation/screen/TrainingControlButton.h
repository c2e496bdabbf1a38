#pragma once

// The square outlined icon buttons beside the main button of the timer (reset, skip), and the
// play, pause and skip-next icons the kit does not have.
#include "core/widgets/KeyTapDetector.h"

#include <QIcon>

namespace vrex {

QIcon trainingPlayIcon();
QIcon trainingPauseIcon();
QIcon trainingSkipNextIcon();

class TrainingControlButton : public KeyTapDetector {
public:
    TrainingControlButton(QIcon icon, QWidget* parent = nullptr);

    // Without an action the button is disabled (dimmed, no focus, no taps).
    void setAction(std::function<void()> action);
    bool enabledLook() const { return hasOnTap(); }
    void setSide(int side);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon icon_;
};

}  // namespace vrex
