#pragma once

// The grade frequency chart's rows without a screen: the sends per grade grouped into the buckets
// of the grade scale, and where each row's parts lie.
#include "core/grade/GradeScale.h"

#include <QRectF>
#include <QString>

#include <map>
#include <vector>

namespace vrex {

struct GradeBucketCount {
    QString bucket;
    int count = 0;

    bool operator==(const GradeBucketCount&) const = default;
};

// The counts grouped by GradeFormat::bucket in the scale ("6A" and "6a" are one bucket), "?"
// (trimmed) left out, easiest first by GradeScales::order. Empty when nothing is left.
std::vector<GradeBucketCount> gradeFrequencyBuckets(const std::map<QString, int>& counts, GradeScale scale);

namespace gradeFrequencyLayout {
inline constexpr double labelWidth = 44;
inline constexpr double trackHeight = 22;
inline constexpr double rowGap = 8;
inline constexpr double countGap = 8;
inline constexpr double countWidth = 24;
inline constexpr double minShare = 0.02;
}  // namespace gradeFrequencyLayout

struct GradeFrequencyRow {
    GradeBucketCount bucket;
    QRectF labelBox;
    QRectF track;
    // The part of the track from its left: count / largest count of it, at least 2 %.
    QRectF fill;
    QRectF countBox;
};

// One row per bucket, top to bottom, across the width.
std::vector<GradeFrequencyRow> gradeFrequencyRows(const std::vector<GradeBucketCount>& buckets, double width);
// The height the rows take (0 for none).
double gradeFrequencyRowsHeight(std::size_t rows);

}  // namespace vrex
