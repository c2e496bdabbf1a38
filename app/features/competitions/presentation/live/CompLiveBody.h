#pragma once

// The live scoring page of a version-2 competition: the app bar (name, grade scale, help, sync
// chip), the countdown and the notices, then the boulders, the map and the ranking as tabs where
// the competition shows them, and the "I'm done" bar while the climber may score. Every result goes
// to the scorecard's sync engine; the page follows the competition live and keeps the display on
// while shown.
#include "core/competitions/CompetitionEntity.h"
#include "features/competitions/domain/ClimberAttemptsArgs.h"
#include "features/competitions/domain/CompetitionBoulder.h"
#include "features/competitions/presentation/live/BoulderLiveTile.h"
#include "features/competitions/presentation/live/CompLiveRules.h"
#include "features/competitions/presentation/providers/ScorecardSyncState.h"
#include "platform/clock/Clock.h"
#include "platform/providers/AsyncValue.h"

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

namespace vrex {

class CompBoulderList;
class CompLeaderboardView;
class CompLiveBanner;
class CompLiveMapView;
class CompLiveWaiting;
class CompSyncChip;
class CompSyncProblemBanner;
class CountdownTimerBar;
class FrostedAppBar;
class GradeScaleToggle;
class HitArea;
class SegmentedControl;
class StyledText;
class VrexSoftButton;

namespace compLiveBodyMetrics {
inline constexpr int loaderSize = 56;
inline constexpr int side = 16;
inline constexpr int noticeGap = 8;
inline constexpr int actionGap = 8;
inline constexpr int helpIcon = 22;
inline constexpr int helpSize = 40;
inline constexpr double boardBottom = 120;
inline constexpr int finishHeight = 52;
inline constexpr int finishPadding = 12;
inline constexpr int tabsPadding = 8;
// Scroll tries after a jump from the map, one per event-loop turn, while the list lays itself out.
inline constexpr int jumpAttempts = 9;
}  // namespace compLiveBodyMetrics

class CompLiveBody : public QWidget {
    Q_OBJECT
public:
    CompLiveBody(CompetitionEntity competition, QString uid, QWidget* parent = nullptr);
    ~CompLiveBody() override;

    // The competition document changed: the page follows, its state stays.
    void setCompetition(CompetitionEntity competition);

    const CompetitionEntity& competition() const { return competition_; }
    const ClimberAttemptsArgs& args() const { return args_; }
    const CompLiveFlags& flags() const { return flags_; }
    const std::vector<CompLiveTab>& tabs() const { return tabs_; }
    // The tab shown, none when the page is not tabbed.
    std::optional<CompLiveTab> currentTab() const;
    void selectTab(int index);

    FrostedAppBar* appBar() const { return bar_; }
    StyledText* titleText() const { return title_; }
    GradeScaleToggle* gradeToggle() const { return grades_; }
    HitArea* helpButton() const { return help_; }
    CompSyncChip* syncChip() const { return chip_; }
    SegmentedControl* tabBar() const { return tabBar_; }
    CountdownTimerBar* countdown() const { return countdown_; }
    CompLiveBanner* pausedBanner() const { return paused_; }
    CompLiveBanner* timeUpBanner() const { return timeUp_; }
    CompSyncProblemBanner* syncProblem() const { return syncProblem_; }
    CompLiveBanner* lockedBanner() const { return locked_; }
    CompLiveWaiting* waiting() const { return waiting_; }
    CompBoulderList* boulderList() const { return list_; }
    CompLiveMapView* mapView() const { return map_; }
    CompLeaderboardView* board() const { return board_; }
    VrexSoftButton* finishButton() const { return finish_; }
    QWidget* finishBar() const { return finishBar_; }
    bool timeUpArmed() const { return timeUpTimer_.isActive(); }

    // The paper card in finish mode, or the 3-s question; a yes hands the scorecard in.
    QCoro::Task<> confirmFinish();
    // A pin of the map: to the boulders tab, the tile highlighted for 2.4 s and scrolled to.
    void jumpToBoulderFromMap(const CompetitionBoulder& boulder);
    // Tests answer the top dialogs of the tiles.
    void setTopConfirm(TopConfirmFn confirm);

private:
    struct Sources;
    void refresh();
    void armTimeUp();
    void refreshTabs();
    void refreshPages();
    void refreshMap(const std::vector<CompetitionBoulder>& boulders);
    void scrollAttempt(QString boulderId, int attempt);
    void showTitle();

    CompetitionEntity competition_;
    QString uid_;
    ClimberAttemptsArgs args_;
    std::unique_ptr<Sources> sources_;
    CompLiveFlags flags_;
    std::vector<CompLiveTab> tabs_;
    int currentTab_ = 0;
    std::optional<QString> highlighted_;
    clock::TimerHandle highlightTimer_;
    clock::TimerHandle timeUpTimer_;

    FrostedAppBar* bar_ = nullptr;
    StyledText* title_ = nullptr;
    GradeScaleToggle* grades_ = nullptr;
    HitArea* help_ = nullptr;
    CompSyncChip* chip_ = nullptr;
    QWidget* tabsRow_ = nullptr;
    SegmentedControl* tabBar_ = nullptr;
    CountdownTimerBar* countdown_ = nullptr;
    CompLiveBanner* paused_ = nullptr;
    CompLiveBanner* timeUp_ = nullptr;
    CompSyncProblemBanner* syncProblem_ = nullptr;
    CompLiveBanner* locked_ = nullptr;
    QWidget* pages_ = nullptr;
    CompLiveWaiting* waiting_ = nullptr;
    QWidget* boulderPage_ = nullptr;
    QWidget* boulderLoader_ = nullptr;
    QWidget* boulderError_ = nullptr;
    CompBoulderList* list_ = nullptr;
    QWidget* mapPage_ = nullptr;
    QWidget* mapLoader_ = nullptr;
    QWidget* mapError_ = nullptr;
    CompLiveMapView* map_ = nullptr;
    CompLeaderboardView* board_ = nullptr;
    QWidget* finishBar_ = nullptr;
    VrexSoftButton* finish_ = nullptr;
};

}  // namespace vrex
