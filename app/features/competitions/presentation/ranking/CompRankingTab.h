#pragma once

// The organiser's ranking of one competition, computed here from the climbers' results and
// recomputed on every change: the category chips (when the competition uses categories), the
// download row, adding a climber without the app (scorecard competitions), and one card per
// climber with the position, name, category, lock and four numbers. A card opens the climber's
// results in scorecard competitions. The screen that holds the tab gives it what the buttons and
// cards start.
#include "features/competitions/domain/BoulderAttempt.h"
#include "features/competitions/domain/CompCategory.h"
#include "features/competitions/domain/CompScore.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/domain/Scorecard.h"
#include "features/competitions/presentation/ranking/RankingLists.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QStackedLayout;

namespace vrex {

namespace providers {
class WidgetRef;
}

class AsyncPageStack;
class CompRankFilterBar;
class StyledText;
class VirtualizedList;

namespace compRankingTabMetrics {
inline constexpr int side = 16;
inline constexpr int top = 12;
inline constexpr int sectionGap = 12;
inline constexpr double sectionTitleSize = 12;
inline constexpr double sectionTitleSpacing = 0.6;
inline constexpr int sectionTitleGap = 8;
inline constexpr int buttonGap = 8;
inline constexpr int buttonHeight = 44;
inline constexpr int buttonIcon = 18;
inline constexpr double buttonRadius = 12;
inline constexpr double buttonLabelSize = 14;
inline constexpr double outlineOpacity = 0.6;
inline constexpr double outlineWidth = 1;
inline constexpr int cardPaddingX = 14;
inline constexpr int cardPaddingY = 12;
inline constexpr int cardHeight = 64;
inline constexpr int cardGap = 10;
inline constexpr int cardShadowSide = 2;
inline constexpr int listBottom = 100;
inline constexpr int preparedMargin = 400;
inline constexpr int positionWidth = 40;
inline constexpr double positionLargeSize = 26;
inline constexpr double positionSize = 14;
inline constexpr double nameSize = 14;
inline constexpr int rowGap = 8;
inline constexpr int lockSize = 16;
inline constexpr int metricGap = 10;
inline constexpr int metricWidth = 30;
inline constexpr double metricValueSize = 16;
inline constexpr int metricValueWeight = 800;
inline constexpr double metricLabelSize = 10;
inline constexpr int metricLabelWeight = 600;
inline constexpr int emptyIcon = 48;
inline constexpr double emptyIconOpacity = 0.2;
inline constexpr int emptyGap = 12;
inline constexpr double emptySize = 15;
inline constexpr int loaderSize = 56;
}  // namespace compRankingTabMetrics

// What a download is made of: the list as filtered, the category it is of (men or women, none for
// everyone and for no category), every result and the boulders, and the category map when the
// competition uses categories.
struct CompRankingExport {
    std::vector<CompScore> scores;
    std::optional<CompCategory> category;
    std::vector<BoulderAttempt> attempts;
    std::vector<CompetitionBoulder> boulders;
    std::optional<CompCategoryMap> categories;
};

struct CompRankingTabActions {
    std::function<void(const CompRankingExport&)> exportPdf;
    std::function<void(const CompRankingExport&)> exportExcel;
    std::function<void(const CompRankingExport&)> exportPng;
    // Adding a climber without the app (scorecard competitions only).
    std::function<void()> addGuest;
    // A climber's results sheet (scorecard competitions only).
    std::function<void(const QString& uid)> openResults;
};

// Everything the tab shows, derived from what the providers know; pure.
struct CompRankingView {
    bool scorecardMode = false;
    bool categoriesInUse = false;
    CompRankFilter filter = CompRankFilter::all;
    CompCategoryMap categories;
    QSet<QString> locked;
    std::vector<CompScore> unfiltered;
    std::vector<CompScore> filtered;
    CompRankCounts counts{};
};

// Both flags false while the competition loads or is missing; scorecards null while no list has
// arrived, categories null while none has.
CompRankingView compRankingView(bool scorecardMode, bool useCategories, const std::vector<BoulderAttempt>& attempts,
                                const std::vector<Scorecard>* scorecards, const CompCategoryMap* categories,
                                CompRankFilter filter);

class CompRankingTab : public QWidget {
    Q_OBJECT
public:
    CompRankingTab(QString competitionId, CompRankingTabActions actions, QWidget* parent = nullptr);
    ~CompRankingTab() override;

    const QString& competitionId() const { return competitionId_; }
    // What it shows now.
    const CompRankingView& view() const { return view_; }
    AsyncPageStack* pages() const { return pages_; }
    CompRankFilterBar* filterBar() const { return filterBar_; }
    VirtualizedList* list() const { return list_; }

private:

    void build(providers::WidgetRef& ref);
    void show(CompRankingView view, std::vector<BoulderAttempt> attempts, std::vector<CompetitionBoulder> boulders);
    void layCards();
    void fillCard(QWidget* card, int index) const;
    void startExport(const std::function<void(const CompRankingExport&)>& run) const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QString competitionId_;
    CompRankingTabActions actions_;
    CompRankingView view_;
    std::vector<BoulderAttempt> attempts_;
    std::vector<CompetitionBoulder> boulders_;
    AsyncPageStack* pages_ = nullptr;
    CompRankFilterBar* filterBar_ = nullptr;
    QWidget* downloads_ = nullptr;
    QWidget* guestRow_ = nullptr;
    QWidget* emptyGuest_ = nullptr;
    QStackedLayout* listPages_ = nullptr;
    VirtualizedList* list_ = nullptr;
    QWidget* filteredEmpty_ = nullptr;
    StyledText* emptyText_ = nullptr;
    bool tappable_ = false;
};

}  // namespace vrex
