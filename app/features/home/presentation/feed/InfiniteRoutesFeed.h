#pragma once

#include <optional>

#include <QWidget>

namespace vrex {

// The newest routes of all walls.
// PLACEHOLDER: shows nothing until its owner builds it in this change.
class InfiniteRoutesFeed : public QWidget {
    Q_OBJECT
public:
    // limit: at most that many routes and no paging; none: pages of 10 loaded as the list scrolls.
    InfiniteRoutesFeed(std::optional<int> limit, bool showAges, QWidget* parent = nullptr);
};

}  // namespace vrex
