#pragma once

// The page of /walls/:wallId/route/:routeId/edit on which the route's author, a co-author or the
// administrator mode change a route after it was created: the app bar "Edit route" with the hold
// module's chip, the author card (administrator mode), the photos with their holds (a removal asks
// first; the crop keeps the uncropped stored photo as a backup), the fields in the edit form's
// order, the visibility card while the route is hidden, "Give up co-authorship", "Delete route",
// "Save" and the error line under it, and the floating hold tools while the route has photos.
//
// A save does not write the route: it hands the updated route, the new photos and the pending crop
// backups to the upload queue as a kept job and closes the page at once with
// EditRouteResult::saved. editRouteScreen() wraps the page in the unsaved-changes guard, whose save
// is the page's; EditRouteGate decides whether the signed-in user may see it at all.
#include "core/routes/ClimbingRoute.h"
#include "core/walls/WallEntity.h"
#include "core/widgets/layout/FormPage.h"
#include "features/routes/domain/EditRouteAccess.h"
#include "features/routes/domain/EditRouteForm.h"
#include "features/routes/domain/PendingCropDrafts.h"
#include "features/routes/presentation/form/RouteCropSteps.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QVBoxLayout;

namespace vrex {

class GradientButton;
class HoldModuleChip;
class RouteAuthorCard;
class RouteDangerButton;
class RouteFormFields;
class RoutePhotosModel;
class RoutePhotosSection;
class RouteVisibilityCard;
class StyledText;
struct EditRouteFlowHost;

// The page's frame, spacing, Save and error line are the kit's form page (formPageMetrics).
namespace editRouteScreenMetrics {
// The floating hold tools keep this much more than the column's side padding.
inline constexpr double stickyToolsInset = 12;
}  // namespace editRouteScreenMetrics

class EditRouteScreen : public FormPage {
    Q_OBJECT
public:
    // `openCrop`: the crop screen the crop of the current photo opens.
    explicit EditRouteScreen(ClimbingRoute route, PhotoCropOpener openCrop = openPhotoCrop, QWidget* parent = nullptr);
    ~EditRouteScreen() override;

    // The route as opened: the base of the save's merge.
    const ClimbingRoute& route() const { return route_; }
    // Another value of the route from outside (a reload): the form is filled again from it and its
    // changes are dropped, unless the new value keeps what the user edits (EditRouteForm::hydratesAgain).
    void setRoute(ClimbingRoute route);

    // The form as the user has it now (the fields, the photos and holds, the author).
    EditRouteForm form() const;
    const PendingCropDrafts& cropDrafts() const { return drafts_; }
    // Who may use which control, as last worked out from the signed-in user and the administrator mode.
    const EditRouteAccess& access() const { return access_; }
    // Whether leaving would lose what the user changed (the guard asks first).
    bool isChanged() const;
    bool isSaving() const { return saving_; }
    const std::optional<QString>& formError() const { return formError_; }
    // The wall as last loaded (its sectors, plan and visibility); none while it loads or failed.
    const std::optional<WallEntity>& wall() const { return wall_; }

    // The save: refused with the error line while the form may not be saved, else the update is
    // handed to the upload queue and the page closes with `saved` (`close`: the page closes itself;
    // the leave guard closes it on its own). True once handed over.
    QCoro::Task<bool> save(bool close = true);
    QCoro::Task<> saveFromButton();
    // The crop of the current photo (the photo editor's crop button).
    QCoro::Task<> cropCurrent();
    // The administrator's author change.
    QCoro::Task<> pickAuthor();
    QCoro::Task<> deleteRoute();
    QCoro::Task<> leaveCoAuthorship();

    HoldModuleChip* holdModuleChip() const { return holdModuleChip_; }
    // None while hidden.
    RouteAuthorCard* authorCard() const { return authorCard_; }
    RoutePhotosModel* photosModel() const { return photos_; }
    RoutePhotosSection* photosSection() const { return photosSection_; }
    RouteFormFields* fields() const { return fields_; }
    RouteVisibilityCard* visibilityCard() const { return visibilityCard_; }
    RouteDangerButton* leaveButton() const { return leaveButton_; }
    RouteDangerButton* deleteButton() const { return deleteButton_; }
    GradientButton* saveButton() const { return saveButton_; }
    StyledText* errorLine() const { return errorLine_; }

private:
    void buildScreen();
    void hydrate();
    void showWall(std::optional<WallEntity> wall);
    void showAccess();
    void showBusy();
    void setSaving(bool saving);
    void setFormError(std::optional<QString> error);
    bool stillShown() const;
    std::optional<QString> signedInUid() const;
    EditRouteFlowHost flowHost();
    static QCoro::Task<bool> saveIn(QPointer<EditRouteScreen> self, bool close);

    ClimbingRoute route_;
    PhotoCropOpener openCrop_;
    // What hydration filled and the author as changed; the fields and the photos model hold the rest.
    EditRouteForm form_;
    PendingCropDrafts drafts_;
    QString initialSnapshot_;
    EditRouteAccess access_;
    std::optional<QString> uid_;
    bool adminMode_ = false;
    // The visibility as a publish in this visit left it; none: the opened route's.
    std::optional<bool> hiddenOverride_;
    std::optional<WallEntity> wall_;
    bool saving_ = false;
    std::optional<QString> formError_;

    HoldModuleChip* holdModuleChip_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    RouteAuthorCard* authorCard_ = nullptr;
    RoutePhotosModel* photos_ = nullptr;
    RoutePhotosSection* photosSection_ = nullptr;
    RouteFormFields* fields_ = nullptr;
    RouteVisibilityCard* visibilityCard_ = nullptr;
    RouteDangerButton* leaveButton_ = nullptr;
    RouteDangerButton* deleteButton_ = nullptr;
    GradientButton* saveButton_ = nullptr;
    StyledText* errorLine_ = nullptr;
};

// The page of the route: the edit page inside its unsaved-changes guard.
QWidget* editRouteScreen(const ClimbingRoute& route, PhotoCropOpener openCrop = openPhotoCrop);

}  // namespace vrex
