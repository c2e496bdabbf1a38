#pragma once

// One competition in the panel: a card, tappable as a whole (click, Enter, Space), with the trophy
// on a tint of the status colour, the title, the subtitle and a chevron. A draft continues in the
// creation wizard, any other competition opens its organiser page.
#include "core/competitions/CompetitionEntity.h"
#include "core/widgets/VrexCard.h"

namespace vrex {

class CompListRow;

namespace compPanelTileMetrics {
inline constexpr int padding = 14;
// Room for the card's shadow around it.
inline constexpr int shadowRoom = 6;
}  // namespace compPanelTileMetrics

class CompPanelTile : public VrexCard {
    Q_OBJECT
public:
    explicit CompPanelTile(CompetitionEntity competition, QWidget* parent = nullptr);

    const CompetitionEntity& competition() const { return competition_; }
    QString title() const;
    QString subtitle() const;
    QColor statusColour() const;

private:
    void open();

    CompetitionEntity competition_;
    CompListRow* row_ = nullptr;
};

}  // namespace vrex
