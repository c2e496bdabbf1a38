#pragma once

// The organiser's sheet of one climber's results in a scorecard competition: the name, the totals,
// the category (when the competition uses categories), the lock, and one row per boulder whose
// buttons correct the result. Every correction and lock goes through the kept host writes, so a
// write waiting for the network survives the app being killed and shows as pending meanwhile.
// Everything shown comes from the watched streams: a write shows once the scorecard changes, and
// so do changes made meanwhile on the climber's device or by another organiser.
#include "platform/async/Stream.h"
#include "core/widgets/BottomSheetFrame.h"
#include "features/competitions/presentation/results/ClimberResultsSheetModel.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

namespace providers {
class Consumer;
class WidgetRef;
}  // namespace providers

class AsyncPageStack;
class ClimberResultRow;
class ClimberResultsHeader;
class StyledText;

namespace climberResultsSheetMetrics {
inline constexpr int maxWidth = 640;
inline constexpr int loaderSize = 56;
inline constexpr int headerGap = 4;
inline constexpr int emptyTop = 24;
}  // namespace climberResultsSheetMetrics

class ClimberResultsSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    ClimberResultsSheet(QString competitionId, QString uid, QWidget* parent = nullptr);
    ~ClimberResultsSheet() override;

    // Dragged between 40 % and 95 % of the window, opening at 85 %; the handle in the border colour.
    static BottomSheetStyle climberSheetStyle();

    const ClimberResultsSheetView& view() const { return view_; }
    AsyncPageStack* pages() const { return pages_; }
    ClimberResultsHeader* header() const { return header_; }
    const std::vector<ClimberResultRow*>& rows() const { return rows_; }
    ClimberResultRow* rowOf(const QString& boulderId) const;
    StyledText* emptyText() const { return empty_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void build(providers::WidgetRef& ref);
    void present(ClimberResultsSheetView view);
    void placeRows();
    void change(const QString& boulderId, const ClimberResultValues& asked);
    QCoro::Task<> writeResult(Scorecard scorecard, QString boulderId, ClimberResultValues asked);
    QCoro::Task<> writeLock(bool locked);
    QCoro::Task<> writeCategory(CompCategory category);

    QString competitionId_;
    QString uid_;
    std::optional<ClimberResultsSheetModel> model_;
    ClimberResultsSheetView view_;
    AsyncPageStack* pages_ = nullptr;
    ClimberResultsHeader* header_ = nullptr;
    QVBoxLayout* rowsColumn_ = nullptr;
    std::vector<ClimberResultRow*> rows_;
    StyledText* empty_ = nullptr;
    providers::Consumer* consumer_ = nullptr;
    StreamSubscription keptChanges_;
    bool focusedOnce_ = false;
};

// Opens the sheet on the root navigator; the future ends when the sheet is closed.
QCoro::Task<> showClimberResultsSheet(QWidget* context, QString uid, QString compId);

}  // namespace vrex
