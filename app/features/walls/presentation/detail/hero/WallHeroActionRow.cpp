/*
 * Lays out the hero's action buttons in one row and keeps them matched to the wall or sector on
 * show. applyPlan, run by the constructor and by setWall, asks wallHeroActions which buttons
 * apply, then hides or shows the permanent ones and creates or deletes the outdoor one. The labels
 * are read again when the row is shown or the language changes.
 */
#include "features/walls/presentation/detail/hero/WallHeroActionRow.h"

#include "app/l10n/AppLocalizations.h"
#include "core/walls/outdoor_photos/AddOutdoorPhotoButton.h"
#include "core/widgets/WidgetCatalogue.h"
#include "features/walls/presentation/detail/hero/AddWallPhotoButtons.h"
#include "features/walls/presentation/detail/hero/PhotoIconButton.h"

#include <QEvent>
#include <QHBoxLayout>

namespace vrex {

WallHeroActionRow::WallHeroActionRow(const WallEntity& wall, const std::optional<WallSector>& sector,
                                     std::function<void()> mapAction, std::function<void()> infoAction, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wallHeroActions"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(heroActionMetrics::gap);
    // The row's own place in the window may not be settled yet, so these first labels come from
    // the parent; showEvent sets them again.
    const auto l = catalogueOrFallback(parent);
    map_ = new PhotoIconButton(Glyph::map, l->wallMap(), std::move(mapAction));
    map_->setObjectName(QStringLiteral("wallMap"));
    addPhoto_ = new AddWallPhotoIconButton(wall);
    info_ = new PhotoIconButton(Glyph::info, l->wallInfoButton(), std::move(infoAction));
    info_->setObjectName(QStringLiteral("wallInfoButton"));
    row->addWidget(map_);
    row->addWidget(addPhoto_);
    row->addWidget(info_);
    applyPlan(wall, sector);
}

void WallHeroActionRow::setWall(const WallEntity& wall, const std::optional<WallSector>& sector)
{
    applyPlan(wall, sector);
}

void WallHeroActionRow::applyPlan(const WallEntity& wall, const std::optional<WallSector>& sector)
{
    plan_ = wallHeroActions(wall, sector);
    auto* row = static_cast<QHBoxLayout*>(layout());
    // A sector's place carries the sector id, so moving from an area to one of its sectors changes
    // the target and brings a new outdoor button.
    const OutdoorPhotoPlace place{wall.id, sector ? std::optional<QString>(sector->id) : std::nullopt, std::nullopt};
    const QString target = plan_.addOutdoorPhoto ? place.target() : QString();
    // An unchanged target keeps the present button and whatever it is doing. The stored target
    // starts empty, so a plan without the outdoor button does nothing here.
    if (target != outdoorTarget_) {
        // The place is the button's own: another place is another button.
        delete addOutdoor_;
        // The pointer is cleared at once because addOutdoorPhotoButton hands it out, and the new
        // plan may not create another button.
        addOutdoor_ = nullptr;
        outdoorTarget_ = target;
        if (plan_.addOutdoorPhoto) {
            addOutdoor_ = new AddOutdoorPhotoButton(place, heroActionMetrics::buttonSize);
            addOutdoor_->setObjectName(QStringLiteral("wallAddOutdoorPhoto"));
            // Position 0 keeps the outdoor button leftmost, before the map button, however late it
            // is created. Inserting it also gives it this row as parent.
            row->insertWidget(0, addOutdoor_);
        }
    }
    map_->setVisible(plan_.map);
    addPhoto_->setWall(wall);
    addPhoto_->setVisible(plan_.addWallPhoto);
    updateGeometry();
    // Hidden buttons take no room in the layout, so the row resizes itself to its new hint for
    // whoever places it by its size.
    adjustSize();
}

QSize WallHeroActionRow::sizeHint() const
{
    return layout()->sizeHint();
}

void WallHeroActionRow::changeEvent(QEvent* event)
{
    // The base class handles the event first, then the labels follow the new language.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) applyLabels();
}

void WallHeroActionRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyLabels();
}

void WallHeroActionRow::applyLabels()
{
    const auto l = catalogueOrFallback(this);
    map_->setLabel(l->wallMap());
    info_->setLabel(l->wallInfoButton());
}

}  // namespace vrex
