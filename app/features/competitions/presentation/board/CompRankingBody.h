#pragma once

// The ranking itself, as one scrolling page: the header, the category chips where the board is
// split, one row per climber (only those near the view are widgets) and, until the ranking is
// final, the countdown to the next refresh; the host's free space below. The chosen chip lives as
// long as the body.
#include "features/competitions/domain/Leaderboard.h"
#include "features/competitions/presentation/board/RankingRows.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace vrex {

class CompRankHeader;
class CompRankRow;
class CompRefreshCountdown;
class SegmentedControl;
class VirtualizedList;

namespace compRankingBodyMetrics {
inline constexpr int side = 16;
inline constexpr int top = 12;
inline constexpr int chipsGap = 12;
inline constexpr int preparedMargin = 400;
}  // namespace compRankingBodyMetrics

class CompRankingBody : public QWidget {
    Q_OBJECT
public:
    CompRankingBody(QString viewerUid, double bottomSpace, QWidget* parent = nullptr);
    ~CompRankingBody() override;

    // A new board (and whether its chips show); the chosen chip stays.
    void setBoard(Leaderboard board, bool withChips);
    void setViewerUid(QString viewerUid);
    // As a tap on that chip does (none: the chip without a category).
    void choose(std::optional<CompCategory> category);

    const Leaderboard& board() const { return board_; }
    bool withChips() const { return withChips_; }
    const RankingRows& rows() const { return rows_; }
    // The chips' categories in order (none: the chip without one).
    const std::vector<std::optional<CompCategory>>& chips() const { return chipCategories_; }

    CompRankHeader* header() const { return header_; }
    SegmentedControl* categorySwitch() const { return switch_; }
    VirtualizedList* list() const { return list_; }
    // The rows made now, in list order.
    std::vector<CompRankRow*> rowWidgets() const;
    // The countdown while it is made, else nullptr.
    CompRefreshCountdown* refreshCountdown() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recompute();
    void showChips();
    int chipsHeight(int width) const;
    void layItems();

    QString viewerUid_;
    double bottomSpace_;
    Leaderboard board_;
    bool withChips_ = false;
    RankingPick pick_;
    RankingRows rows_;
    std::vector<std::optional<CompCategory>> chipCategories_;
    VirtualizedList* list_;
    CompRankHeader* header_;
    SegmentedControl* switch_ = nullptr;
};

}  // namespace vrex
