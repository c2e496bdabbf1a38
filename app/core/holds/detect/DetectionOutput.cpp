/*
 * Turns a decoded detection reply into holds placed on the photo. List lengths and the input size
 * are checked first, so the loop can index all four lists by detection number. Class, score and
 * box are tested before the costlier mask is traced, and the resulting outline is mapped from
 * fractions of the box to fractions of the input image. A malformed reply throws, while an unfit
 * detection is skipped.
 */
#include "core/holds/detect/DetectionOutput.h"

#include "core/holds/detect/HoldDetectErrors.h"
#include "core/holds/detect/HoldMask.h"
#include "core/holds/geometry/OutlineGeometry.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace vrex {

namespace detectionOutputLimits {
constexpr double minBoxSide = 2;
constexpr int outlineDecimals = 4;
}  // namespace detectionOutputLimits

namespace {

void detectionOutputCheckLength(qsizetype actual, qsizetype perDetection, qsizetype detections, const char* name)
{
    // Dividing rather than multiplying keeps a large count from overflowing. At 784 values each,
    // 1567 mask values cover 1 whole detection, so 2 scores throw; surplus values are ignored.
    if (actual / perDetection < detections) {
        throw HoldDetectReplyError(QStringLiteral("%1 holds %2 values for %3 detections")
                                       .arg(QLatin1String(name))
                                       .arg(actual)
                                       .arg(detections));
    }
}

}  // namespace

ScannedHolds holdsFromDetections(const DetectionOutput& output)
{
    const qsizetype n = output.scores.size();
    detectionOutputCheckLength(output.boxes.size(), 4, n, "boxes");
    detectionOutputCheckLength(output.classes.size(), 1, n, "classes");
    detectionOutputCheckLength(output.masks.size(), DetectionOutput::maskValues, n, "masks");
    // Without detections nothing is divided by the size, so an empty reply passes whatever its
    // size.
    if (n > 0 && (output.width <= 0 || output.height <= 0)) {
        throw HoldDetectReplyError(QStringLiteral("the detector input size is not positive"));
    }
    // A 32-bit score of 0.01 is a little below 0.01 as a double; compare it as it was sent.
    const double minScore = output.singlePrecisionScores ? static_cast<double>(static_cast<float>(kMinHoldScore))
                                                         : kMinHoldScore;
    const double width = output.width;
    const double height = output.height;

    ScannedHolds holds;
    for (qsizetype i = 0; i < n; ++i) {
        if (output.classes[i] != 0) continue;
        // Written as "not at least" so that a score that is not a number is dropped too.
        if (!(output.scores[i] >= minScore)) continue;
        const double x1 = output.boxes[4 * i];
        const double y1 = output.boxes[4 * i + 1];
        const double x2 = output.boxes[4 * i + 2];
        const double y2 = output.boxes[4 * i + 3];
        if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) continue;
        const double bw = x2 - x1;
        const double bh = y2 - y1;
        // Corners in the wrong order give a negative side and are dropped here as well.
        if (!(bw >= detectionOutputLimits::minBoxSide) || !(bh >= detectionOutputLimits::minBoxSide)) continue;

        const std::span<const double> mask(output.masks.constData() + i * DetectionOutput::maskValues,
                                           DetectionOutput::maskValues);
        const std::optional<QList<double>> boxOutline = holdMaskOutline(mask, bw, bh);
        if (!boxOutline) continue;

        const qsizetype points = boxOutline->size() / 2;
        ScannedHold hold;
        hold.outline.reserve(points * 2);
        double sumX = 0;
        double sumY = 0;
        for (qsizetype p = 0; p < points; ++p) {
            // From box fraction to pixel to image fraction: 0.5 in a box 40 wide at x1 = 100 is
            // pixel 120, or 0.15 of a width of 800. The clamp pulls points of an overhanging box
            // back to the image edge.
            const double x = std::clamp(((*boxOutline)[2 * p] * bw + x1) / width, 0.0, 1.0);
            const double y = std::clamp(((*boxOutline)[2 * p + 1] * bh + y1) / height, 0.0, 1.0);
            sumX += x;
            sumY += y;
            hold.outline.append(roundToDecimals(x, detectionOutputLimits::outlineDecimals));
            hold.outline.append(roundToDecimals(y, detectionOutputLimits::outlineDecimals));
        }
        // The mean of the clamped points before rounding, so it leans towards stretches where
        // points lie close together.
        hold.x = sumX / static_cast<double>(points);
        hold.y = sumY / static_cast<double>(points);
        // Computed from the rounded points, so the outline must be complete by now.
        hold.area = polygonArea(hold.outline);
        holds.append(std::move(hold));
    }
    return holds;
}

}  // namespace vrex
