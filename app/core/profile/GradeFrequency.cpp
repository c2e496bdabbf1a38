/*
 * Builds a horizontal bar chart of sends per grade in two steps. gradeFrequencyBuckets merges raw
 * grade texts into sorted buckets, and gradeFrequencyRows scales those buckets against the largest
 * one and stacks them downwards. gradeFrequencyRowsHeight uses the same row height and gap, so the
 * three must change together.
 */
#include "core/profile/GradeFrequency.h"

#include "core/constants/GradeScales.h"
#include "core/grade/GradeFormat.h"

#include <algorithm>

namespace vrex {

std::vector<GradeBucketCount> gradeFrequencyBuckets(const std::map<QString, int>& counts, GradeScale scale)
{
    std::map<QString, int> merged;
    for (const auto& [grade, count] : counts) {
        if (grade.trimmed() == QLatin1String("?")) continue;
        merged[GradeFormat::bucket(grade, scale)] += count;
    }
    std::vector<GradeBucketCount> buckets;
    buckets.reserve(merged.size());
    for (const auto& [bucket, count] : merged) buckets.push_back(GradeBucketCount{bucket, count});
    // The map hands the buckets over in text order, and the stable sort keeps that order between
    // buckets of equal rank.
    std::stable_sort(buckets.begin(), buckets.end(), [](const GradeBucketCount& a, const GradeBucketCount& b) {
        return GradeScales::order(a.bucket) < GradeScales::order(b.bucket);
    });
    return buckets;
}

std::vector<GradeFrequencyRow> gradeFrequencyRows(const std::vector<GradeBucketCount>& buckets, double width)
{
    namespace m = gradeFrequencyLayout;
    int largest = 0;
    for (const GradeBucketCount& bucket : buckets) largest = std::max(largest, bucket.count);
    // Label, gap and count take 76 together: a width of 300 leaves a track of 224, and one below
    // 76 leaves 0 instead of a negative width.
    const double trackWidth = std::max(0.0, width - m::labelWidth - m::countGap - m::countWidth);
    std::vector<GradeFrequencyRow> rows;
    rows.reserve(buckets.size());
    double y = 0;
    for (const GradeBucketCount& bucket : buckets) {
        GradeFrequencyRow row;
        row.bucket = bucket;
        row.labelBox = QRectF(0, y, m::labelWidth, m::trackHeight);
        row.track = QRectF(m::labelWidth, y, trackWidth, m::trackHeight);
        // With a largest count of 200, a count of 50 fills 0.25 of the track, while a count of 1
        // (0.005) is raised to 0.02. A largest count of 0 skips the division.
        const double share = largest > 0 ? std::clamp(double(bucket.count) / largest, m::minShare, 1.0) : m::minShare;
        row.fill = QRectF(m::labelWidth, y, trackWidth * share, m::trackHeight);
        row.countBox = QRectF(width - m::countWidth, y, m::countWidth, m::trackHeight);
        rows.push_back(row);
        y += m::trackHeight + m::rowGap;
    }
    return rows;
}

double gradeFrequencyRowsHeight(std::size_t rows)
{
    namespace m = gradeFrequencyLayout;
    // The row count is unsigned, so 0 needs its own case before rows - 1 would wrap round. Three
    // rows take 3 × 22 + 2 × 8 = 82.
    return rows == 0 ? 0 : rows * m::trackHeight + (rows - 1) * m::rowGap;
}

}  // namespace vrex
