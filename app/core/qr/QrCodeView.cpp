/*
 * Keeps the encoded matrix between paints, so a repaint only draws. Each setter returns early on
 * an unchanged value and otherwise schedules a repaint.
 */
#include "core/qr/QrCodeView.h"

#include "core/qr/QrPainter.h"

#include <QPainter>

#include <algorithm>

namespace vrex {

QrCodeView::QrCodeView(QWidget* parent) : QWidget(parent)
{
}

void QrCodeView::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    matrix_ = QrMatrix::encode(text);
    update();
}

void QrCodeView::setColour(const QColor& colour)
{
    if (colour == colour_) return;
    colour_ = colour;
    update();
}

void QrCodeView::setOpacity(double opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    // qFuzzyCompare does not work when one value is 0, so both sides are shifted by 1 into the
    // range 1 to 2.
    if (qFuzzyCompare(opacity + 1.0, opacity_ + 1.0)) return;
    opacity_ = opacity;
    update();
}

void QrCodeView::paintEvent(QPaintEvent*)
{
    if (!matrix_) return;
    QPainter painter(this);
    painter.setOpacity(opacity_);
    paintQrCode(painter, QRectF(rect()), *matrix_, colour_);
}

}  // namespace vrex
