/*
 * Chooses timing, curves and effects for each kind of route and turns an animation value into a
 * concrete frame. pageTransition() and modalTransition() fill a Transition; frameAt() combines it
 * with the current value and direction into opacity, offsets, scale and barrier strength. The
 * installed standard builder is shared by the whole process, and a change affects transitions
 * requested afterwards.
 */
#include "platform/router/PageTransition.h"

#include <algorithm>

namespace vrex::router {

using std::chrono::milliseconds;
namespace curves = motion::curves;

namespace {
StandardTransitionBuilder& standardBuilder()
{
    static StandardTransitionBuilder builder;
    return builder;
}
}  // namespace

void setStandardPageTransition(StandardTransitionBuilder builder)
{
    standardBuilder() = std::move(builder);
}

Transition pageTransition(PageKind kind, bool reducedMotion)
{
    // An installed builder replaces the whole standard transition and must honour reducedMotion
    // itself; the other kinds do not consult it.
    if (kind == PageKind::Standard && standardBuilder()) return standardBuilder()(reducedMotion);
    Transition transition;
    switch (kind) {
    case PageKind::Standard:
        transition.forward = milliseconds(200);
        transition.reverse = milliseconds(160);
        transition.forwardCurve = curves::easeOutCubic;
        transition.reverseCurve = curves::easeInCubic;
        transition.fade = true;
        transition.slideFromRight = reducedMotion ? 0.0 : 0.06;
        break;
    case PageKind::Fade:
        transition.forward = milliseconds(300);
        transition.reverse = milliseconds(300);
        transition.fade = true;
        break;
    case PageKind::Tab:
        // The defaults stay: zero durations and no effect.
        break;
    case PageKind::Friend:
        transition.forward = milliseconds(300);
        transition.reverse = milliseconds(300);
        transition.forwardCurve = curves::easeOutCubic;
        transition.reverseCurve = curves::easeOutCubic;
        transition.fade = true;
        transition.scaleFrom = 0.94;
        // fromRgba() keeps the alpha; building a QColor from the QRgb directly would make the
        // barrier opaque.
        transition.barrier = QColor::fromRgba(modalBarrier);
        break;
    }
    return transition;
}

Transition modalTransition(ModalKind kind)
{
    Transition transition;
    transition.barrier = QColor::fromRgba(modalBarrier);
    if (kind == ModalKind::Dialog) {
        transition.forward = milliseconds(150);
        transition.reverse = milliseconds(150);
        transition.forwardCurve = curves::easeOut;
        transition.reverseCurve = curves::easeOut;
        transition.fade = true;
    } else {
        transition.forward = milliseconds(250);
        transition.reverse = milliseconds(200);
        transition.forwardCurve = curves::easeOutCubic;
        transition.reverseCurve = curves::easeInCubic;
        transition.slideFromBelow = 1.0;
    }
    return transition;
}

TransitionFrame frameAt(const Transition& transition, double value, bool reversing)
{
    value = std::clamp(value, 0.0, 1.0);
    // When leaving, value falls from 1 to 0, so an ease-in curve starts quickly and slows near the
    // end.
    const double curved = (reversing ? transition.reverseCurve : transition.forwardCurve)(value);
    TransitionFrame frame;
    frame.opacity = transition.fade ? curved : 1.0;
    frame.offsetX = transition.slideFromRight * (1.0 - curved);
    frame.offsetY = transition.slideFromBelow * (1.0 - curved);
    // With scaleFrom 0.94 and curved 0.5 this gives 0.94 + 0.06 * 0.5 = 0.97.
    frame.scale = transition.scaleFrom + (1.0 - transition.scaleFrom) * curved;
    // Follows the raw value, so the dimming does not depend on the route's own curve.
    frame.barrierOpacity = curves::ease(value);
    return frame;
}

}  // namespace vrex::router
