#pragma once

#include "core/holds/tools/HoldToolChoice.h"
#include "core/routes/HoldType.h"
#include "features/competitions/presentation/sheet/BoulderSaveCycle.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>

class QScrollArea;

namespace vrex {

class BoulderPhotoPanel;
class HoldEditorStatus;
class HoldPhotoRow;
class HoldToolBar;
class HoldTypeSelector;
class PhotoActionButton;
class PhotoEditorSlot;
class PhotoRouteEditor;
class PhotoRouteEditorController;
class StickyHoldTools;
class StyledText;
struct HoldToolSteps;

namespace boulderPhotosMetrics {
inline constexpr int gap = 12;
inline constexpr int rowGap = 8;
}  // namespace boulderPhotosMetrics

// The photos of the boulder edit page. Without a photo: the panel asking for one. With photos: the
// hold type chooser, the photo editor of the current photo, the add button (off at five), the hold
// tool strip and the remove button, the photo numbers, the editor's status and, at five, "Max 5
// photos". Every change goes through the page's save cycle; the hold tool is the section's own.
class BoulderPhotosSection : public QWidget {
    Q_OBJECT
public:
    explicit BoulderPhotosSection(std::shared_ptr<BoulderSaveCycle> cycle, QWidget* parent = nullptr);
    ~BoulderPhotosSection() override;

    PhotoRouteEditorController* controller() const { return controller_.get(); }
    // The floating copies of the type chooser and the tool strip over the page's scroller.
    StickyHoldTools* addStickyTools(QScrollArea* scrollArea, QWidget* page, double topLine, double sidePadding);

    // The user's actions.
    QCoro::Task<> showPhotoPicker();
    QCoro::Task<> pickPhoto();
    void removeCurrentPhoto();
    QCoro::Task<> cropCurrent();
    QCoro::Task<> openLandscape();

    HoldType holdType() const { return holdType_; }
    const HoldToolChoice& tool() const { return tool_; }
    void chooseType(HoldType type);
    void chooseTool(HoldToolChoice tool);

    BoulderPhotoPanel* emptyPanel() const { return panel_; }
    HoldTypeSelector* typeSelector() const { return types_; }
    PhotoRouteEditor* editor() const;
    PhotoActionButton* addButton() const { return addButton_; }
    PhotoActionButton* removeButton() const { return removeButton_; }
    HoldToolBar* toolBar() const { return toolBar_; }
    HoldPhotoRow* photoRow() const { return photoRow_; }
    StyledText* maxNote() const { return maxNote_; }

    // Redraws from the cycle's state.
    void refresh();

private:
    HoldToolSteps toolSteps();
    void placeEditor();
    void showTool();
    void relabel();

    std::shared_ptr<BoulderSaveCycle> cycle_;
    std::unique_ptr<PhotoRouteEditorController> controller_;
    HoldType holdType_ = HoldType::start;
    HoldToolChoice tool_{HoldMarkerSize::medium, false};

    BoulderPhotoPanel* panel_ = nullptr;
    QWidget* filled_ = nullptr;
    HoldTypeSelector* types_ = nullptr;
    PhotoEditorSlot* editorSlot_ = nullptr;
    PhotoActionButton* addButton_ = nullptr;
    HoldToolBar* toolBar_ = nullptr;
    PhotoActionButton* removeButton_ = nullptr;
    HoldPhotoRow* photoRow_ = nullptr;
    HoldEditorStatus* status_ = nullptr;
    StyledText* maxNote_ = nullptr;
    QPointer<HoldTypeSelector> stickyTypes_;
    QPointer<HoldToolBar> stickyTools_;
};

}  // namespace vrex
