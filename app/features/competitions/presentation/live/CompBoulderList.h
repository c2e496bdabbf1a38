#pragma once

// The live page's list of boulders: a header with the climber's counts by status (and, where the
// competition hands in a paper card, the button that shows it), then one tile per boulder, kept by
// boulder id so a tile keeps its state when the list changes.
#include "core/widgets/FittedScrollArea.h"
#include "features/competitions/domain/BoulderAttempt.h"
#include "features/competitions/domain/ClimberAttemptsArgs.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/domain/Scorecard.h"
#include "features/competitions/presentation/live/BoulderLiveTile.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QStackedLayout;
class QVBoxLayout;

namespace vrex {

class CompLiveWaiting;
class CompStatusSummary;
class VrexSoftButton;

namespace compBoulderListMetrics {
inline constexpr int top = 12;
inline constexpr int bottom = 120;
inline constexpr int gap = 12;
// Where a boulder jumped to lands: this share of the view's height from its top.
inline constexpr double jumpAlignment = 0.06;
}  // namespace compBoulderListMetrics

struct CompBoulderListOptions {
    ClimberAttemptsArgs args;
    QString competitionName;
    bool showPaperCard = false;
    bool editable = false;
    BoulderLiveTileFlags flags;

    bool operator==(const CompBoulderListOptions&) const = default;
};

class CompBoulderList : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(BoulderAttempt)>;

    CompBoulderList(OnChanged onChanged, QWidget* parent = nullptr);
    ~CompBoulderList() override;

    void setOptions(const CompBoulderListOptions& options);
    // The complete boulders in their order.
    void setBoulders(const std::vector<CompetitionBoulder>& boulders);
    void setResults(const ScorecardResults& results);
    void setHighlighted(const std::optional<QString>& boulderId);
    // The test's answer in place of the top dialog of every tile.
    void setTopConfirm(TopConfirmFn confirm);

    const std::vector<CompetitionBoulder>& boulders() const { return boulders_; }
    const std::optional<QString>& highlighted() const { return highlighted_; }
    BoulderLiveTile* tileFor(const QString& boulderId) const;
    std::vector<BoulderLiveTile*> tiles() const;
    CompStatusSummary* summary() const { return summary_; }
    // Shown only where the competition has a paper card.
    VrexSoftButton* paperButton() const { return paper_; }
    QScrollArea* scrollArea() const { return scroll_; }
    bool showsEmpty() const;

    // Scrolls so the boulder's tile is near the top; false when it is not in the list.
    bool scrollToBoulder(const QString& boulderId);

private:
    void rebuildTiles();
    void refreshSummary();
    QCoro::Task<> openPaper();

    OnChanged onChanged_;
    CompBoulderListOptions options_;
    std::vector<CompetitionBoulder> boulders_;
    ScorecardResults results_;
    std::optional<QString> highlighted_;
    TopConfirmFn topConfirm_;
    QStackedLayout* pages_ = nullptr;
    CompLiveWaiting* empty_ = nullptr;
    PlainScrollArea* scroll_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    CompStatusSummary* summary_ = nullptr;
    VrexSoftButton* paper_ = nullptr;
    QHash<QString, QPointer<BoulderLiveTile>> tiles_;
};

}  // namespace vrex
