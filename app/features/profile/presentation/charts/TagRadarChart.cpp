#include "features/profile/presentation/charts/TagRadarChart.h"

namespace vrex {

// PLACEHOLDER while the profile screen is assembled; replaced by the real view before it lands.
TagRadarChart::TagRadarChart(QString, QWidget* parent) : QWidget(parent)
{
}

}  // namespace vrex
