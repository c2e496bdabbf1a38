#pragma once

#include "core/widgets/controls/OnOffControl.h"

#include <QString>

#include <functional>

namespace vrex {

namespace routeTagChipMetrics {
inline constexpr int iconSize = 18;       // the check mark of a selected chip
inline constexpr int lockedIconSize = 16;  // the generator chip's sparkles
inline constexpr int iconGap = 6;
inline constexpr double selectedBorderOpacity = 0.5;
inline constexpr double hoverInkOpacity = 0.04;
inline constexpr double lockedOpacity = 0.6;
}  // namespace routeTagChipMetrics

// One tag of the route forms as a filter chip in the theme's chip look: the label, and while
// selected a check mark in front, the chip tinted and outlined in the accent. A click, Enter or
// Space asks onChanged for the other value (OnOffControl); the owner sets it. Announced as a check
// box named by the label.
//
// The locked form is the generator's chip: always in the tags, never selectable or removable: the
// muted sparkles in front of "Generator", no check mark, no focus, announced as "Generator – this
// tag can't be removed".
class RouteTagChip : public OnOffControl {
    Q_OBJECT
public:
    RouteTagChip(QString tag, QString label, bool selected, std::function<void(bool)> onChanged, QWidget* parent = nullptr);
    static RouteTagChip* lockedGenerator(QString label, QString lockedLabel, QWidget* parent = nullptr);

    // The stored tag value the chip stands for.
    const QString& tag() const { return tag_; }
    const QString& label() const { return label_; }
    void setLabel(QString label, QString accessibleLabel = {});
    bool isLocked() const { return locked_; }

    QString accessibleLabel() const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showValue(bool value) override;

private:
    QString tag_;
    QString label_;
    QString accessibleLabel_;
    bool locked_ = false;
};

}  // namespace vrex
