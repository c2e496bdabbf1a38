#pragma once

#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"
#include "platform/motion/AnimationController.h"

#include <QColor>
#include <QString>

#include <chrono>
#include <functional>

class QPainter;

namespace vrex {

namespace photoActionButtonMetrics {
inline constexpr int side = 44;
inline constexpr double radius = 12;
inline constexpr double iconSide = 22;
inline constexpr double enabledFillOpacity = 0.09;
inline constexpr double disabledFillOpacity = 0.55;
inline constexpr std::chrono::milliseconds changeDuration{200};
}  // namespace photoActionButtonMetrics

// The square buttons beside the route forms' photo editor (add a photo, remove the current one).
// Enabled: a 9 % fill of its colour with the icon in that colour; without a tap action disabled: a
// 55 % fill of the border colour with the icon muted, no tap and no focus. The look between the two
// changes in 200 ms. The tooltip text is also its accessible name.
class PhotoActionButton : public KeyTapDetector {
    Q_OBJECT
public:
    // Draws the icon into a square in a colour.
    using Icon = std::function<void(QPainter&, const QRectF&, const QColor&)>;
    static Icon glyph(Glyph glyph);
    // The add-photos picture tinted to the colour.
    static Icon addPhotos();

    PhotoActionButton(Icon icon, const QString& tooltip, std::function<void()> onTap, QColor colour,
                      QWidget* parent = nullptr);

    // None disables the button.
    void setAction(std::function<void()> onTap);
    bool isActionEnabled() const { return hasOnTap(); }
    void setTooltip(const QString& tooltip);

    QSize sizeHint() const override;
    // The fill and icon colours as drawn now.
    QColor fillColour() const;
    QColor iconColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Icon icon_;
    QColor colour_;
    motion::AnimationController enabled_;
    ListenerHandle enabledListener_;
};

}  // namespace vrex
