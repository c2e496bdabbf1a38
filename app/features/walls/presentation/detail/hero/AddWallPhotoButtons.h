#pragma once

#include "core/walls/WallEntity.h"
#include "core/widgets/SoftButton.h"
#include "features/walls/presentation/detail/hero/PhotoIconButton.h"

#include <QWidget>

namespace vrex {

// The hero's add-photo button of an indoor wall: the photo icon button with the add-a-photo icon,
// "Add photo"; a tap picks photos and uploads them (pickAndUploadWallPhotos), busy while they go up.
class AddWallPhotoIconButton : public PhotoIconButton {
    Q_OBJECT
public:
    explicit AddWallPhotoIconButton(const WallEntity& wall, QWidget* parent = nullptr);

    void setWall(const WallEntity& wall) { wall_ = wall; }
    const WallEntity& wall() const { return wall_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    WallEntity wall_;
};

// The information page's soft button of an indoor wall: the add-a-photo icon in the accent and
// "Add photos", "Sending..." and disabled while the photos go up; a tap picks and uploads photos.
class AddIndoorPhotoSoftButton : public VrexSoftButton {
    Q_OBJECT
public:
    AddIndoorPhotoSoftButton(const WallEntity& wall, QWidget* parent);

    void setWall(const WallEntity& wall) { wall_ = wall; }
    bool uploading() const { return uploading_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setUploading(bool uploading);
    void applyLabel();

    WallEntity wall_;
    bool uploading_ = false;
};

// Picks photos for the wall and uploads them, telling onBusy while the view lives.
void startWallPhotoUpload(QWidget* view, const WallEntity& wall, std::function<void(bool)> onBusy);

}  // namespace vrex
