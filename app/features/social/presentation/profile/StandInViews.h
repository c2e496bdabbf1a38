#pragma once

// Stand-ins for the views of subsystems not built yet that the public profile shows: each carries
// the name and shape its subsystem gives it and shows the least that its parameters ask, with no
// data of its own. Each is replaced here by the real view once its area is built (and deleted
// from this file): the sent list with its rows (profile, ascents).
#include "core/account/AppUser.h"
#include "core/account/UserRole.h"
#include "core/ascents/RouteStat.h"
#include "core/router/StandInProviders.h"
#include "core/widgets/VrexCard.h"
#include "platform/firestore/Snapshots.h"

#include <QDateTime>
#include <QMargins>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vrex {

class StyledText;

namespace sentRouteItemMetrics {
inline const QMargins padding(12, 12, 12, 12);
inline const QMargins margin(0, 0, 0, 10);
inline constexpr int gradeWeight = 800;
}  // namespace sentRouteItemMetrics

// Profile (stand-in): the user's sends as a scrolling list of the rows the builder makes, in the
// given order, inside the outer spacing. (Sorting and filtering are the real list's.)
class FilteredSentList : public QWidget {
    Q_OBJECT
public:
    using ItemBuilder = std::function<QWidget*(const RouteStat& record, const std::vector<RouteStat>& all)>;
    FilteredSentList(std::vector<RouteStat> records, QMargins spacing, ItemBuilder builder, QWidget* parent = nullptr);
};

// Profile (stand-in): one sent route: name, grade and the attempts ("⚡" for a flash, "n×" with a
// real count); hidden when the content shield hides its route.
class SentRouteListItem : public VrexCard {
    Q_OBJECT
public:
    SentRouteListItem(RouteStat record, std::vector<RouteStat> list, QWidget* parent = nullptr);

    const RouteStat& record() const { return record_; }

private:
    RouteStat record_;
};

}  // namespace vrex
