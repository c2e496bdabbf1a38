#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

namespace vrex {

// One shadow of the phase pulse, without offset: its colour's alpha, blur radius and spread.
struct PulseShadow {
    double alpha = 0;
    double blur = 0;
    double spread = 0;
};

// The glow breathing around a card: a wide soft glow and a tight rim, both in the phase colour,
// growing with the pulse (0 at a beat's ends, 1 in its middle) times the intensity (clamped to 0..1).
class PulseShadowPainter {
public:
    static PulseShadow glow(double intensity, double pulse);
    static PulseShadow rim(double intensity, double pulse);
    // How far the widest glow of the intensity reaches beyond the card.
    static int reach(double intensity);
    // The shadow of the rounded card rectangle (corner radius `radius`), as a blurred rounded
    // rectangle drawn in bands of its falloff: a real blur per frame would cost too much.
    static void paint(QPainter& painter, const QRectF& card, double radius, QColor colour, const PulseShadow& shadow);
    // The blur radius's standard deviation.
    static double sigma(double blur);
};

}  // namespace vrex
