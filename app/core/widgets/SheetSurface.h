#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>

class QPainter;

namespace vrex {

// The surface of a bottom sheet: filled, rounded at the top and square where it meets the window's
// bottom edge.
void paintSheetSurface(QPainter& painter, const QRectF& box, const QColor& fill, double topRadius);

// A sheet's drag handle: a pill of that size, centred across the sheet's width, `top` below its top.
void paintSheetHandle(QPainter& painter, double sheetWidth, double top, QSizeF size, const QColor& colour);

}  // namespace vrex
