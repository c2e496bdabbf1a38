#pragma once

// The statistics card of a wall or outdoor area, live: its route documents (hidden ones too) and
// its ascent records, each a query of its own that is open while the card exists. Before a query
// has delivered, and after it failed, its list counts as empty: zeros and "-".
#include "features/walls/domain/info/WallStats.h"
#include "platform/async/Stream.h"
#include "platform/firestore/Value.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace vrex {

class StyledText;
class VrexCard;
class WallInfoMetricRow;

class WallStatsSection : public QWidget {
    Q_OBJECT
public:
    explicit WallStatsSection(QString wallId, QWidget* parent = nullptr);
    ~WallStatsSection() override;

    const WallStatsFigures& figures() const { return figures_; }
    StyledText* titleText() const { return title_; }
    // The five rows in their order: routes, climbs, flashes, attempts, average grade.
    const std::vector<WallInfoMetricRow*>& rows() const { return rows_; }
    // Whether the two queries are open.
    bool listening() const;

private:
    void refresh();

    QString wallId_;
    std::vector<firestore::ValueMap> routes_;
    std::vector<firestore::ValueMap> ascents_;
    WallStatsFigures figures_;
    StreamSubscription routesListening_;
    StreamSubscription ascentsListening_;
    VrexCard* card_ = nullptr;
    StyledText* title_ = nullptr;
    std::vector<WallInfoMetricRow*> rows_;
};

}  // namespace vrex
