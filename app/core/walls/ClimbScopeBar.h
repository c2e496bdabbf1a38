#pragma once

// The row of three chips (all, indoor, outdoor) that chooses the climb scope of a person's
// statistics and lists. Shows nothing (zero size) unless outdoor content is allowed.
#include "core/walls/ClimbScope.h"
#include "core/widgets/KeyTapDetector.h"

#include <QMargins>
#include <QWidget>

#include <array>

namespace vrex {

namespace climbScopeBarMetrics {
inline constexpr int chipGap = 6;
inline constexpr int chipHeight = 32;
inline constexpr int chipPaddingX = 10;
inline constexpr int iconSize = 15;
inline constexpr int iconGap = 6;
inline constexpr double labelSize = 12;
inline constexpr int selectedWeight = 700;
inline constexpr int unselectedWeight = 500;
inline constexpr double chipRadius = 8;
inline constexpr double borderWidth = 1;
}  // namespace climbScopeBarMetrics

// One choice chip of the bar: icon and label, one button for assistive technology with its
// selected state.
class ClimbScopeChip : public KeyTapDetector {
    Q_OBJECT
public:
    ClimbScopeChip(ClimbScope scope, QWidget* parent = nullptr);

    ClimbScope scope() const { return scope_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QString label() const { return label_; }
    void setLabel(const QString& label);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ClimbScope scope_;
    bool selected_ = false;
    QString label_;
};

class ClimbScopeBar : public QWidget {
    Q_OBJECT
public:
    explicit ClimbScopeBar(QMargins padding = {}, QWidget* parent = nullptr);

    // The chip of a scope; nullptr while the bar shows nothing.
    QWidget* chip(ClimbScope scope) const;

private:
    void present();

    QMargins padding_;
    QWidget* row_ = nullptr;
    std::array<ClimbScopeChip*, 3> chips_{};
    bool allowed_ = false;
    ClimbScope scope_ = ClimbScope::all;
};

}  // namespace vrex
