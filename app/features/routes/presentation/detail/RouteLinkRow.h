#pragma once

#include "core/widgets/KeyTapDetector.h"
#include "platform/async/ChangeNotifier.h"
#include "platform/motion/AnimationController.h"

#include <QString>

#include <chrono>
#include <functional>

namespace vrex {

namespace routeLinkRowMetrics {
inline constexpr int height = 52;
inline constexpr double radius = 14;
inline constexpr int paddingH = 14;
inline constexpr int iconSize = 20;
inline constexpr int gap = 10;
inline constexpr int pillHeight = 30;
inline constexpr int pillPaddingH = 10;
inline constexpr int pillIconSize = 16;
inline constexpr int pillGap = 6;
inline constexpr double linkSize = 15;
inline constexpr int linkWeight = 500;
inline constexpr double pillTextSize = 13;
inline constexpr int pillTextWeight = 700;
inline constexpr double borderWidth = 1;
// The quiet look, and the copied look's opacities of the success colour.
inline constexpr double restFillOpacity = 0.06;
inline constexpr double restPillOpacity = 0.12;
inline constexpr double copiedFillOpacity = 0.12;
inline constexpr double copiedBorderOpacity = 0.45;
inline constexpr double copiedPillOpacity = 0.16;
inline constexpr double hoverOpacity = 0.04;
inline constexpr double pressOpacity = 0.08;
inline constexpr std::chrono::milliseconds change{200};
}  // namespace routeLinkRowMetrics

// A shared link on one line, a tap target as a whole (click, Enter, Space): a link icon, the link
// cut with an ellipsis and a pill with a copy icon and "Copy"; while copied the pill shows a check
// and "Copied" and the row, its border, the link and the pill turn to the theme's success colour,
// blending over 200 ms.
class RouteLinkRow : public KeyTapDetector {
    Q_OBJECT
public:
    explicit RouteLinkRow(std::function<void()> onTap, QWidget* parent = nullptr);

    void setLink(const QString& displayLink);
    const QString& link() const { return link_; }
    void setLabels(const QString& copy, const QString& copied);
    void setCopied(bool copied);
    bool copied() const { return copied_; }
    // The pill's text now.
    QString pillText() const { return copied_ ? copiedLabel_ : copyLabel_; }
    // How far the look has turned to the success colour (0..1).
    double copiedAmount() const { return change_.value(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString link_;
    QString copyLabel_;
    QString copiedLabel_;
    bool copied_ = false;
    motion::AnimationController change_{routeLinkRowMetrics::change};
    ListenerHandle changeListener_;
};

}  // namespace vrex
