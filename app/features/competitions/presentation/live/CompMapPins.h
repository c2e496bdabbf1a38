#pragma once

// The competition map's rules apart from widgets: which boulders have a pin, where their true spots
// are in the content box, the pins' colours and tooltips, the content and image boxes, the leader
// lines; where the pins stand through spreads and glides is the maps' MapMarkerLayout.
#include "core/theme/AppColors.h"
#include "features/competitions/domain/BoulderAttempt.h"
#include "features/competitions/domain/CompetitionBoulder.h"

#include <QColor>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <chrono>
#include <vector>

namespace vrex {

namespace compMapRules {
// A pin's diameter on the screen at every zoom.
inline constexpr double pinSize = 28;
inline constexpr double minZoom = 1;
inline constexpr double maxZoom = 6;
// Above this scale the view counts as zoomed (the reset button shows).
inline constexpr double zoomedAbove = 1.02;
// The content's height when the view's height is not bounded (inside a scrolling page).
inline constexpr double unboundedHeight = 420;
inline constexpr std::chrono::milliseconds glide{220};
// A pin this close (screen pixels) to its spot gets no leader line.
inline constexpr double leaderMinDistance = 2;
// The scale the pins' layer is painted at stays within these.
inline constexpr double paintedMinScale = 1;
inline constexpr double paintedMaxScale = 10;
}  // namespace compMapRules

namespace compMapPinColors {
inline constexpr QColor flash = brand::flashOrange;
inline constexpr QColor top = brand::successGreen;
inline constexpr QColor zone = brand::blue;
inline constexpr QColor tried = brand::warningAmber;
inline constexpr QColor accent = brand::blue;
}  // namespace compMapPinColors

// Both coordinates set, finite and within 0..1 inclusive.
bool compMapIsPinned(const CompetitionBoulder& boulder);
// The pinned boulders in the order given.
std::vector<CompetitionBoulder> compMapPinned(const std::vector<CompetitionBoulder>& boulders);
QStringList compMapIds(const std::vector<CompetitionBoulder>& pinned);
// Each pinned boulder's true spot in content pixels: mapX and mapY are fractions of the map image
// as it is fitted in the content box (`image`; the whole box until the image's size is known), so
// a spot stays on the same place of the map whatever the box's shape.
std::vector<QPointF> compMapSpots(const std::vector<CompetitionBoulder>& pinned, QRectF image);

// The pin's colour from the climber's result on the boulder (null: none yet), first match wins:
// flash orange, top green, zone blue, tried amber, then the grade's colour when grades are shown
// and the boulder has one, else the accent blue.
QColor compMapPinColor(const BoulderAttempt* attempt, const CompetitionBoulder& boulder, bool showGrades);
// "<order + 1>. <name>".
QString compMapPinTooltip(const CompetitionBoulder& boulder);
QString compMapPinObjectName(const QString& boulderId);

// The content box: the room given, or unboundedHeight high when the height is not bounded.
QSizeF compMapContentSize(double width, double height, bool heightBounded);
// The image fitted whole and centred in the content box.
QRectF compMapImageRect(QSizeF content, QSizeF image);

// A line from a true spot to its pin's centre, both in content pixels.
struct CompMapLeader {
    int index = 0;
    QLineF line;
    bool operator==(const CompMapLeader&) const = default;
};
// For every index both lists have whose pin stands at least 2 screen pixels (2 / scale content
// pixels) from its spot; `scale` is the painted scale.
std::vector<CompMapLeader> compMapLeaders(const std::vector<QPointF>& spots, const std::vector<QPointF>& shown,
                                          double scale);
// The zoom clamped to the range the pin layer is painted at.
double compMapPaintedScale(double scale);

}  // namespace vrex
