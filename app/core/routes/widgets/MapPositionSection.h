#pragma once

#include "core/routes/widgets/RouteMapPositionImage.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace vrex {

class InfoTitle;

namespace mapPositionSectionMetrics {
inline constexpr double pickerRadius = 16;
inline constexpr int titleGap = 8;
inline constexpr int bottomGap = 16;
}  // namespace mapPositionSectionMetrics

// Where a route starts, picked on the plan of its wall or area: the plan with corners of 16, the
// dot where the position is, and a press (or the arrow keys) moving the dot at once and reporting
// the new position. The route forms place it in their position section.
class MapPositionPicker : public RouteMapPositionImage {
    Q_OBJECT
public:
    MapPositionPicker(QString imageUrl, std::optional<double> mapX, std::optional<double> mapY,
                      std::function<void(double x, double y)> onChanged, QWidget* parent = nullptr);
};

struct MapPositionSectionOptions {
    // The wall or area: an outdoor area's plan is an area map, an indoor wall's the wall itself.
    QString wallId;
    // The plan shown: the route's own plan, else its wall's.
    QString imageUrl;
    std::optional<double> mapX;
    std::optional<double> mapY;
    std::function<void(double x, double y)> onChanged;
};

// The position section of the route forms: the title with its explanation behind the info dot
// ("Start position on wall" on a wall, "Place on the area map" in an outdoor area), 8 below it the
// picker, and 16 below that. The form shows it only when there is a plan.
class MapPositionSection : public QWidget {
    Q_OBJECT
public:
    explicit MapPositionSection(MapPositionSectionOptions options, QWidget* parent = nullptr);

    MapPositionPicker* picker() const { return picker_; }
    InfoTitle* title() const { return title_; }

private:
    void setTexts();

    QString wallId_;
    InfoTitle* title_ = nullptr;
    MapPositionPicker* picker_;
};

}  // namespace vrex
