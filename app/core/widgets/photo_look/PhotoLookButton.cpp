/*
 * Draws the look button and runs its panel as a coroutine. A tap starts open(), which keeps open_
 * true while the panel is up, and the tap handler checks that flag first. Colours are read from
 * the theme at each paint, so a theme change needs only a repaint.
 */
#include "core/widgets/photo_look/PhotoLookButton.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/SharedColors.h"
#include "core/theme/ThemeScope.h"
#include "core/utils/UncaughtErrors.h"
#include "core/utils/WhileAlive.h"
#include "core/widgets/Icons.h"
#include "core/widgets/photo_look/PhotoLookPanel.h"

#include <QPainter>

#include <qcoro/qcorotask.h>

namespace vrex {

PhotoLookButton::PhotoLookButton(int size, bool overPhoto, bool cycleMode, QWidget* parent)
    : KeyTapDetector(parent), size_(size), overPhoto_(overPhoto), cycleMode_(cycleMode)
{
    setFixedSize(size_, size_);
    setRingRadius(photoLookButtonMetrics::radius);
    setOnTap([this] {
        if (!open_) runUnawaited(open());
    });
    watchL10n(this, [this](const l10n::AppLocalizations& l) {
        setToolTip(l.photoLookTooltip());
        setAccessibleName(l.photoLookTooltip());
    });
    watchTheme(this, [this](const AppTheme&) { update(); });
}

QCoro::Task<> PhotoLookButton::open()
{
    // Set before the first suspension, so a tap during the panel's life already finds it true.
    open_ = true;
    co_await whileAlive(this, showPhotoLookPanel(cycleMode_));
    open_ = false;
}

double PhotoLookButton::iconSize() const
{
    using namespace photoLookButtonMetrics;
    // The icon grows with the button: over a photo, 38 px gives 20 * 38 / 36, about 21.1 px.
    return (overPhoto_ ? iconOverPhoto : iconElsewhere) * size_ / double(defaultSize);
}

void PhotoLookButton::paintEvent(QPaintEvent*)
{
    using namespace photoLookButtonMetrics;
    const auto theme = themeOf(this);
    const AppColors& colors = theme->colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards keeps the 1 px border inside the widget: at 36 px the outline runs from
    // 0.5 to 35.5 and its stroke covers 0 to 36.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor icon;
    if (overPhoto_) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(onPhoto::veil, photoVeil));
        icon = brand::white;
    } else {
        painter.setPen(QPen(withOpacity(colors.border, borderOpacity), 1));
        painter.setBrush(withOpacity(colors.surface, theme->isDark() ? surfaceDark : surfaceLight));
        icon = colors.textPrimary;
    }
    painter.drawRoundedRect(box, radius, radius);
    if (isPressed() || isHovered()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(icon, isPressed() ? 0.12 : 0.06));
        painter.drawRoundedRect(box, radius, radius);
    }
    const double side = iconSize();
    const QRectF target((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    paintIcon(painter, target, glyphIcon(Glyph::tune), icon);
}

}  // namespace vrex
