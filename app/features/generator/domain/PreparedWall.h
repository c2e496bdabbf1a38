#pragma once

#include "features/generator/domain/HoldGrip.h"

#include <QList>

#include <optional>

namespace vrex {

class WallTemplate;

// One template hold as the generator sees it: in metres on the wall, classified by zone.
struct PreparedHold {
    int index = 0;       // position in the template's hold list
    double x = 0;        // photo coordinates of the centre
    double y = 0;
    double xm = 0;       // across metres
    double sm = 0;       // along-surface metres
    double height = 0;   // vertical metres above the base
    double angle = 0;    // lean in degrees of the hold's section
    HoldGrip grip = HoldGrip::medium;
    bool isFoot = false;
    bool isTop = false;
    bool isStart = false;
    double extra = 0;    // metres beyond a medium hold's size, 0..0.3
    std::optional<QList<double>> outline;  // flat photo x, y pairs
    int size = 1;        // marker size index 0..2

    bool operator==(const PreparedHold&) const = default;
};

// The generator's view of a template: every hold in metres, sorted into start, hand, foot and top
// holds, with the climber's reach and the spread of the hand holds. An immutable value, handed to
// workers by copy (the lists are implicitly shared and never written after `from`).
class PreparedWall {
public:
    QList<PreparedHold> starts;  // start-zone holds, template order (may hold hands and feet)
    QList<PreparedHold> holds;   // every hold, template order
    QList<PreparedHold> hands;   // neither foot nor top holds
    QList<PreparedHold> feet;    // feet-zone holds, template order
    QList<PreparedHold> tops;    // top holds (or the fallback three highest hands)
    double reach = 0;            // metres
    double handXLow = 0;         // 8th and 92nd percentile of the hands' xm
    double handXHigh = 0;
    double topS = 0;             // mean sm of the tops; maxS without tops
    double maxS = 0;             // largest sm of all holds; 0 without holds

    static PreparedWall from(const WallTemplate& wallTemplate);

    // The wall without hard holds in holds, hands, tops and starts (campus routes); feet and the
    // five numbers stay those of the full wall.
    PreparedWall withoutHardHolds() const;

    bool operator==(const PreparedWall&) const = default;
};

}  // namespace vrex
