#pragma once

#include "core/competitions/CompetitionEntity.h"
#include "core/widgets/FittedScrollArea.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/presentation/boulders/CompBoulderSheetPlan.h"
#include "platform/providers/AsyncValue.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class ActionButton;
class AsyncErrorView;
class ClimberLoader;
class CompBoulderRow;
class StyledText;

namespace compBouldersEditorMetrics {
inline constexpr int rowGap = 10;
inline constexpr QMargins tabPadding{16, 12, 16, 12};
inline constexpr int fabMargin = 16;
// Room below the last row of the tab form, so the floating button covers none.
inline constexpr int fabRoom = 88;
inline constexpr int addButtonGap = 12;
inline constexpr int dropLineHeight = 3;
inline constexpr int stateHeight = 120;
}  // namespace compBouldersEditorMetrics

// The organiser's list of a competition's boulders in their stored order, live from the boulder
// stream: add and edit open the boulder sheet; the drag handle and Ctrl+Up / Ctrl+Down on a
// focused row reorder through the repository (the list shows the new order when the stream brings
// it); delete removes a boulder at once. A failed reorder or delete says so in an error note.
// The tab form scrolls with a floating add button; the embedded form (the creation wizard) takes
// its natural height with an outlined add button below.
class CompBouldersEditor : public QWidget {
    Q_OBJECT
public:
    CompBouldersEditor(CompetitionEntity competition, bool embedded, QWidget* parent = nullptr);

    bool embedded() const { return embedded_; }
    ActionButton* addButton() const { return add_; }
    // The rows in their shown order.
    const std::vector<CompBoulderRow*>& rows() const { return rows_; }
    QScrollArea* scrollArea() const { return scroll_; }
    ClimberLoader* loader() const { return loader_; }
    AsyncErrorView* errorView() const { return error_; }
    StyledText* emptyText() const { return empty_; }
    // Where a drag would drop now (positions before the removal); none while nothing is dragged.
    std::optional<int> dropIndex() const { return dropIndex_; }
    // What the boulder sheet now open from this list was given (its default name and order).
    const std::optional<CompBoulderSheetPlan>& openSheetPlan() const { return openSheetPlan_; }

    // What the add button, a row's edit button and a finished move run.
    void add();
    void edit(const CompetitionBoulder& boulder);
    void move(int oldIndex, int newIndex);
    void remove(const QString& boulderId);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showBoulders(const providers::AsyncValue<std::vector<CompetitionBoulder>>& boulders);
    void showRows(const std::vector<CompetitionBoulder>& boulders);
    CompBoulderRow* makeRow();
    QCoro::Task<> openSheet(int defaultIndex, std::optional<CompetitionBoulder> editing);
    QCoro::Task<> write(QCoro::Task<> task);
    void dragStart(CompBoulderRow* row, QPoint global);
    void dragMove(QPoint global);
    void dragEnd(QPoint global);
    int dropIndexAt(QPoint global) const;
    void placeDropLine();
    void placeFab();

    CompetitionEntity competition_;
    bool embedded_;
    bool failed_ = false;
    int known_ = 0;
    PlainScrollArea* scroll_ = nullptr;
    QWidget* list_;
    QWidget* rowsBox_;
    QVBoxLayout* rowsLayout_;
    QVBoxLayout* errorLayout_;
    QVBoxLayout* listLayout_;
    QWidget* loaderBox_;
    ClimberLoader* loader_;
    AsyncErrorView* error_ = nullptr;
    StyledText* empty_;
    std::vector<CompBoulderRow*> rows_;
    QWidget* dropLine_;
    QPointer<CompBoulderRow> dragged_;
    std::optional<int> dropIndex_;
    ActionButton* add_;
    std::optional<CompBoulderSheetPlan> openSheetPlan_;
};

}  // namespace vrex
