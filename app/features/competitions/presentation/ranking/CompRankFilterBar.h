#pragma once

// The organiser ranking's category chips: everyone, men, women and, while it has climbers or is
// chosen, no category; each labelled with its count. A click, Enter or Space on a chip tells the
// owner, who sets the filter back.
#include "features/competitions/presentation/ranking/RankingLists.h"

#include <QWidget>

#include <functional>
#include <vector>

namespace vrex {

class SegmentedControl;

// Whether the chip of a filter shows: always, but the `none` chip only with climbers or chosen.
bool rankFilterChipShown(CompRankFilter chip, CompRankFilter selected, const CompRankCounts& counts);

class CompRankFilterBar : public QWidget {
    Q_OBJECT
public:
    using OnChange = std::function<void(CompRankFilter)>;

    CompRankFilterBar(CompRankFilter filter, const CompRankCounts& counts, OnChange onChange, QWidget* parent = nullptr);

    void set(CompRankFilter filter, const CompRankCounts& counts);
    CompRankFilter filter() const { return filter_; }
    // The chips shown, in order.
    const std::vector<CompRankFilter>& chips() const { return chips_; }
    SegmentedControl* control() const { return control_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    void rebuild();
    void relabel();

    CompRankFilter filter_;
    CompRankCounts counts_;
    OnChange onChange_;
    std::vector<CompRankFilter> chips_;
    SegmentedControl* control_ = nullptr;
};

}  // namespace vrex
