#pragma once

// The red button confirming a finish: at least 68 high, 20 px bold text on up to two lines; while
// it waits it is pale (the red at 28 %), takes no taps and shows a 6-px progress line filling
// along its bottom edge.
#include "core/theme/AppColors.h"
#include "core/widgets/KeyTapDetector.h"

#include <QColor>
#include <QString>

namespace vrex {

class PaperConfirmButton : public KeyTapDetector {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 68;
    static constexpr int kTextSize = 20;
    static constexpr int kProgressHeight = 6;
    static constexpr double kWaitingOpacity = 0.28;
    static constexpr double kRadius = 12;
    static constexpr QColor kRed = brand::errorRed;

    explicit PaperConfirmButton(QWidget* parent = nullptr);

    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    // None: no line (the wait is over); else the share filled, 0..1.
    void setProgress(std::optional<double> progress);
    std::optional<double> progress() const { return progress_; }
    // The tap once the wait is over; none while waiting.
    void setAction(std::function<void()> action);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return QSize(120, kMinHeight); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    QString label_;
    std::optional<double> progress_;
};

}  // namespace vrex
