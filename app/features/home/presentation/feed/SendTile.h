#pragma once

#include "core/ascents/RouteStat.h"
#include "features/home/domain/feed/HomeTileFacts.h"
#include "features/home/presentation/feed/HomeTileRoute.h"

#include <QWidget>

#include <optional>

namespace vrex {

class EmphasizedText;
class GradePill;
class IconView;
class RouteThumb;
class StyledText;
class VrexCard;

namespace sendTileMetrics {
inline constexpr int padding = 12;
inline constexpr int gap = 12;
inline constexpr int lineGap = 4;
inline constexpr double sentenceSize = 14;
inline constexpr double whenSize = 12;
inline constexpr int boltSize = 16;
}  // namespace sendTileMetrics

// One send of the latest sends: the route's thumbnail, "<climber> flashed <route>!" or "<climber>
// sent <route> in 3 tries" with both names bold, how long ago (the date and time on the long
// list), and the grade pill with a bolt under it for a flash. It follows its route: gone, blocked
// or hidden from the viewer, it shows nothing. A click, Enter or Space opens the route.
class SendTile : public QWidget {
    Q_OBJECT
public:
    SendTile(RouteStat record, bool longWindow, QWidget* parent = nullptr);

    const RouteStat& record() const { return record_; }
    // Shows nothing (its route is gone, blocked or hidden).
    bool isCollapsed() const { return collapsed_; }
    VrexCard* card() const { return card_; }
    EmphasizedText* sentence() const { return sentence_; }
    StyledText* whenText() const { return when_; }
    GradePill* gradePill() const { return grade_; }
    IconView* flashBolt() const { return bolt_; }
    RouteThumb* thumb() const { return thumb_; }

private:
    void refresh();

    RouteStat record_;
    bool longWindow_;
    HomeTileRoute followed_;
    HomeViewer viewer_;
    bool collapsed_ = false;

    VrexCard* card_;
    RouteThumb* thumb_;
    EmphasizedText* sentence_;
    StyledText* when_;
    GradePill* grade_;
    IconView* bolt_;
};

}  // namespace vrex
