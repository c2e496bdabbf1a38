#pragma once

#include "platform/motion/Curves.h"
#include "platform/router/ModalRoute.h"
#include "platform/router/RouteTable.h"

#include <QColor>

#include <chrono>
#include <functional>

namespace vrex::router {

// How a route enters (forward) and leaves (reverse).
struct Transition {
    std::chrono::milliseconds forward{0};
    std::chrono::milliseconds reverse{0};
    motion::Curve forwardCurve = motion::curves::linear;
    motion::Curve reverseCurve = motion::curves::linear;
    bool fade = false;
    // Horizontal start offset as a share of the width (from the right).
    double slideFromRight = 0;
    // Vertical start offset as a share of the route's own height (from below).
    double slideFromBelow = 0;
    // Start scale (1 = none).
    double scaleFrom = 1;
    // The colour dimming the routes below; transparent for none.
    QColor barrier = Qt::transparent;
};

// Where a route is at one moment of its transition.
struct TransitionFrame {
    double opacity = 1;
    double offsetX = 0;  // share of the width
    double offsetY = 0;  // share of the route's own height
    double scale = 1;
    double barrierOpacity = 1;
};

// The barrier of a friend page, a dialog (unless its options give another) and a sheet: black at 54 %.
inline constexpr QRgb modalBarrier = 0x8A000000;

// The page transitions: standard 200 ms in and 160 ms out, fade and a 6 % slide, curved ease-out
// cubic in and ease-in cubic out, the slide left out when motion is reduced (or the app theme's,
// below); fade 300/300 ms; tab none; friend fade and scale from 0.94 (ease-out cubic, 300/300 ms)
// over the barrier.
Transition pageTransition(PageKind kind, bool reducedMotion);

// The transition of standard pages belongs to the app's theme, which installs it here (one window,
// so one for the process); an empty function restores the built-in one above.
using StandardTransitionBuilder = std::function<Transition(bool reducedMotion)>;
void setStandardPageTransition(StandardTransitionBuilder builder);
// Dialogs fade in 150 ms; sheets slide up in 250 ms and down in 200 ms.
Transition modalTransition(ModalKind kind);

// The frame at an animation value (0 hidden, 1 shown) while entering or leaving.
TransitionFrame frameAt(const Transition& transition, double value, bool reversing);

}  // namespace vrex::router
