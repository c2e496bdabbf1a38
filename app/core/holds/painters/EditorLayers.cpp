/*
 * Derives the editor's zoom scale from a transform's matrix; each axis scale is a row's length, so
 * rotation alone leaves it at 1.
 */
#include "core/holds/painters/EditorLayers.h"

#include <algorithm>
#include <cmath>

namespace vrex {

double editorZoomScale(const QTransform& transform)
{
    const double scale = std::max(std::hypot(transform.m11(), transform.m12()), std::hypot(transform.m21(), transform.m22()));
    // NaN would pass through std::clamp unchanged.
    if (!std::isfinite(scale)) return 1.0;
    return std::clamp(scale, 1.0, 10.0);
}

double editorZoomScale(const TransformationController* transform)
{
    return transform ? editorZoomScale(transform->value()) : 1.0;
}

}  // namespace vrex
