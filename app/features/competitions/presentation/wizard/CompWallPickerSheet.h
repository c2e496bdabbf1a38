#pragma once

// The competitions' wall picker: a sheet over the organiser's own walls, an optional title, a search
// field focused at once (any part of the name, in any case), one row per wall (its picture or the
// initial tile, the censored name, its place, a chevron), and the empty text when nothing matches. A
// click, Enter or Space on a row closes it with that wall. The wizard's picker shows the walls as
// they were when it opened (75 % of the window, "No walls found"); the migration's, titled, the
// walls as they change (70 %, "No walls").
#include "core/walls/WallEntity.h"
#include "core/widgets/BottomSheetFrame.h"
#include "core/widgets/KeyTapDetector.h"
#include "features/competitions/presentation/wizard/CompWizardForm.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {

namespace l10n {
class AppLocalizations;
}

class StyledText;
class VrexSearchField;

namespace compWallPickerMetrics {
inline constexpr double wizardHeightShare = 0.75;
inline constexpr double migrateHeightShare = 0.7;
inline constexpr int avatarSize = 44;
inline constexpr double avatarRadius = 10;
inline constexpr double avatarTint = 0.15;
inline constexpr double avatarLetterSize = 18;
inline constexpr int rowHeight = 64;
inline constexpr int rowSide = 20;
inline constexpr int rowGap = 12;
inline constexpr int chevronSize = 20;
inline constexpr int titleSide = 20;
inline constexpr int titleBottom = 12;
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

using CompPickerText = std::function<QString(const l10n::AppLocalizations&)>;

// What differs between the pickers: the sheet's share of the window, the walls, the texts and the
// object names.
struct CompWallPickerOptions {
    double heightShare = compWallPickerMetrics::wizardHeightShare;
    // The walls as given; none: the organiser's own walls as they change (none while loading or
    // signed out).
    std::optional<std::vector<WallEntity>> walls;
    // The title line above the search; none for no title.
    CompPickerText title;
    CompPickerText emptyText;
    QString objectName;
    QString titleName;
    QString searchName;
    QString emptyName;
};

class CompWallPickerSheet : public BottomSheetFrame {
    Q_OBJECT
public:
    explicit CompWallPickerSheet(CompWallPickerOptions options, QWidget* parent = nullptr);

    static BottomSheetStyle style(double heightShare);
    // The title line; null without a title.
    StyledText* titleText() const { return title_; }
    VrexSearchField* searchField() const { return search_; }
    const std::vector<CompWallRow*>& rows() const { return rows_; }
    StyledText* emptyText() const { return empty_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showMatching();

    CompWallPickerOptions options_;
    std::vector<WallEntity> walls_;
    QString query_;
    StyledText* title_ = nullptr;
    VrexSearchField* search_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    std::vector<CompWallRow*> rows_;
    StyledText* empty_ = nullptr;
};

// Opens a picker on the root navigator; the chosen wall, none when closed without a choice.
QCoro::Task<std::optional<WallEntity>> showCompWallPickerSheet(CompWallPickerOptions options);

// The wizard's picker over the walls given.
QCoro::Task<std::optional<CompWizardWall>> showCompWallPicker(std::vector<WallEntity> walls);
// The wall a finished competition's boulders are migrated into.
QCoro::Task<std::optional<WallEntity>> showMigrateWallPicker();

}  // namespace vrex
