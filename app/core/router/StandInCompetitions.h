#pragma once

// STAND-IN for the home card of the co-organised competitions, until the competitions' screens
// give their own. (The list it shows is core/competitions'.)
#include "core/competitions/CompetitionEntity.h"

#include <QString>
#include <QWidget>

namespace vrex {

// Stand-in of the home card listing the competitions the signed-in user co-organises, within the
// home's side padding: there are none yet, so it stays hidden and takes no space.
class CoOrganizedCompsCard : public QWidget {
    Q_OBJECT
public:
    explicit CoOrganizedCompsCard(double sidePadding, QWidget* parent = nullptr);

    double sidePadding() const { return sidePadding_; }
    void setSidePadding(double sidePadding) { sidePadding_ = sidePadding; }
    QSize sizeHint() const override { return QSize(0, 0); }

private:
    double sidePadding_;
};

}  // namespace vrex
