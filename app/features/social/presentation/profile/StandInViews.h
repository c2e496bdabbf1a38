#pragma once

// Stand-ins for the views of subsystems not built yet that the public profile shows: each carries
// the name and shape its subsystem gives it and shows the least that its parameters ask, with no
// data of its own. Each is replaced here by the real view once its area is built (and deleted
// from this file): the created list, the per-grade chart (profile, ascents).
#include "core/account/AppUser.h"
#include "core/account/UserRole.h"
#include "core/router/StandInProviders.h"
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

namespace gradeFrequencyMetrics {
inline constexpr int rowHeight = 22;
inline constexpr int rowGap = 6;
inline constexpr int labelWidth = 56;
inline constexpr int countWidth = 32;
inline constexpr double barRadius = 4;
inline constexpr double minBar = 3;
}  // namespace gradeFrequencyMetrics

// Profile (stand-in): horizontal bars of the sends per grade bucket in the user's scale ("?"
// skipped), easiest first, scaled to the largest.
class GradeFrequencyChart : public QWidget {
    Q_OBJECT
public:
    explicit GradeFrequencyChart(std::map<QString, int> counts, QWidget* parent = nullptr);

    // The buckets as shown now: (bucket label, sends), in order.
    std::vector<std::pair<QString, int>> buckets() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::map<QString, int> counts_;
};

// Profile (stand-in): the created routes as a scrolling list of the items the builder makes, in the
// given order, inside the outer spacing. (Sorting and filtering are the real list's.)
class FilteredCreatedList : public QWidget {
    Q_OBJECT
public:
    using ItemBuilder = std::function<QWidget*(const firestore::DocumentSnapshot& route,
                                               const std::vector<firestore::DocumentSnapshot>& all)>;
    FilteredCreatedList(std::vector<firestore::DocumentSnapshot> routes, QMargins spacing, ItemBuilder builder,
                        QWidget* parent = nullptr);
};

}  // namespace vrex
