#pragma once

#include "core/holds/landscape/LandscapePhoto.h"
#include "core/holds/tools/HoldToolChoice.h"
#include "core/routes/HoldType.h"
#include "core/routes/RoutePoint.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class QLabel;

namespace vrex {

class HoldEditorStatus;
class HoldPhotoRow;
class HoldToolBar;
class HoldTypeSelector;
class KeyTapDetector;
class PhotoRouteEditor;
class PhotoRouteEditorController;
class RotateScreenTile;
class StyledText;

namespace landscapeHoldEditorMetrics {
inline constexpr int panelWidth = 300;
inline constexpr int panelPadding = 12;
inline constexpr int photoPadding = 12;
inline constexpr int gap = 12;
inline constexpr double rotateScale = 1.2;
inline constexpr int addPhotoSide = 44;
inline constexpr double addPhotoRadius = 12;
inline constexpr double addPhotoTint = 0.12;
inline constexpr double addPhotoBorderOpacity = 0.35;
inline constexpr int countSize = 14;
inline constexpr int countWeight = 700;
}  // namespace landscapeHoldEditorMetrics

// What a host opens the landscape editor with.
struct LandscapeEditorInput {
    // The route's photos in the host's order (a hold's photo index addresses this list).
    QList<LandscapePhoto> photos;
    // The photo to show first (kept within the photos).
    int index = 0;
    // Every hold of the route, on all photos.
    QList<RoutePoint> points;
    HoldType type = HoldType::movement;
    // The host's tool: a marker size (none: the loupe) and the lasso.
    HoldToolChoice tool;
};

// The full-window editor for wide photos: the photo route editor fills the height on the left, the
// hold tools sit in a 300-wide panel on the right (title and the way back, the type chooser, the
// tool strip, the hold count and the status block, and at the bottom the add-photo tile with the
// photo numbers). It has its own editor controller and keeps its own copy of the holds (a new
// list on every edit; the host's are never changed). It closes only through its back tile, the add
// tile or a back request (Escape, the menu's Back), once.
class LandscapeHoldEditor : public QWidget {
    Q_OBJECT
public:
    explicit LandscapeHoldEditor(LandscapeEditorInput input, QWidget* parent = nullptr);
    ~LandscapeHoldEditor() override;

    const QList<RoutePoint>& points() const { return points_; }
    int index() const { return index_; }
    HoldType type() const { return type_; }
    const HoldToolChoice& tool() const { return tool_; }
    bool changed() const { return changed_; }
    bool closing() const { return closing_; }
    // The holds of the shown photo, in list order.
    QList<RoutePoint> current() const;

    // What the editor does with the new holds of the shown photo.
    void applyCurrent(const QList<RoutePoint>& holds);
    void choosePhoto(int index);
    void chooseType(HoldType type);
    void chooseSize(HoldMarkerSize size);
    void chooseLasso();
    void chooseLoupe();
    // Leaves with a result when asked to add a photo, when holds changed or when another photo is
    // shown than at the start; otherwise without one. Later calls do nothing.
    void back(bool addPhoto = false);

    PhotoRouteEditorController* controller() const { return controller_.get(); }
    // Out of line: the guard converts to the editor, whose class only the source knows.
    PhotoRouteEditor* editor() const;
    HoldTypeSelector* typeSelector() const { return typeSelector_; }
    HoldToolBar* toolBar() const { return toolBar_; }
    HoldEditorStatus* status() const { return status_; }
    HoldPhotoRow* photoRow() const { return photoRow_; }
    KeyTapDetector* addPhotoTile() const { return addPhoto_; }
    RotateScreenTile* rotateTile() const { return rotate_; }
    StyledText* countText() const { return count_; }
    StyledText* titleText() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void relabel();
    void placeEditor();

    LandscapeEditorInput input_;
    std::unique_ptr<PhotoRouteEditorController> controller_;
    QList<RoutePoint> points_;
    int index_ = 0;
    HoldType type_ = HoldType::movement;
    HoldToolChoice tool_;
    bool changed_ = false;
    bool closing_ = false;

    QWidget* photoArea_ = nullptr;
    QPointer<PhotoRouteEditor> editor_;
    QString editorKey_;
    StyledText* title_ = nullptr;
    RotateScreenTile* rotate_ = nullptr;
    HoldTypeSelector* typeSelector_ = nullptr;
    HoldToolBar* toolBar_ = nullptr;
    StyledText* count_ = nullptr;
    HoldEditorStatus* status_ = nullptr;
    KeyTapDetector* addPhoto_ = nullptr;
    HoldPhotoRow* photoRow_ = nullptr;
};

// Opens the landscape editor on the root navigator as a full-window page; completes with its
// result, or none when it was left without one (nothing changed, the same photo shown) or could
// not open (no photos, no navigator).
QCoro::Task<std::optional<LandscapeResult>> openLandscapeHoldEditor(QWidget* context, LandscapeEditorInput input);

}  // namespace vrex
