#pragma once

#include "core/ascents/RouteStat.h"

#include <vector>

#include <QWidget>

namespace vrex {

// The overview's card of the routes in progress: the count, and the sheet of them on a tap.
class InProgressTile : public QWidget {
    Q_OBJECT
public:
    InProgressTile(int count, std::vector<RouteStat> inProgress, QWidget* parent = nullptr);
};

}  // namespace vrex
