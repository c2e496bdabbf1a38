#pragma once

#include "core/grade/GradeScale.h"
#include "core/profile/GradeFrequency.h"
#include "core/theme/AppColors.h"

#include <QWidget>

#include <map>

class QPainter;

namespace vrex {

namespace gradeFrequencyMetrics {
inline constexpr double labelSize = 13;
inline constexpr int labelWeight = 500;
inline constexpr double countSize = 12;
inline constexpr int countWeight = 600;
inline constexpr double trackRadius = 6;
inline constexpr double fillOpacity = 0.45;
}  // namespace gradeFrequencyMetrics

// Draws the rows: the bucket in its box, the track in the divider colour with the blue part, the
// count right-aligned in its box.
void paintGradeFrequencyRows(QPainter& painter, const std::vector<GradeFrequencyRow>& rows, const AppColors& colours);

// A user's sends per grade as horizontal bars, one row per bucket of the current grade scale
// (gradeFrequencyBuckets), easiest first; the small muted "No votes yet" when no bucket is left.
class GradeFrequencyChart : public QWidget {
    Q_OBJECT
public:
    explicit GradeFrequencyChart(std::map<QString, int> counts, QWidget* parent = nullptr);

    // The buckets and rows as shown now; showsNoVotes when there are none.
    std::vector<GradeBucketCount> buckets() const;
    std::vector<GradeFrequencyRow> rows() const;
    bool showsNoVotes() const { return buckets().empty(); }

    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::map<QString, int> counts_;
    GradeScale scale_ = GradeScale::font;
};

}  // namespace vrex
