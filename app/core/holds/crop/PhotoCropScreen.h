#pragma once

#include "core/holds/crop/CropDrag.h"
#include "core/routes/CropRect.h"
#include "core/routes/RoutePoint.h"
#include "core/theme/AppColors.h"
#include "core/theme/SharedColors.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QStackedLayout;

namespace vrex {

class ClimberLoader;
class CropStage;
class KeyTapDetector;

struct PhotoCropInput {
    // The encoded photo.
    QByteArray bytes;
    // The route's holds on all its photos; only those of photoIndex count.
    QList<RoutePoint> holds;
    int photoIndex = 0;
    // The crop to start from; none is the whole photo.
    std::optional<CropRect> initial;
    // A hint shown under the photo instead of the standard one.
    std::optional<QString> note;
};

namespace photoCropLook {
inline constexpr QColor page = brand::viewerBackground;
inline constexpr QColor amber = onPhoto::warning;
inline constexpr double dimmedText = 0.70;
inline constexpr double disabledAction = 0.38;
inline constexpr int titleSize = 20;
inline constexpr int failedSize = 15;
inline constexpr int noteSize = 13;
inline constexpr double noteLineHeight = 1.35;
inline constexpr int loaderSize = 72;
inline constexpr int barHeight = 56;
inline constexpr int barIcon = 24;
inline constexpr int barButton = 48;
inline constexpr int actionIcon = 20;
inline constexpr int notePadding = 12;
// The photo shown on the stage is decoded at most this large; the crop itself uses the original.
inline constexpr int shownPhotoCap = 2048;
}  // namespace photoCropLook

// Lets the user choose the part of a route photo to keep: the photo with its holds, the veil
// outside the crop and four sides to drag (bands and knobs; Tab to a knob and the arrow keys move
// its side). While the photo has holds the crop keeps them all inside; a start that cuts into them
// is widened to contain them. Closes with the crop through Done or the save answer of the leave
// question; every other way out closes it without one.
class PhotoCropScreen : public QWidget {
    Q_OBJECT
public:
    explicit PhotoCropScreen(PhotoCropInput input, QWidget* parent = nullptr);
    ~PhotoCropScreen() override;

    const CropRect& rect() const { return rect_; }
    const std::optional<CropRect>& needed() const { return needed_; }
    bool blocked() const { return blocked_; }
    bool failed() const { return failed_; }
    bool ready() const { return imageSize_.has_value(); }
    // The photo itself is decoded and drawn on the stage.
    bool photoShown() const { return !shownPhoto_.isNull(); }
    // The crop differs from the start the caller gave (the whole photo when none).
    bool changed() const;
    bool asking() const { return asking_; }

    CropStage* stage() const { return stage_; }
    QLabel* noteLabel() const { return note_; }
    KeyTapDetector* doneButton() const { return done_; }
    KeyTapDetector* backButton() const { return back_; }

    // Moves one side, as a drag of the stage does.
    void dragSide(CropSide side, double d);
    // The leave rule: closes at once when nothing changed, else asks whether to save the crop.
    void goBack();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QCoro::Task<> start();
    QCoro::Task<> askBeforeLeaving();
    void showStage(QSizeF size);
    void refresh();
    void retranslate();
    void leave(std::optional<CropRect> result);

    PhotoCropInput input_;
    CropRect rect_;
    std::optional<CropRect> needed_;
    std::optional<QSizeF> imageSize_;
    QImage shownPhoto_;
    bool failed_ = false;
    bool blocked_ = false;
    bool asking_ = false;
    bool leaving_ = false;
    bool started_ = false;

    QStackedLayout* stages_ = nullptr;
    QLabel* failedText_ = nullptr;
    ClimberLoader* loader_ = nullptr;
    CropStage* stage_ = nullptr;
    QLabel* note_ = nullptr;
    QLabel* title_ = nullptr;
    KeyTapDetector* back_ = nullptr;
    KeyTapDetector* done_ = nullptr;
};

// Opens the crop screen on the root navigator as a full-screen page; completes with the chosen
// crop, or none when the user left without one.
QCoro::Task<std::optional<CropRect>> openPhotoCrop(QWidget* context, PhotoCropInput input);

}  // namespace vrex
