#pragma once

// The home card of the competitions the signed-in user co-organises: the heading and one row for
// each of the three newest that are neither finished nor migrated (a trophy, the name or
// "Untitled competition", the draft or status text, a chevron). A row (click, Enter, Space) opens
// the wizard for a draft, else the organiser page. With none to show, or while the list loads or
// has failed, the card takes no space.
#include "core/competitions/CompetitionEntity.h"

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace vrex {

class StyledText;
class VrexCard;

namespace l10n {
class AppLocalizations;
}

namespace coOrganizedCompsCardMetrics {
inline constexpr int padding = 16;
inline constexpr int headingGap = 10;
inline constexpr int rowGap = 4;
inline constexpr int rowPadding = 6;
inline constexpr double rowRingRadius = 12;
inline constexpr double headingSize = 15;
inline constexpr int headingWeight = 700;
// Room for the card's shadow inside the widget.
inline constexpr int shadowRoom = 6;
}  // namespace coOrganizedCompsCardMetrics

class CoOrganizedCompsCard : public QWidget {
    Q_OBJECT
public:
    // sidePadding: the home screen's margin of its cards, left and right.
    explicit CoOrganizedCompsCard(double sidePadding, QWidget* parent = nullptr);

    double sidePadding() const { return sidePadding_; }
    void setSidePadding(double sidePadding);

    // What the rows show, in order.
    const std::vector<CompetitionEntity>& shown() const { return shown_; }

private:
    void show(const std::vector<CompetitionEntity>& coAuthored);
    void rebuild();

    double sidePadding_;
    std::vector<CompetitionEntity> coAuthored_;
    std::vector<CompetitionEntity> shown_;
    QVBoxLayout* outer_ = nullptr;
    VrexCard* card_ = nullptr;
    StyledText* heading_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
};

}  // namespace vrex
