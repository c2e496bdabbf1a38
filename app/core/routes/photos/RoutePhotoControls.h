#pragma once

#include "core/widgets/Icons.h"
#include "core/widgets/KeyTapDetector.h"

#include <QString>
#include <QWidget>

#include <functional>

namespace vrex {

// The look of a button over a route photo: a rounded square of black veil with a white icon.
struct RoutePhotoButtonStyle {
    int side = 36;
    double radius = 12;
    double veil = 0.55;
    double iconSize = 20;
    // The whole button's opacity while it has no action.
    double disabledOpacity = 0.35;
};

namespace routePhotoButtonStyles {
// The full-screen viewer's buttons: 36, black at 55 %, a 20 px icon.
inline constexpr RoutePhotoButtonStyle fullscreen{};
// The photo strip's view chip: 38 (beside the 38 photo look button), black at 40 %, a 22 px icon.
inline constexpr RoutePhotoButtonStyle stripChip{.side = 38, .radius = 12, .veil = 0.40, .iconSize = 22};
}  // namespace routePhotoButtonStyles

// A button over a route photo: a click, Enter or Space runs its action; without one it is dimmed
// and takes no focus. The tooltip (and the name it is announced by) is the given text.
class RoutePhotoButton : public KeyTapDetector {
    Q_OBJECT
public:
    RoutePhotoButton(Glyph glyph, std::function<void()> action, RoutePhotoButtonStyle style = routePhotoButtonStyles::fullscreen,
                     QWidget* parent = nullptr);

    void setGlyph(Glyph glyph);
    Glyph glyph() const { return glyph_; }
    // Empty: no action (dimmed, unfocusable).
    void setAction(std::function<void()> action);
    void setLabel(const QString& label);
    const RoutePhotoButtonStyle& style() const { return style_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Glyph glyph_;
    RoutePhotoButtonStyle style_;
};

// The look of a photo counter: white text on a rounded black veil.
struct RoutePhotoCounterStyle {
    double fontSize = 12;
    int weight = 700;
    double veil = 0.45;
    int paddingH = 8;
    int paddingV = 4;
    double radius = 10;
    int minHeight = 0;
};

namespace routePhotoCounterStyles {
// The photo strip's: bold 12 on black at 45 %.
inline constexpr RoutePhotoCounterStyle strip{};
// The full-screen viewer's: semibold 14 on black at 55 %, as high as its buttons.
inline constexpr RoutePhotoCounterStyle fullscreen{.fontSize = 14, .weight = 600, .veil = 0.55, .paddingH = 12, .paddingV = 6,
                                                  .radius = 12, .minHeight = 36};
}  // namespace routePhotoCounterStyles

// "{shown}/{count}", the photo shown counted from 1.
class RoutePhotoCounter : public QWidget {
    Q_OBJECT
public:
    explicit RoutePhotoCounter(RoutePhotoCounterStyle style, QWidget* parent = nullptr);

    void setCounter(int shownIndex, int count);
    const QString& text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont font() const;

    RoutePhotoCounterStyle style_;
    QString text_;
};

}  // namespace vrex
