#pragma once

#include "core/competitions/CompetitionsProviders.h"
#include "core/competitions/widgets/PinnedCompCard.h"

#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace vrex {

class StyledText;

namespace homeRunningCompsMetrics {
inline constexpr int titleGap = 8;
inline constexpr int cardGap = 8;
inline constexpr int bottomGap = 16;
}  // namespace homeRunningCompsMetrics

// The competitions running now, in the provider's order, under "Competition in progress", one
// pinned card each; nothing (no space) while none runs or the list is loading.
class HomeRunningCompetitions : public QWidget {
    Q_OBJECT
public:
    explicit HomeRunningCompetitions(QWidget* parent = nullptr);

    void setSidePadding(double side);
    StyledText* title() const { return title_; }
    const std::vector<PinnedCompCard*>& cards() const { return cards_; }

private:
    void present(std::vector<CompetitionEntity> running);

    std::vector<CompetitionEntity> shown_;
    std::vector<PinnedCompCard*> cards_;
    StyledText* title_;
    QVBoxLayout* column_;
};

// The running ones of the competitions, in order.
std::vector<CompetitionEntity> homeRunningCompetitions(const std::vector<CompetitionEntity>& competitions);

}  // namespace vrex
