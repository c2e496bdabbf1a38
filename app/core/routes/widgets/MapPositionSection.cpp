/*
 * Builds the form section in which a route's start is picked on a plan: a title with info text
 * above a picker. A pick made in the base image ends in the picker's handler, which moves its own
 * dot and then passes x and y to the host. The section keeps the wall id, because the title's
 * wording is chosen from it again whenever the texts are set.
 */
#include "core/routes/widgets/MapPositionSection.h"

#include "app/l10n/AppLocalizations.h"
#include "core/data/WallSpace.h"
#include "core/localization/Localization.h"
#include "core/widgets/controls/InfoDot.h"

#include <QVBoxLayout>

namespace vrex {

MapPositionPicker::MapPositionPicker(QString imageUrl, std::optional<double> mapX, std::optional<double> mapY,
                                     std::function<void(double x, double y)> onChanged, QWidget* parent)
    : RouteMapPositionImage(
          RouteMapPositionImageOptions{
              .imageUrl = std::move(imageUrl),
              .x = mapX,
              .y = mapY,
              .onPick =
                  [this, onChanged = std::move(onChanged)](double x, double y) {
                      // The base class reports a pick without moving the dot, so it is moved here.
                      // Doing that first means position() already reflects the pick when the
                      // host's handler runs.
                      setPosition(x, y);
                      if (onChanged) onChanged(x, y);
                  },
              .borderRadius = mapPositionSectionMetrics::pickerRadius,
          },
          parent)
{
    setObjectName(QStringLiteral("mapPositionPicker"));
}

MapPositionSection::MapPositionSection(MapPositionSectionOptions options, QWidget* parent)
    : QWidget(parent), wallId_(std::move(options.wallId))
{
    setObjectName(QStringLiteral("mapPositionSection"));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, mapPositionSectionMetrics::bottomGap);
    column->setSpacing(mapPositionSectionMetrics::titleGap);
    // Built before the texts are watched: setTexts uses picker_ without a check, and the field has
    // no default value.
    picker_ = new MapPositionPicker(std::move(options.imageUrl), options.mapX, options.mapY,
                                    std::move(options.onChanged), this);
    column->addWidget(picker_);
    watchL10n(this, [this](const l10n::AppLocalizations&) { setTexts(); });
}

void MapPositionSection::setTexts()
{
    const auto l = l10nOf(this);
    const QString title = isOutdoorId(wallId_) ? l->routePositionInArea() : l->route_start_position_on_wall();
    const QString info = l->route_start_position_description() + QStringLiteral("\n\n") + l->route_start_position_tap_hint();
    // The title has no setters: a new language gets a new one in the same place.
    auto* next = new InfoTitle(title, info, this);
    next->setObjectName(QStringLiteral("mapPositionTitle"));
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (title_) {
        // replaceWidget returns the old layout item, which the caller owns; the old title widget
        // is still a child of this section and needs its own delete.
        delete column->replaceWidget(title_, next);
        delete title_;
    } else {
        column->insertWidget(0, next);
    }
    title_ = next;
    picker_->setAccessibleName(title);
    picker_->setAccessibleDescription(info);
}

}  // namespace vrex
