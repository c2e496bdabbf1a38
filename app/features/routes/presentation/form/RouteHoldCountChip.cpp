/*
 * Shows a small pill with the localised number of holds, read from a RoutePhotosModel. A change of
 * photos or of language runs refresh, which rebuilds the text, sets the visibility and asks for
 * both a new layout and a repaint; a theme change only repaints. Layout and painting both work
 * from the stored text and share one text style, so the measured width fits what is drawn.
 */
#include "features/routes/presentation/form/RouteHoldCountChip.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/Localization.h"
#include "core/theme/ThemeScope.h"
#include "features/routes/presentation/form/RoutePhotosModel.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vrex {

namespace {

TextStyle holdCountTextStyle(const QColor& colour)
{
    namespace m = routeHoldCountChipMetrics;
    return TextStyle{.size = m::textSize, .weight = m::textWeight, .color = colour};
}

}  // namespace

RouteHoldCountChip::RouteHoldCountChip(RoutePhotosModel* model, QWidget* parent) : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("routeHoldCount"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (model_) connect(model_, &RoutePhotosModel::photosChanged, this, [this] { refresh(); });
    watchTheme(this, [this](const AppTheme&) { update(); });
    watchL10n(this, [this](const l10n::AppLocalizations&) { refresh(); });
}

void RouteHoldCountChip::refresh()
{
    // A missing or already destroyed model counts as 0, which hides the chip.
    const qsizetype count = model_ ? model_->photos().points().size() : 0;
    text_ = l10nOf(this)->holdsCount(count);
    setAccessibleName(text_);
    // Shown only once placed: a widget without a parent would open as a window of its own.
    if (parentWidget() || count == 0) setVisible(count > 0);
    // The size policy is fixed, so the layout follows sizeHint, whose width depends on the new
    // text.
    updateGeometry();
    update();
}

QSize RouteHoldCountChip::sizeHint() const
{
    namespace m = routeHoldCountChipMetrics;
    const QFontMetricsF metrics(holdCountTextStyle(Qt::black).font());
    // The text width is rounded up so its last pixel is not cut: 61.2 becomes 62, plus 2 * 10
    // padding gives 82. The black colour has no part in measuring.
    return {int(std::ceil(metrics.horizontalAdvance(text_))) + 2 * m::paddingH, m::height};
}

void RouteHoldCountChip::paintEvent(QPaintEvent*)
{
    namespace m = routeHoldCountChipMetrics;
    const QColor accent = colorsOf(this).accent;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(accent, m::fillOpacity));
    // The radius of 14 is half the height of 28, which makes the ends full half circles.
    painter.drawRoundedRect(QRectF(rect()), m::radius, m::radius);
    const TextStyle style = holdCountTextStyle(accent);
    painter.setFont(style.font());
    painter.setPen(style.color);
    painter.drawText(rect(), Qt::AlignCenter, text_);
}

}  // namespace vrex
