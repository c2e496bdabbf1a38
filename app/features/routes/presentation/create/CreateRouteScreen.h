#pragma once

// The page of /walls/:wallId/add-route on which a setter creates a route on a wall or an outdoor
// area: the app bar "New route" with the hold module's chip and the hold count, the photo section
// (with its floating tools over the scroller while photos exist, and the crop of the current photo
// from the crop memory), the route's fields (opening on a new route's values, the sector of the
// page's parameter chosen once the wall's sectors are known), the switch that creates the route
// hidden (forced on a hidden wall), "Save route" and the error line under it.
//
// Save checks the form, a photo, a tag, the signed-in user and the daily allowance, one save at a
// time (CreateRouteSaveGate), builds the record, hands it with the photos to the upload queue as a
// kept job (startKeptRouteCreation) and closes the page at once; the queue then creates the route.
// createRouteScreen() wraps the page in the unsaved-changes guard, whose save is the page's.
#include "core/walls/WallEntity.h"
#include "features/routes/domain/CreateRouteForm.h"
#include "features/routes/domain/CreateRouteSaveGate.h"
#include "core/widgets/layout/FormPage.h"
#include "features/routes/domain/RouteCropMemory.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace vrex::providers {
class ProviderContainer;
}

namespace vrex {

class GradientButton;
class HideOnCreateTile;
class HoldModuleChip;
class RouteFormFields;
class RouteHoldCountChip;
class RoutePhotosModel;
class RoutePhotosSection;
class StickyHoldTools;
class StyledText;

// The page's frame, spacing, Save and error line are the kit's form page (formPageMetrics).
namespace createRouteScreenMetrics {
// The floating hold tools keep this much more than the content's side padding.
inline constexpr int stickySideInset = 12;
}  // namespace createRouteScreenMetrics

class CreateRouteScreen : public FormPage {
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
    // The photo editor's crop of the current photo: from the uncropped photo the crop memory keeps
    // for it, if any; the cropped file takes its place with the holds moved into it.
    QCoro::Task<> cropCurrent();

    // The photos with their holds and the hold tool.
    RoutePhotosModel* photos() const { return photos_; }
    const RouteCropMemory& cropMemory() const { return cropMemory_; }

    HoldModuleChip* holdModuleChip() const { return holdModuleChip_; }
    RouteHoldCountChip* holdCountChip() const { return holdCount_; }
    RouteFormFields* fields() const { return fields_; }
    RoutePhotosSection* photoSection() const { return photoSection_; }
    StickyHoldTools* stickyTools() const { return sticky_; }
    HideOnCreateTile* hideTile() const { return hideTile_; }
    GradientButton* saveButton() const { return saveButton_; }
    StyledText* errorLine() const { return errorLine_; }

private:
    CreateRouteScreen(QString wallId, std::optional<QString> sectorId, RoutePhotosModel* photos, QWidget* parent);
    void showWall(std::optional<WallEntity> wall);
    // The record of an allowed save, and its hand-over to the session's upload queue.
    QCoro::Task<> handOver(std::weak_ptr<providers::ProviderContainer> session, AppUser creator);
    bool stillShown() const;
    static QCoro::Task<bool> saveIn(QPointer<CreateRouteScreen> self, bool close);

    QString wallId_;
    std::optional<QString> sectorId_;
    std::optional<WallEntity> wall_;
    bool hideChoice_ = false;
    bool saving_ = false;
    std::optional<QString> error_;
    RoutePhotosModel* photos_ = nullptr;
    RouteCropMemory cropMemory_;
    RouteSectorPreset sectorPreset_;
    CreateRouteSaveGate gate_;

    HoldModuleChip* holdModuleChip_ = nullptr;
    RouteHoldCountChip* holdCount_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    RoutePhotosSection* photoSection_ = nullptr;
    RouteFormFields* fields_ = nullptr;
    StickyHoldTools* sticky_ = nullptr;
    HideOnCreateTile* hideTile_ = nullptr;
    GradientButton* saveButton_ = nullptr;
    StyledText* errorLine_ = nullptr;
};

// The page of /walls/:wallId/add-route: the form inside its unsaved-changes guard.
QWidget* createRouteScreen(QString wallId, std::optional<QString> sectorId);

}  // namespace vrex
