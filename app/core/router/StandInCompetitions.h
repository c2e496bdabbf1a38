#pragma once

// STAND-INS for the cards home and the walls list show of the competitions, until the
// competitions' screens give their own. (The list they show is core/competitions'.)
#include "core/competitions/CompetitionEntity.h"

#include <QString>
#include <QWidget>

namespace vrex {

// Stand-in of the pinned card of an active competition: its title and whether it runs.
class PinnedCompCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int cardHeight = 72;
    explicit PinnedCompCard(CompetitionEntity competition, QWidget* parent = nullptr);
    const CompetitionEntity& competition() const { return competition_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CompetitionEntity competition_;
};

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
