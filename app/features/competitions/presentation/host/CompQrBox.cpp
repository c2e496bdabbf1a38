/*
 * Draws a text as a QR code on a rounded white box. setText() encodes once and keeps the matrix,
 * setSide() changes only the box, and paintEvent() fits the kept matrix into the current side, so
 * resizing never encodes again.
 */
#include "features/competitions/presentation/host/CompQrBox.h"

#include "core/qr/QrPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vrex {

CompQrBox::CompQrBox(int side, QWidget* parent) : QWidget(parent), side_(side)
{
    setObjectName(QStringLiteral("compQrBox"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(side_, side_);
}

void CompQrBox::setText(const QString& text)
{
    if (text == text_) return;
    text_ = text;
    // The result is optional: without a matrix paintEvent() stops after the white box.
    matrix_ = QrMatrix::encode(text_, QrMatrix::Correction::L);
    setAccessibleName(text_);
    update();
}

void CompQrBox::setSide(int side)
{
    if (side == side_) return;
    side_ = side;
    setFixedSize(side_, side_);
    update();
}

void CompQrBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()), compQrBoxMetrics::radius, compQrBoxMetrics::radius);
    painter.fillPath(box, Qt::white);
    if (!matrix_) return;
    // The quiet margin counts on both sides. A 21-module code needs 21 + 8 = 29; a side of 168
    // gives 168 / 29 = 5 px a module, a code of 105 px and an offset of 31 px.
    const int modules = matrix_->size() + 2 * compQrBoxMetrics::quietModules;
    // Whole-pixel modules, the code centred; a box too small for one pixel a module still draws.
    const int module = std::max(1, side_ / modules);
    const int codeSide = module * matrix_->size();
    const QRect target((width() - codeSide) / 2, (height() - codeSide) / 2, codeSide, codeSide);
    paintQrSquares(painter, target, *matrix_, Qt::black);
}

}  // namespace vrex
