#pragma once

#include <QString>

#include <QWidget>

namespace vrex {

// One sponsored slot of the home page: the campaign chosen for it, or nothing (no space).
// PLACEHOLDER: shows nothing until its owner builds it in this change.
class HomeSponsoredSlot : public QWidget {
    Q_OBJECT
public:
    // slotName: the home slot ("myWalls", "latestSends", "latestRoutes", "favorites", "projects", "bottom").
    explicit HomeSponsoredSlot(QString slotName, QWidget* parent = nullptr);
};

}  // namespace vrex
