#pragma once

// The page of /walls/:wallId/add-route on which a setter creates a route on a wall or an outdoor
// area: the app bar "New route" with the hold module's chip, the form under it, the switch that
// creates the route hidden (forced on a hidden wall), "Save route" and the error line under it.
// createRouteScreen() wraps it in the unsaved-changes guard, whose save is the page's.
#include "core/walls/WallEntity.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace vrex {

class FrostedAppBar;
class GradientButton;
class HideOnCreateTile;
class HoldModuleChip;
class StyledText;

namespace createRouteScreenMetrics {
inline constexpr double maxContentWidth = 720;
inline constexpr int paddingTop = 16;
inline constexpr int paddingBottom = 32;
// Between the sections of the column.
inline constexpr int sectionGap = 16;
// Above Save, and between Save and the error line under it.
inline constexpr int saveGap = 24;
inline constexpr int errorGap = 12;
inline constexpr double errorTextSize = 14;
inline constexpr int errorTextWeight = 600;
}  // namespace createRouteScreenMetrics

class CreateRouteScreen : public QWidget {
    Q_OBJECT
public:
    // `sectorId`: the sector to preselect (the page's `sector` query parameter).
    CreateRouteScreen(QString wallId, std::optional<QString> sectorId, QWidget* parent = nullptr);
    ~CreateRouteScreen() override;

    const QString& wallId() const { return wallId_; }
    const std::optional<QString>& presetSectorId() const { return sectorId_; }
    // The wall as last loaded; none while it loads or when it could not be read.
    const std::optional<WallEntity>& wall() const { return wall_; }
    bool hideChoice() const { return hideChoice_; }
    bool isSaving() const { return saving_; }
    const std::optional<QString>& error() const { return error_; }

    // Whether leaving would lose what the user entered (the guard asks first).
    bool isDirty() const;
    // The save flow; true once the job is handed over. `close`: the page closes itself then (the
    // leave guard closes it on its own).
    QCoro::Task<bool> save(bool close = true);
    // The line under Save; none hides it.
    void setError(std::optional<QString> error);

    FrostedAppBar* appBar() const { return appBar_; }
    HoldModuleChip* holdModuleChip() const { return holdModuleChip_; }
    QScrollArea* scrollArea() const { return scroll_; }
    HideOnCreateTile* hideTile() const { return hideTile_; }
    GradientButton* saveButton() const { return saveButton_; }
    StyledText* errorLine() const { return errorLine_; }

private:
    void showWall(std::optional<WallEntity> wall);
    bool stillShown() const;
    static QCoro::Task<bool> saveIn(QPointer<CreateRouteScreen> self, bool close);

    QString wallId_;
    std::optional<QString> sectorId_;
    std::optional<WallEntity> wall_;
    bool hideChoice_ = false;
    bool saving_ = false;
    std::optional<QString> error_;

    FrostedAppBar* appBar_ = nullptr;
    StyledText* title_ = nullptr;
    HoldModuleChip* holdModuleChip_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    HideOnCreateTile* hideTile_ = nullptr;
    GradientButton* saveButton_ = nullptr;
    StyledText* errorLine_ = nullptr;
};

// The page of /walls/:wallId/add-route: the form inside its unsaved-changes guard.
QWidget* createRouteScreen(QString wallId, std::optional<QString> sectorId);

}  // namespace vrex
