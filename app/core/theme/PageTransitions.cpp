/*
 * Builds the router's page transition from the `pageMotion` constants, the same both ways of
 * motion but for the slide.
 */
#include "core/theme/PageTransitions.h"

namespace vrex {

router::Transition vrexPageTransition(bool reducedMotion)
{
    router::Transition transition;
    transition.forward = pageMotion::forward;
    transition.reverse = pageMotion::reverse;
    transition.forwardCurve = motion::curves::easeOutCubic;
    transition.reverseCurve = motion::curves::easeInCubic;
    transition.fade = true;
    // With no slide the fade and both durations stay.
    transition.slideFromRight = reducedMotion ? 0.0 : pageMotion::slideFromRight;
    return transition;
}

}  // namespace vrex
