/*
 * Draws three icons as black paths and paints the outlined square button that shows such an icon
 * in the theme's accent. Whether the button has a tap action decides its whole look: setAction()
 * changes the action and cursor, and paintEvent() asks again on each paint, so no separate enabled
 * flag has to be kept in step.
 */
#include "features/training/presentation/screen/TrainingControlButton.h"

#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vrex {

namespace {

// A black shape on a clear 48 px square (icons are tinted where drawn).
QIcon trainingShapeIcon(const std::function<void(QPainterPath&)>& shape)
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    shape(path);
    p.fillPath(path, Qt::black);
    // The painter must be finished before the pixmap is handed to the icon.
    p.end();
    return QIcon(pixmap);
}

}  // namespace

QIcon trainingPlayIcon()
{
    return trainingShapeIcon([](QPainterPath& path) {
        // The triangle's box is right of the middle on purpose of balance: its centroid is at x =
        // (16 + 38 + 16) / 3, about 23.3 of 48.
        path.moveTo(16, 10);
        path.lineTo(38, 24);
        path.lineTo(16, 38);
        path.closeSubpath();
    });
}

QIcon trainingPauseIcon()
{
    return trainingShapeIcon([](QPainterPath& path) {
        // Bars at 13..21 and 27..35 leave a gap of 6 centred on 24.
        path.addRoundedRect(QRectF(13, 10, 8, 28), 1.5, 1.5);
        path.addRoundedRect(QRectF(27, 10, 8, 28), 1.5, 1.5);
    });
}

QIcon trainingSkipNextIcon()
{
    return trainingShapeIcon([](QPainterPath& path) {
        path.moveTo(12, 12);
        path.lineTo(29, 24);
        path.lineTo(12, 36);
        path.closeSubpath();
        path.addRect(QRectF(31, 12, 5, 24));
    });
}

TrainingControlButton::TrainingControlButton(QIcon icon, QWidget* parent) : KeyTapDetector(parent), icon_(std::move(icon))
{
    // Matches the corner radius of 14 in paintEvent(); change them together.
    setRingRadius(14);
    setCursor(Qt::PointingHandCursor);
    watchTheme(this, [this](const AppTheme&) { update(); });
    setSide(56);
}

void TrainingControlButton::setAction(std::function<void()> action)
{
    setOnTap(std::move(action));
    setCursor(hasOnTap() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void TrainingControlButton::setSide(int side)
{
    setFixedSize(side, side);
}

void TrainingControlButton::paintEvent(QPaintEvent*)
{
    const std::shared_ptr<const AppTheme> theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool on = hasOnTap();
    QColor accent = theme->colors.accent;
    QColor border = theme->colors.border;
    if (!on) {
        // The accent's alpha is set outright, while the border's is scaled, which keeps a border
        // that is already translucent fainter still.
        accent.setAlphaF(0.38);
        border.setAlphaF(border.alphaF() * 0.6);
    }
    // Inset by half the 1.5 pen, so the outline is not cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    if (on && (isPressed() || isHovered())) {
        QColor ink = theme->colors.accent;
        ink.setAlphaF(isPressed() ? 0.10 : 0.05);
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        p.drawRoundedRect(box, 14, 14);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(border, 1.5));
    p.drawRoundedRect(box, 14, 14);
    // At the default side of 56 the icon is 25.2 wide and starts at 15.4.
    const double icon = width() * 0.45;
    paintIcon(p, QRectF((width() - icon) / 2, (height() - icon) / 2, icon, icon), icon_, accent);
}

}  // namespace vrex
