/*
 * Puts a newly uploaded or cropped photo into the working template and keeps the values that
 * depend on the picture in step with it. The static functions compute the new template; the two
 * coroutines then store the bytes, reset the zoom, replace the working copy and save. They use
 * setWorkingCopy() and saveNow() instead of changed(), so a new photo does not wait for the
 * autosave delay.
 */
#include "features/generator/domain/WallGeometry.h"
#include "features/generator/presentation/editor/TemplateEditorState.h"

#include <algorithm>
#include <cmath>

namespace vrex {

namespace {

// Each edge within this of the photo's edge counts as not cropped.
constexpr double kTemplateCropSlack = 0.0005;

// The reach circle of the template resized to span 1.75 m at its centre.
WallTemplate withDefaultReachRadius(const WallTemplate& wallTemplate)
{
    ReachCircle reach = wallTemplate.reach();
    // The radius depends on the photo size and lens, so the template passed in must already carry
    // the new photo's values.
    reach.r = WallGeometry(wallTemplate).radiusForMeters(reach.x, reach.y);
    return wallTemplate.copyWith({.reach = reach});
}

}  // namespace

void TemplateEditorState::resetCanvasZoomForPhoto()
{
    // A new picture starts unzoomed: the old pan would point at another place of it.
    canvasTransform_ = QTransform();
    Q_EMIT transformChanged();
}

void TemplateEditorState::beginPhotoWork()
{
    photoBusy_ = true;
    photoError_.reset();
    update();
}

void TemplateEditorState::failPhotoWork(std::optional<QString> error)
{
    photoBusy_ = false;
    // This also runs with no error text, which removes a message left from before.
    photoError_ = std::move(error);
    update();
}

WallTemplate TemplateEditorState::withNewPhoto(const WallTemplate& current, const QString& url, const TemplatePhoto& photo)
{
    const std::optional<ExifInfo>& exif = photo.exif;
    WallTemplateChanges changes;
    changes.photoUrl = url;
    changes.photoW = photo.width;
    changes.photoH = photo.height;
    // Cleared even when the new photo has no EXIF data; otherwise the previous picture's lens
    // would go on shaping the geometry.
    changes.clearCamera = true;
    if (exif) {
        changes.camMake = exif->make;
        changes.camModel = exif->model;
        changes.focalMm = exif->focalMm;
        changes.focal35 = exif->focal35;
    }
    const WallTemplate next = current.copyWith(changes);
    // A replaced photo keeps the radius the setter may have tuned.
    return current.photoUrl().isEmpty() ? withDefaultReachRadius(next) : next;
}

// The arguments are taken by value because the coroutine can outlast the caller's variables while
// it waits for the save.
QCoro::Task<> TemplateEditorState::adoptPhoto(QString url, TemplatePhoto photo)
{
    if (!template_) {
        failPhotoWork(std::nullopt);
        co_return;
    }
    const WallTemplate next = withNewPhoto(*template_, url, photo);
    // The bytes are stored before update(), so a widget reacting to the new URL already finds
    // them.
    photoBytes_.insert(url, photo.bytes);
    resetCanvasZoomForPhoto();
    setWorkingCopy(next);
    photoBusy_ = false;
    update();
    auto saving = saveNow();
    co_await saving;
}

bool TemplateEditorState::cropRefused() const { return template_ && !template_->holds().isEmpty(); }

bool TemplateEditorState::keepsWholePhoto(const CropRect& crop)
{
    // With a slack of 0.0005, a left edge at 0.0004 still counts as uncropped, while a right edge
    // at 0.999 makes it a real crop.
    return crop.l <= kTemplateCropSlack && crop.t <= kTemplateCropSlack && crop.r >= 1 - kTemplateCropSlack
           && crop.b >= 1 - kTemplateCropSlack;
}

WallTemplate TemplateEditorState::withCroppedPhoto(const WallTemplate& before, const QString& url, QSizeF size,
                                                   const CropRect& crop)
{
    // Keeping 0.5 of the width and 0.8 of the height gives 0.8, so a 28 mm lens becomes 28 / 0.8 =
    // 35 mm. An empty crop would divide by zero and gets the upper limit of 120 instead.
    const double kept = std::max(crop.r - crop.l, crop.b - crop.t);
    const double focal35 = WallGeometry(before).focal35();
    // A crop narrows the view: the lens the geometry used, enlarged by the kept share.
    const double cropped = std::clamp(kept > 0 ? focal35 / kept : 120.0, 10.0, 120.0);
    const WallTemplate next = before.copyWith({.photoUrl = url,
                                               .photoW = int(std::lround(size.width())),
                                               .photoH = int(std::lround(size.height())),
                                               .focal35 = cropped});
    // Unlike withNewPhoto(), this always resizes the circle: the radius is a share of the photo
    // width, which the crop has changed.
    return withDefaultReachRadius(next);
}

QCoro::Task<> TemplateEditorState::adoptCroppedPhoto(QString url, QByteArray bytes, QSizeF size, CropRect crop)
{
    if (!template_) {
        failPhotoWork(std::nullopt);
        co_return;
    }
    const WallTemplate next = withCroppedPhoto(*template_, url, size, crop);
    photoBytes_.insert(url, std::move(bytes));
    resetCanvasZoomForPhoto();
    setWorkingCopy(next);
    photoBusy_ = false;
    // Widgets see the new picture and the end of the busy state before the save is awaited.
    update();
    auto saving = saveNow();
    co_await saving;
}

}  // namespace vrex
