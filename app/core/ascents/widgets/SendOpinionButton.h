#pragma once

#include "core/widgets/badges/AccessibleTapTarget.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QString>

#include <chrono>
#include <functional>

namespace vrex {

namespace sendOpinionMetrics {
inline constexpr int height = 44;
inline constexpr double radius = 12;
inline constexpr double textSize = 14;
inline constexpr int selectedWeight = 700;
inline constexpr int weight = 500;
// Selected: the brand blue's border and a tint of it; not selected: the divider's.
inline constexpr double selectedBorder = 1.5;
inline constexpr double border = 1.0;
inline constexpr double selectedFillOpacity = 0.12;
inline constexpr double fillOpacity = 0.30;
inline constexpr double hoverVeil = 0.04;
inline constexpr double pressVeil = 0.08;
inline constexpr int labelInset = 8;
inline constexpr int hintPadding = 12;
inline constexpr int minimumWidth = 48;
inline constexpr std::chrono::milliseconds change{150};
}  // namespace sendOpinionMetrics

// One difficulty opinion of the send sheet: its label centred in a rounded box that takes its
// share of the row; the selected one in the brand blue, the others in the divider's colour, the
// change fading over 150 ms. Click, Enter or Space choose it.
class SendOpinionButton : public AccessibleTapTarget {
    Q_OBJECT
public:
    SendOpinionButton(QString value, std::function<void(const QString&)> onChoose, QWidget* parent = nullptr);

    // The stored value ("easier", "ok", "harder").
    const QString& value() const { return value_; }
    const QString& label() const { return label_; }
    void setLabel(const QString& label);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString value_;
    QString label_;
    bool selected_ = false;
    motion::AnimationController selection_{sendOpinionMetrics::change};
    ListenerHandle selectionListener_;
};

}  // namespace vrex
