#pragma once

#include "platform/async/ChangeNotifier.h"
#include "platform/motion/RepeatingAnimation.h"

#include <QColor>
#include <QWidget>

#include <optional>

namespace vrex {

class ProgressRing;

namespace holdModuleProgressMetrics {
inline constexpr double cornerRadius = 8;
inline constexpr double trackOpacity = 0.15;
// One sweep of the indeterminate bar.
inline constexpr std::chrono::milliseconds sweep{1400};
// Share of the track the moving segment of the indeterminate bar covers.
inline constexpr double segment = 0.35;
}  // namespace holdModuleProgressMetrics

// The download's bar: the progress in the accent colour on a faint accent track, or, without a
// value, a segment sweeping across (moved by the app clock).
class HoldModuleProgressBar : public QWidget {
public:
    explicit HoldModuleProgressBar(int height, QWidget* parent = nullptr);

    // None: indeterminate.
    void setValue(std::optional<double> value);
    std::optional<double> value() const { return value_; }
    bool indeterminate() const { return !value_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();

    std::optional<double> value_;
    motion::RepeatingAnimation sweep_{holdModuleProgressMetrics::sweep};
    ListenerHandle ticking_;
};

// A small ring with the download's progress as an arc, or spinning without a value.
class HoldModuleProgressRing : public QWidget {
public:
    HoldModuleProgressRing(int diameter, double stroke, QWidget* parent = nullptr);

    void setValue(std::optional<double> value);
    std::optional<double> value() const { return value_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double stroke_;
    std::optional<double> value_;
    ProgressRing* spinner_;
};

// The value the download's bars show: the progress above 0, else none (indeterminate).
std::optional<double> holdModuleBarValue(double progress);

}  // namespace vrex
