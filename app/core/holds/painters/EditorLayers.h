#pragma once

#include "platform/async/ChangeNotifier.h"

#include <QList>
#include <QTransform>

#include <optional>

namespace vrex {

// The photo editor's zoom and pan: the transform its zoomable view applies to the photo and the
// layers above it. Changing it repaints the editor's layers.
using TransformationController = ValueNotifier<QTransform>;

// The lasso being drawn: a flat list x0, y0, x1, y1, ... of fractions of the photo, or none.
using LassoStroke = ValueNotifier<std::optional<QList<double>>>;

// The editor's zoom scale s: the largest axis scale of the transform, clamped to 1..10 (1 without
// a controller). Line widths divided by it keep their thickness on screen.
double editorZoomScale(const TransformationController* transform);
double editorZoomScale(const QTransform& transform);

}  // namespace vrex
