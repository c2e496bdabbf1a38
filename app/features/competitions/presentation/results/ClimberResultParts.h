#pragma once

// Small pieces of the climber results sheet: the "Z" and "T" chips of a result row, and the mark of
// a write that is kept on the device and not yet committed.
#include "core/widgets/KeyTapDetector.h"

#include <QColor>
#include <QString>

namespace vrex {

class IconView;

namespace climberResultPartsMetrics {
inline constexpr int chipHeight = 34;
inline constexpr int chipMinWidth = 40;
inline constexpr int chipPaddingX = 12;
inline constexpr double chipRadius = 10;
inline constexpr double chipBorder = 1;
inline constexpr double chipLabelSize = 14;
inline constexpr double selectedFillOpacity = 0.2;
inline constexpr double selectedBorderOpacity = 0.6;
inline constexpr double hoverTint = 0.04;
inline constexpr int pendingIcon = 16;
}  // namespace climberResultPartsMetrics

// A choice chip of one letter: selected, it is filled with its colour at a fifth of its strength.
// A click, Enter or Space runs its tap; announced as a check box with its state.
class ClimberResultFlagChip : public KeyTapDetector {
    Q_OBJECT
public:
    ClimberResultFlagChip(QColor colour, std::function<void()> onTap, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    const QString& label() const { return label_; }
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    const QColor& colour() const { return colour_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor colour_;
    QString label_;
    bool selected_ = false;
};

// The pending mark: a cloud with an arrow up in the warning colour, its tooltip and name saying the
// write waits on the device to be sent.
IconView* makeClimberPendingMark(QWidget* parent);

}  // namespace vrex
