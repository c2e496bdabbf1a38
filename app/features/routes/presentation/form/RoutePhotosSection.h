#pragma once

#include "features/routes/domain/RoutePhotoList.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class QScrollArea;

namespace vrex {

class HoldEditorStatus;
class HoldPhotoRow;
class HoldSizeSelector;
class HoldToolBar;
class HoldTypeSelector;
class PhotoActionButton;
class PhotoEditorSlot;
class PhotoRouteEditor;
class PhotoRouteEditorController;
class RotateScreenTile;
class RouteAddPhotoPanel;
class RoutePhotosModel;
class StickyHoldTools;
class StyledText;
struct HoldToolSteps;

namespace routePhotosSectionMetrics {
inline constexpr int gap = 12;
inline constexpr int rowGap = 8;
}  // namespace routePhotosSectionMetrics

struct RoutePhotosSectionOptions {
    // The form's photos and hold tool; not owned (the form keeps it as long as the page). Its list's
    // mode makes the section the create or the edit form's.
    RoutePhotosModel* model = nullptr;
    // Outdoor walls ask for a photo of the boulder, others for one of the wall (create form).
    bool outdoor = false;
    // The form's crop of the current photo (the photo editor's crop button); none hides the button.
    std::function<QCoro::Task<>()> onCrop;
};

// The photo section of the route forms. Without photos: on the create form an accent panel asking
// for a photo of the wall or the boulder ("A photo is required"), on the edit form the hold type
// and size choosers over a 160 px "Add photo" box; both open the photo picker sheet. With photos:
// the hold type chooser, the photo route editor of the current photo (a fresh one for another
// photo), a row of the add-photo button (off at five photos), the framed hold tool strip with the
// "Edit sideways" tile and the remove button (the edit form asks first), the photo numbers, the
// editor's status block and, at five photos, "Max 5 photos". Image files dropped on it are picks.
//
// It owns the page's editor controller (whose landscape request opens the landscape editor) and no
// lists: every change goes through the model, which the form reads. The form places the section,
// adds the floating tools with addStickyTools and, if it has an app bar count, a RouteHoldCountChip
// on the same model.
class RoutePhotosSection : public QWidget {
    Q_OBJECT
public:
    explicit RoutePhotosSection(RoutePhotosSectionOptions options, QWidget* parent = nullptr);
    ~RoutePhotosSection() override;

    RoutePhotosModel* model() const { return model_; }
    PhotoRouteEditorController* controller() const { return controller_.get(); }

    // The floating type chooser and tool strip over the form's scroller (a child of `page`, the
    // widget the form's scroller and app bar lie in): its copies drive the same model. `topLine` is
    // the app bar's lower edge, `sidePadding` the form's side padding plus 12.
    StickyHoldTools* addStickyTools(QScrollArea* scrollArea, QWidget* page, double topLine, double sidePadding);
    // The inline controls the floating tools follow.
    QWidget* typeAnchor() const;
    QWidget* toolsAnchor() const;

    // The user's actions, as the section's controls run them.
    // The photo picker sheet (on the edit form only below five photos), then a pick from the gallery.
    QCoro::Task<> showPhotoPicker();
    // One image from the picker (2400 px, quality 88) joins the photos; nothing when full, cancelled
    // or once the page is gone.
    QCoro::Task<> pickPhoto();
    // Files dropped on the section, prepared like picked ones, as many as there is room for.
    QCoro::Task<> addDroppedFiles(QStringList paths);
    // Removes the current photo and its holds; the edit form asks first.
    QCoro::Task<> removeCurrentPhoto();
    // The landscape editor on the photos in list order; its holds and last photo are taken, and its
    // request for a photo opens the picker sheet.
    QCoro::Task<> openLandscape();

    // The parts, for the form's keyboard order and for tests.
    RouteAddPhotoPanel* addPhotoPanel() const { return addPanel_; }
    HoldTypeSelector* emptyTypeSelector() const { return emptyTypes_; }
    HoldSizeSelector* sizeSelector() const { return sizes_; }
    HoldTypeSelector* typeSelector() const { return types_; }
    PhotoRouteEditor* editor() const;
    PhotoActionButton* addButton() const { return addButton_; }
    HoldToolBar* toolBar() const { return toolBar_; }
    RotateScreenTile* rotateTile() const { return rotate_; }
    PhotoActionButton* removeButton() const { return removeButton_; }
    HoldPhotoRow* photoRow() const { return photoRow_; }
    HoldEditorStatus* status() const { return status_; }
    StyledText* maxNote() const { return maxNote_; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    HoldToolSteps toolSteps();
    void showPhotos();
    void showTool();
    void placeEditor();
    void relabel();

    RoutePhotosModel* model_;
    RoutePhotosSectionOptions options_;
    std::unique_ptr<PhotoRouteEditorController> controller_;

    QWidget* empty_ = nullptr;
    RouteAddPhotoPanel* addPanel_ = nullptr;
    HoldTypeSelector* emptyTypes_ = nullptr;
    HoldSizeSelector* sizes_ = nullptr;

    QWidget* filled_ = nullptr;
    HoldTypeSelector* types_ = nullptr;
    PhotoEditorSlot* editorSlot_ = nullptr;
    PhotoActionButton* addButton_ = nullptr;
    HoldToolBar* toolBar_ = nullptr;
    RotateScreenTile* rotate_ = nullptr;
    PhotoActionButton* removeButton_ = nullptr;
    HoldPhotoRow* photoRow_ = nullptr;
    HoldEditorStatus* status_ = nullptr;
    StyledText* maxNote_ = nullptr;
};

}  // namespace vrex
