#pragma once

#include "platform/motion/RepeatingAnimation.h"

#include <QWidget>

#include <chrono>
#include <optional>

namespace vrex {

// The circular progress indicator: an arc that turns and grows and shrinks while something loads,
// in a given colour (the theme's primary colour, the brand blue, when none). Runs only while shown.
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds period{1400};

    ProgressRing(int diameter, double strokeWidth, std::optional<QColor> colour = std::nullopt,
                 QWidget* parent = nullptr);

    void setColour(QColor colour);
    QColor colour() const;
    const motion::RepeatingAnimation& animation() const { return spin_; }

    // The arc at a point of the loop (0..1): start angle and sweep in degrees (Qt's: counter-clockwise
    // from three o'clock).
    struct Arc {
        double startDegrees;
        double sweepDegrees;
    };
    static Arc arcAt(double t);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double stroke_;
    std::optional<QColor> colour_;
    motion::RepeatingAnimation spin_{period};
    ListenerHandle listener_;
};

}  // namespace vrex
