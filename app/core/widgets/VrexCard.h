#pragma once

#include "core/theme/AppTheme.h"
#include "core/widgets/KeyTapDetector.h"

#include <QImage>
#include <QMargins>

#include <optional>

namespace vrex {

struct VrexCardOptions {
    QMargins padding;
    QMargins margin;
    std::function<void()> onTap;
    double radius = 20;
    std::optional<QColor> color;  // none: the theme's surface
    // The colour from the theme the card is painted in (it follows mode changes); wins over color.
    std::function<QColor(const AppTheme&)> colorOf;
    bool shadow = true;
    bool guardedTaps = true;
};

// The card every list and panel is made of: the surface colour (or a given one) with rounded
// corners (20), in the light theme a thin border, the card shadow, and with a tap action an ink
// of the brand accent when pressed (6 %) or hovered (3 %). Taps go through TapGuard unless
// guarded taps are switched off; the keyboard reaches it as any tap target.
//
// Qt paints a widget only inside its own bounds, so the shadow shows within the card's margin.
class VrexCard : public KeyTapDetector {
    Q_OBJECT
public:
    using Options = VrexCardOptions;

    explicit VrexCard(QWidget* child, Options options = {}, QWidget* parent = nullptr);

    // Where the card itself is drawn (the widget less its margin).
    QRectF cardRect() const;
    bool hasBorder() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Options options_;
    QImage shadowCache_;
    QSize shadowSize_;
    QRgb shadowFill_ = 0;
    QRgb shadowBorder_ = 0;
};

// The memory the backgrounds shared by cards that look alike take, in bytes (for tests and
// diagnostics).
qsizetype vrexCardSharedBackgroundBytes();

// Cards side by side in a number of equal slots with a gap (12); slot i holds card i, or stays
// empty when there are fewer cards; all slots take the height of the tallest card. One slot or
// fewer: the first card alone (nothing when there is none). Cards beyond the slots are not shown
// (the row takes them and deletes them).
class CardRow : public QWidget {
    Q_OBJECT
public:
    CardRow(int slots, std::vector<QWidget*> cards, int gap = 12, QWidget* parent = nullptr);
};

}  // namespace vrex
