#pragma once

// The wall a finished competition's boulders are migrated into: a sheet of 70 % of the window
// over the organiser's own walls as they change (none while loading or signed out), the title,
// a search field focused at once (the text as typed, in any case), one row per wall as in the
// wizard's picker, "No walls" when nothing matches. A click, Enter or Space on a row closes it with
// that wall.
#include "core/walls/WallEntity.h"
#include "core/widgets/BottomSheetFrame.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class CompWallRow;
class StyledText;
class VrexSearchField;

namespace compMigratePickerMetrics {
inline constexpr double heightShare = 0.7;
inline constexpr int titleSide = 20;
inline constexpr int titleBottom = 12;
inline constexpr int fieldSide = 16;
inline constexpr int emptyTop = 40;
}  // namespace compMigratePickerMetrics

class CompMigrateWallPicker : public BottomSheetFrame {
    Q_OBJECT
public:
    explicit CompMigrateWallPicker(QWidget* parent = nullptr);

    static BottomSheetStyle style();
    StyledText* titleText() const { return title_; }
    VrexSearchField* searchField() const { return search_; }
    const std::vector<CompWallRow*>& rows() const { return rows_; }
    StyledText* emptyText() const { return empty_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showMatching();

    std::vector<WallEntity> walls_;
    QString query_;
    StyledText* title_ = nullptr;
    VrexSearchField* search_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    std::vector<CompWallRow*> rows_;
    StyledText* empty_ = nullptr;
};

// Opens the picker on the root navigator; the chosen wall, none when closed without a choice.
QCoro::Task<std::optional<WallEntity>> showMigrateWallPicker();

}  // namespace vrex
