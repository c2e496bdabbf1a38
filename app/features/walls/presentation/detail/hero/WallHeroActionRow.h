#pragma once

#include "core/walls/WallEntity.h"
#include "features/walls/presentation/detail/hero/HeroActionMetrics.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class AddOutdoorPhotoButton;
class AddWallPhotoIconButton;
class PhotoIconButton;

// The buttons over the hero's bottom right, 8 apart: an area's add-outdoor-photo button, the map
// button (with a map image), an indoor wall's add-photo button (fewer than two own photos) and the
// info button. The page places it 16 from the hero's right and bottom edges.
class WallHeroActionRow : public QWidget {
    Q_OBJECT
public:
    WallHeroActionRow(const WallEntity& wall, const std::optional<WallSector>& sector, std::function<void()> mapAction,
                      std::function<void()> infoAction, QWidget* parent = nullptr);

    // Another wall or sector: the buttons follow in place.
    void setWall(const WallEntity& wall, const std::optional<WallSector>& sector);
    const WallHeroActions& plan() const { return plan_; }

    AddOutdoorPhotoButton* addOutdoorPhotoButton() const { return addOutdoor_; }
    PhotoIconButton* mapButton() const { return map_; }
    AddWallPhotoIconButton* addPhotoButton() const { return addPhoto_; }
    PhotoIconButton* infoButton() const { return info_; }

    QSize sizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyLabels();
    void applyPlan(const WallEntity& wall, const std::optional<WallSector>& sector);

    WallHeroActions plan_;
    QString outdoorTarget_;
    AddOutdoorPhotoButton* addOutdoor_ = nullptr;
    PhotoIconButton* map_ = nullptr;
    AddWallPhotoIconButton* addPhoto_ = nullptr;
    PhotoIconButton* info_ = nullptr;
};

}  // namespace vrex
