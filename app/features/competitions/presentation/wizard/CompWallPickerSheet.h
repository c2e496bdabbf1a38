#pragma once

// The wall picker of the wizard: a sheet of 75 % of the window over the organiser's own walls as
// they were when it opened, a search field focused at once (any part of the name, in any case),
// one row per wall (its picture or the initial tile, the censored name, its place, a chevron);
// "No walls found" when nothing matches. A click, Enter or Space on a row closes it with that wall.
#include "core/walls/WallEntity.h"
#include "core/widgets/BottomSheetFrame.h"
#include "core/widgets/KeyTapDetector.h"
#include "features/competitions/presentation/wizard/CompWizardForm.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

class StyledText;
class VrexSearchField;

namespace compWallPickerMetrics {
inline constexpr double heightShare = 0.75;
inline constexpr int avatarSize = 44;
inline constexpr double avatarRadius = 10;
inline constexpr double avatarTint = 0.15;
inline constexpr double avatarLetterSize = 18;
inline constexpr int rowHeight = 64;
inline constexpr int rowSide = 20;
inline constexpr int rowGap = 12;
inline constexpr int chevronSize = 20;
inline constexpr int fieldSide = 16;
inline constexpr int emptyTop = 40;
}  // namespace compWallPickerMetrics

// The walls whose lower-cased name holds the lower-cased query, in the given order.
std::vector<WallEntity> compWallsMatching(const std::vector<WallEntity>& walls, const QString& query);

// The initial tile of a wall without a picture: the first character upper-cased, "?" for no name.
class CompWallAvatarPlaceholder : public QWidget {
public:
    explicit CompWallAvatarPlaceholder(QString name, QWidget* parent = nullptr);
    QString letter() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString name_;
};

class CompWallRow : public KeyTapDetector {
    Q_OBJECT
public:
    CompWallRow(const WallEntity& wall, std::function<void()> onTap, QWidget* parent = nullptr);
    const QString& wallId() const { return wallId_; }
    StyledText* nameText() const { return name_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString wallId_;
    StyledText* name_ = nullptr;
};

class CompWallPickerSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    explicit CompWallPickerSheet(std::vector<WallEntity> walls, QWidget* parent = nullptr);

    static BottomSheetStyle style();
    VrexSearchField* searchField() const { return search_; }
    const std::vector<CompWallRow*>& rows() const { return rows_; }
    StyledText* emptyText() const { return empty_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showMatching(const QString& query);

    std::vector<WallEntity> walls_;
    VrexSearchField* search_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    std::vector<CompWallRow*> rows_;
    StyledText* empty_ = nullptr;
};

// Opens the picker over the walls; the chosen wall, none when closed without a choice.
QCoro::Task<std::optional<CompWizardWall>> showCompWallPicker(std::vector<WallEntity> walls);

}  // namespace vrex
