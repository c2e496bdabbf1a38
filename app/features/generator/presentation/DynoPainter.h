#pragma once

#include "core/theme/AppColors.h"
#include "core/theme/LookColours.h"
#include "features/generator/domain/GeneratedRoute.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace vrex {

namespace dynoLook {
// The diagnostic drawing: the hands in pink, the feet in cyan.
inline constexpr QColor handPink = dynoMarkColours.hand;
inline constexpr QColor footCyan = dynoMarkColours.foot;
inline constexpr double diagnosticStroke = 3.5;
inline constexpr double footLineStroke = 1.5;
inline constexpr double footLineOpacity = 0.6;
// The hint every user sees: white dashes over a dark shadow.
inline constexpr double hintShadowStroke = 4.5;
inline constexpr double hintShadowOpacity = 0.35;
inline constexpr double hintStroke = 2.4;
inline constexpr double hintOpacity = 0.92;
inline constexpr double dash = 9;
inline constexpr double dashPeriod = 15;
// Launch and catch closer than this draw no hint.
inline constexpr double minHintLength = 4;
inline constexpr double labelSize = 10;
inline constexpr int labelWeight = 900;
inline constexpr double labelSpacing = 0.8;
}  // namespace dynoLook

// The dyno move over a route photo, positions in photo fractions scaled by the canvas. Plain, a
// dashed arrow from the launch to the catch with its label; detailed (the generator's insights), the
// hands and feet it chose ringed and the jump drawn solid.
class DynoPainter {
public:
    DynoPainter(DynoInfo dyno, bool detailed, QString label)
        : dyno_(std::move(dyno)), detailed_(detailed), label_(std::move(label))
    {
    }

    void paint(QPainter& painter, QSizeF size) const;
    // Another move or another flag.
    bool shouldRepaint(const DynoPainter& old) const { return dyno_ != old.dyno_ || detailed_ != old.detailed_; }

    // The dashed arrow from `from` to `to` (pixels), kept 1.4 units clear of both ends, and the label
    // beside its middle; nothing when the ends lie closer than 4 px.
    static void paintHint(QPainter& painter, QPointF from, QPointF to, double unit, const QString& label);

    const DynoInfo& dyno() const { return dyno_; }
    bool detailed() const { return detailed_; }

private:
    void paintDetailed(QPainter& painter, QSizeF size, double unit) const;

    DynoInfo dyno_;
    bool detailed_ = false;
    QString label_;
};

}  // namespace vrex
