#pragma once

#include "core/ascents/RouteStat.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QVBoxLayout;

namespace vrex {
class FilteredSentList;
}

namespace vrex::userProfile {

class PersonStatsWatch;

namespace sentTabMetrics {
inline constexpr int topGap = 12;
inline constexpr int bottomGap = 100;
}  // namespace sentTabMetrics

// The user's sends, newest first: the climb scope bar and the sent list (one row per send), the
// loader until the first list, userNoSends when there are none.
class SentTab : public QWidget {
    Q_OBJECT
public:
    explicit SentTab(QString userId, QWidget* parent = nullptr);

    // The records listed now; none while waiting.
    const std::optional<std::vector<RouteStat>>& records() const { return records_; }

private:
    void rebuild();

    QVBoxLayout* layout_;
    PersonStatsWatch* watch_ = nullptr;
    std::optional<std::vector<RouteStat>> records_;
    int side_ = 16;
    int builtSide_ = -1;
    QPointer<FilteredSentList> list_;
};

}  // namespace vrex::userProfile
