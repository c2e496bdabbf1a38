#pragma once

#include "core/ascents/RouteStat.h"
#include "features/home/presentation/feed/HomeTileRoute.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class GradePill;
class HitArea;
class RouteThumb;
class StyledText;
class VrexCard;

namespace projectTileMetrics {
inline constexpr int padding = 12;
inline constexpr int gap = 12;
inline constexpr int lineGap = 4;
inline constexpr int flameSize = 15;
inline constexpr double triesSize = 12;
inline constexpr int removeHit = 32;
inline constexpr int removeIcon = 18;
}  // namespace projectTileMetrics

// One open project: the route's thumbnail, its name, a flame with the tries so far, the grade
// pill and its own remove button ("No longer my project"). It follows its route: gone or blocked,
// it shows nothing (a route hidden by its visibility window stays: it is the climber's project).
// A click, Enter or Space on the tile opens the route.
class ProjectTile : public QWidget {
    Q_OBJECT
public:
    ProjectTile(RouteStat record, std::function<void(const RouteStat&)> onRemove, QWidget* parent = nullptr);

    const RouteStat& record() const { return record_; }
    bool isCollapsed() const { return collapsed_; }
    VrexCard* card() const { return card_; }
    StyledText* nameText() const { return name_; }
    StyledText* triesText() const { return tries_; }
    GradePill* gradePill() const { return grade_; }
    HitArea* removeButton() const { return remove_; }

private:
    void refresh();

    RouteStat record_;
    HomeTileRoute followed_;
    bool collapsed_ = false;

    VrexCard* card_;
    RouteThumb* thumb_;
    StyledText* name_;
    StyledText* tries_;
    GradePill* grade_;
    HitArea* remove_;
};

}  // namespace vrex
