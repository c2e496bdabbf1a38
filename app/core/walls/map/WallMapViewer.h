#pragma once

// The wall's plan over the whole window, above every page (the root navigator): an app bar titled
// with the map's name and, 12 px in from every side, the full-screen routes map, zoomed and panned
// by its view, the route given highlighted. Escape, the menu's back or the bar's close leave it.
#include "core/walls/WallEntity.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace vrex {

class FrostedAppBar;
class StyledText;
class WallRoutesMap;

namespace wallMapViewerLook {
inline constexpr int margin = 12;
}  // namespace wallMapViewerLook

class WallMapViewer : public QWidget {
    Q_OBJECT
public:
    WallMapViewer(WallEntity wall, std::optional<QString> highlightRouteId, QWidget* parent = nullptr);

    FrostedAppBar* appBar() const { return bar_; }
    WallRoutesMap* map() const { return map_; }
    StyledText* title() const { return title_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FrostedAppBar* bar_ = nullptr;
    StyledText* title_ = nullptr;
    WallRoutesMap* map_;
};

// Opens the viewer and completes when it is closed. Nothing opens for a wall without a plan.
QCoro::Task<> showWallMapViewer(QWidget* context, WallEntity wall, std::optional<QString> highlightRouteId = std::nullopt);

}  // namespace vrex
