/*
 * Draws a tile's button in one of three shapes and eases its colour when its state changes. show()
 * stores the label and state, asks target() for the colour they call for and, if it differs,
 * starts a fade from the colour now on screen. The fade's listener repaints, and paintEvent()
 * mixes the two colours by the fade's value. The tap action is stored apart from the active flag,
 * so the caller has to keep setAction() and show() in step.
 */
#include "features/competitions/presentation/live/TileButtons.h"

#include "core/theme/AppColors.h"
#include "core/theme/AppTheme.h"
#include "core/theme/ThemeScope.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vrex {

namespace {

namespace tileButtonMetrics {
inline constexpr int squareSize = 40;
inline constexpr int pillHeight = 34;
inline constexpr int wideHeight = 44;
inline constexpr int paddingH = 14;
inline constexpr int iconSize = 18;
inline constexpr int iconGap = 6;
inline constexpr double greyOpacity = 0.35;
}  // namespace tileButtonMetrics

}  // namespace

TileButton::TileButton(Shape shape, Glyph glyph, QWidget* parent)
    : KeyTapDetector(parent), shape_(shape), glyph_(glyph), fade_(std::chrono::milliseconds(200))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    fadeListening_ = fade_.addListener([this] { update(); });
    // A pill takes exactly its hinted size; the other shapes keep the default policy.
    if (shape == Shape::pill) setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setRingRadius(shape == Shape::square ? 12 : tileButtonMetrics::pillHeight / 2.0);
    // A tap always reaches the tile: without an action the tile itself ignores it.
    KeyTapDetector::setOnTap([this] {
        // The action is looked up at the tap, so setAction() can swap or clear it without setting
        // a new handler.
        if (action_) action_();
    });
}

void TileButton::setAction(std::function<void()> action) { action_ = std::move(action); }

QColor TileButton::target() const
{
    const AppTheme& theme = *themeOf(this);
    // The given colour has no effect while inactive, so changing it on a greyed button starts no
    // fade.
    return active_ ? colour_ : withOpacity(theme.colors.textMuted, tileButtonMetrics::greyOpacity);
}

void TileButton::show(const QString& label, const QColor& colour, bool active, bool filled)
{
    // to_ stays invalid until the first call. That call sets both ends at once, as there is no
    // earlier colour to fade from.
    const bool first = !to_.isValid();
    const bool relabel = label != label_;
    label_ = label;
    colour_ = colour;
    active_ = active;
    filled_ = filled;
    setAccessibleName(label);
    const QColor next = target();
    if (first) {
        from_ = to_ = next;
    } else if (next != to_) {
        // Must run before to_ is replaced: it captures the mix on screen. If a third colour
        // arrives halfway through a fade, the new one starts from that half-way mix and doesn't
        // jump.
        from_ = lerpColor(from_, to_, fade_.value());
        to_ = next;
        // Back to the start, or a fade that had already ended would have nothing left to play.
        fade_.setValue(0);
        fade_.forward();
    }
    // Of the values given here only the label affects the size hint, so a mere colour change
    // causes no new layout.
    if (relabel) updateGeometry();
    update();
}

QSize TileButton::sizeHint() const
{
    using namespace tileButtonMetrics;
    if (shape_ == Shape::square) return {squareSize, squareSize};
    const QFontMetrics fm(themeOf(this)->text.labelLarge.font());
    // A label 50 pixels wide gives 28 + 18 + 6 + 50 + 2 = 104; the 2 spare pixels leave the text
    // slightly more room than it measures.
    const int w = paddingH * 2 + iconSize + iconGap + fm.horizontalAdvance(label_) + 2;
    if (shape_ == Shape::wide) return {w, wideHeight};
    // A pill keeps its whole label, up to half the window's width.
    const QWidget* top = window();
    // In a window 180 wide the cap is 90, so that 104 pixel pill is cut and its label elided. The
    // cap never goes below 46, the glyph with its padding. A button that is its own window has no
    // cap.
    const int cap = top && top != this ? std::max(top->width() / 2, paddingH * 2 + iconSize) : w;
    return {std::min(w, cap), pillHeight};
}

QSize TileButton::minimumSizeHint() const
{
    using namespace tileButtonMetrics;
    if (shape_ == Shape::square) return {squareSize, squareSize};
    // A wide button may shrink to its glyph and padding, eliding the label, while a pill's minimum
    // is its full hint.
    if (shape_ == Shape::wide) return {paddingH * 2 + iconSize, wideHeight};
    return sizeHint();
}

void TileButton::paintEvent(QPaintEvent*)
{
    using namespace tileButtonMetrics;
    const AppTheme& theme = *themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = fade_.isAnimating() ? lerpColor(from_, to_, fade_.value()) : to_;
    // The outline is 1.5 wide and centred on the edge, so without this inset its outer part would
    // be cut off.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = shape_ == Shape::square ? 12 : r.height() / 2;
    // A square is drawn outlined even when filled is asked for.
    const bool solid = filled_ && shape_ != Shape::square;
    QColor ink = solid ? brand::white : colour;
    if (solid) {
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
    } else {
        p.setPen(QPen(colour, 1.5));
        // Pressed wins over hovered, and hovering shows only on an active button.
        p.setBrush(withOpacity(colour, isPressed() ? 0.2 : isHovered() && active_ ? 0.14 : 0.08));
    }
    p.drawRoundedRect(r, radius, radius);
    if (shape_ == Shape::square) {
        paintGlyph(p, QRectF(0, 0, iconSize, iconSize).translated(r.center() - QPointF(iconSize / 2.0, iconSize / 2.0)),
                   glyph_, ink);
        return;
    }
    const QFont font = theme.text.labelLarge.font();
    const QFontMetrics fm(font);
    const int available = width() - paddingH * 2 - iconSize - iconGap;
    const QString text = fm.elidedText(label_, Qt::ElideRight, std::max(0, available));
    const int contentWidth = iconSize + iconGap + fm.horizontalAdvance(text);
    // Glyph and text are centred as one group, but never start left of the padding.
    const double left = std::max<double>(paddingH, (width() - contentWidth) / 2.0);
    paintGlyph(p, QRectF(left, (height() - iconSize) / 2.0, iconSize, iconSize), glyph_, ink);
    p.setFont(font);
    p.setPen(ink);
    p.drawText(QRectF(left + iconSize + iconGap, 0, width() - left - iconSize - iconGap, height()),
               Qt::AlignVCenter | Qt::AlignLeft, text);
}

}  // namespace vrex
