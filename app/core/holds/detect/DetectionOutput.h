#pragma once

#include "core/holds/detect/ScannedHold.h"

#include <QList>

namespace vrex {

// The decoded reply of one detection call. The number of scores is the number of detections; each
// has 4 box values (x1, y1, x2, y2 in input pixels), 1 class (0 is a hold) and a 28 x 28 mask of
// foreground probabilities, row-major (row r, column c at 784 i + 28 r + c).
struct DetectionOutput {
    static constexpr int maskSide = 28;
    static constexpr int maskValues = maskSide * maskSide;

    QList<double> boxes;
    QList<qint64> classes;
    QList<double> masks;
    QList<double> scores;
    // The detector input size in pixels.
    int width = 0;
    int height = 0;
    // The scores arrived as 32-bit floats: the score threshold is compared in that precision, so a
    // score the host sent as 0.01 is not dropped for being a hair below 0.01 as a double.
    bool singlePrecisionScores = false;
};

// The lowest score kept.
inline constexpr double kMinHoldScore = 0.01;

// The holds of one detection reply, in the order of the detections: class 0 only, score at least
// 0.01, box at least 2 x 2 input pixels, a mask blob of at least 4 cells whose traced border has at
// least 4 points; outlines in photo fractions (clamped, 4 decimals). Throws HoldDetectReplyError
// when a list is shorter than the number of scores implies or the input size is not positive.
ScannedHolds holdsFromDetections(const DetectionOutput& output);

}  // namespace vrex
