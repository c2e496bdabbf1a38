/*
 * Shows one scan status as a card: an icon or spinner, a line of text and, while the scan runs,
 * the seconds and a progress bar. setStatus stores a new status, places the spinner and asks for a
 * repaint, and paintEvent draws everything else from the stored status. The rectangles for icon
 * and bar are worked out in one place each, so the child spinner and the painted icon share a
 * position. The card's height depends only on whether the scan is running.
 */
#include "core/holds/scan_ui/ScanStatusCard.h"

#include "core/holds/controller/PhotoRouteEditorController.h"
#include "core/theme/AppColors.h"
#include "core/theme/ProgressRing.h"
#include "core/theme/TextStyle.h"
#include "core/theme/ThemeScope.h"
#include "core/widgets/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace vrex {

// Copies the controller's values into a snapshot, which setStatus can compare with the one it
// holds.
ScanStatus scanStatusOf(const PhotoRouteEditorController& controller)
{
    return ScanStatus{controller.scanStage(), controller.scanResult(), controller.scanProgress(),
                      controller.scanSeconds(), controller.scanFailed()};
}

QString scanSecondsText(double seconds)
{
    // One decimal and no exponent: 3.14 becomes "3.1 s".
    return QString::number(seconds, 'f', 1) + QStringLiteral(" s");
}

ScanStatusCard::ScanStatusCard(ScanStatus status, QWidget* parent)
    : QWidget(parent), status_(std::move(status)),
      spinner_(new ProgressRing(scanStatusCardMetrics::spinnerSize, scanStatusCardMetrics::spinnerStroke, std::nullopt, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    watchTheme(this, [this](const AppTheme& theme) {
        spinner_->setColour(theme.colors.accent);
        update();
    });
    place();
}

void ScanStatusCard::setStatus(ScanStatus status)
{
    // An equal status costs neither a new layout nor a repaint.
    if (status_ == status) return;
    // Has to be worked out before the move below overwrites the old status.
    const bool heightChanged = status_.running() != status.running();
    status_ = std::move(status);
    place();
    // The size hint changes only when the bar comes or goes, so the layout is left alone while
    // just seconds or progress change.
    if (heightChanged) updateGeometry();
    update();
}

QSize ScanStatusCard::sizeHint() const
{
    namespace m = scanStatusCardMetrics;
    int height = 2 * m::paddingY + m::rowHeight;
    // Room for the bar below the row, at the place barRect gives it.
    if (status_.running()) height += m::barGap + int(m::barHeight);
    return {320, height};
}

QSize ScanStatusCard::minimumSizeHint() const
{
    // The card may shrink in width, where the text is cut short, but not in height.
    return {120, sizeHint().height()};
}

QRectF ScanStatusCard::iconRect() const
{
    namespace m = scanStatusCardMetrics;
    const double side = status_.running() ? m::spinnerSize : m::iconSize;
    // Centred in the row's height, whichever of the two sizes applies.
    return QRectF(m::paddingX, m::paddingY + (m::rowHeight - side) / 2, side, side);
}

QRectF ScanStatusCard::barRect() const
{
    namespace m = scanStatusCardMetrics;
    if (!status_.running()) return {};
    return QRectF(m::paddingX, m::paddingY + m::rowHeight + m::barGap, width() - 2 * m::paddingX, m::barHeight);
}

void ScanStatusCard::place()
{
    // The text is cut to one line in narrow places: the whole of it on hover.
    setToolTip(status_.stage.value_or(status_.result.value_or(QString())));
    // paintEvent draws a glyph only when the scan isn't running, so spinner and glyph never share
    // the spot.
    spinner_->setVisible(status_.running());
    spinner_->move(iconRect().topLeft().toPoint());
}

void ScanStatusCard::resizeEvent(QResizeEvent*)
{
    place();
}

void ScanStatusCard::paintEvent(QPaintEvent*)
{
    namespace m = scanStatusCardMetrics;
    const AppColors& colours = colorsOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // Moved in by half the border's width, because the pen paints on both sides of the line and
    // the outer half would be cut off.
    const QRectF frame = QRectF(rect()).adjusted(m::borderWidth / 2, m::borderWidth / 2, -m::borderWidth / 2, -m::borderWidth / 2);
    painter.setPen(QPen(withOpacity(colours.accent, m::borderOpacity), m::borderWidth));
    painter.setBrush(withOpacity(colours.accent, m::fillTint));
    painter.drawRoundedRect(frame, m::radius, m::radius);

    const QRectF icon = iconRect();
    if (!status_.running()) {
        if (status_.failed) paintGlyph(painter, icon, Glyph::errorOutline, brand::errorRed);
        else paintGlyph(painter, icon, Glyph::checkCircle, colours.accent);
    }

    // The right limit for the text; the seconds, when shown, move it to the left.
    double right = width() - m::paddingX;
    const QRectF row(0, m::paddingY, width(), m::rowHeight);
    if (status_.running()) {
        const TextStyle secondsStyle{.size = m::secondsSize, .weight = 400, .color = colours.textSecondary};
        QFont font = secondsStyle.font();
        // Digits of equal width, so the counter does not jitter while it runs.
        font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
        const QFontMetricsF metrics(font);
        const QString text = scanSecondsText(status_.seconds);
        // Room for at least "88.8 s" is kept, so the text beside it does not shift or get cut
        // differently when 9.9 turns into 10.0. A longer time, such as 100.0, takes its own width
        // if that is greater.
        const double widest = metrics.horizontalAdvance(scanSecondsText(88.8));
        const double textWidth = std::max(widest, metrics.horizontalAdvance(text));
        painter.setFont(font);
        painter.setPen(secondsStyle.color);
        painter.drawText(QRectF(right - textWidth, row.top(), textWidth, row.height()), Qt::AlignRight | Qt::AlignVCenter, text);
        right -= textWidth + m::secondsGap;
    }

    const TextStyle textStyle{.size = m::textSize, .weight = m::textWeight, .color = colours.textPrimary};
    // The stage comes before the result, in the same order as the tooltip, so hovering shows the
    // full form of this very line.
    const QString text = status_.stage.value_or(status_.result.value_or(QString()));
    const double left = icon.right() + m::iconGap;
    const QFont font = textStyle.font();
    painter.setFont(font);
    painter.setPen(textStyle.color);
    // In a very narrow card the seconds can push the limit left of the text's start; the width is
    // then 0 rather than negative.
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, right - left));
    painter.drawText(QRectF(left, row.top(), std::max(0.0, right - left), row.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);

    if (status_.running()) {
        const QRectF bar = barRect();
        const double r = m::barHeight / 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(colours.accent, m::trackOpacity));
        painter.drawRoundedRect(bar, r, r);
        const double value = std::clamp(status_.progress, 0.0, 1.0);
        if (value > 0) {
            painter.setBrush(colours.accent);
            // As wide as it is high at the least, so a small value still shows as a round dot; at
            // 0 only the track is drawn.
            painter.drawRoundedRect(QRectF(bar.left(), bar.top(), std::max(bar.height(), bar.width() * value), bar.height()), r, r);
        }
    }
}

}  // namespace vrex
