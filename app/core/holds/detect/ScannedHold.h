#pragma once

#include <QList>

namespace vrex {

// One hold found by hold detection: its closed outline (flat x0, y0, x1, y1, ... in fractions of the
// photo, 4 decimals, 10 to 56 points), its centre and its area as a fraction of the photo's area.
// Made once by the detection post-processing and never changed; lists of them are shared, not
// copied (QList's implicit sharing), so two holders of one scan compare equal by identity.
struct ScannedHold {
    QList<double> outline;
    double x = 0;
    double y = 0;
    double area = 0;

    bool operator==(const ScannedHold&) const = default;
};

using ScannedHolds = QList<ScannedHold>;

}  // namespace vrex
