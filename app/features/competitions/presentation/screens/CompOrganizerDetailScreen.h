#pragma once

// The organiser's page of one competition ("/comp-panel/:compId"): the loader while the document
// loads, the error view when it cannot be read, "—" when it does not exist (or goes while shown),
// the not-available page for a user who does not run it, else the managed page: the frosted bar
// with the censored name and the compact grade-scale toggle over four tabs (Boulders, Ranking,
// Info, Settings), the visibility bar above every tab, and the tab pages. A scheduled competition
// of the first scoring version is upgraded to scorecards after the page is drawn.
#include "core/account/UserRole.h"
#include "core/competitions/CompetitionEntity.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <exception>
#include <optional>

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class AsyncErrorView;
class ClimberLoader;
class CompBouldersEditor;
class CompInfoTab;
class CompRankingTab;
class CompSettingsTab;
class CompVisibilityBar;
class FrostedAppBar;
class GradeScaleToggle;
class ProfileTabBar;
class StyledText;

namespace compDetailMetrics {
inline constexpr int loaderSize = 56;
inline constexpr int barHeight = 56;
inline constexpr int tabBarHeight = 44;
inline constexpr int visibilitySide = 16;
inline constexpr int visibilityTop = 8;
inline constexpr int visibilityBottom = 4;
inline constexpr int tabCount = 4;
}  // namespace compDetailMetrics

class CompOrganizerDetailScreen : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, error, missing, notAvailable, managed };
    enum Tab { bouldersTab = 0, rankingTab = 1, infoTab = 2, settingsTab = 3 };

    explicit CompOrganizerDetailScreen(QString compId, QWidget* parent = nullptr);
    ~CompOrganizerDetailScreen() override;

    const QString& compId() const { return compId_; }
    State state() const { return state_; }
    // The competition shown on the managed page; none in the other states.
    const std::optional<CompetitionEntity>& competition() const { return competition_; }
    // How many upgrades to scorecards this page asked for.
    int upgradeRequests() const { return upgradeRequests_; }

    // The managed page's parts; null in the other states (and the pages until first shown).
    FrostedAppBar* appBar() const { return bar_; }
    QString title() const;
    GradeScaleToggle* scaleToggle() const { return scaleToggle_; }
    ProfileTabBar* tabBar() const { return tabs_; }
    int currentTab() const;
    void selectTab(int index);
    QWidget* tabPage(int index) const;
    CompVisibilityBar* visibilityBar() const { return visibility_; }
    CompBouldersEditor* bouldersEditor() const;
    CompRankingTab* rankingPage() const;
    CompInfoTab* infoPage() const;
    CompSettingsTab* settingsPage() const;

    // The other states' parts.
    ClimberLoader* loader() const { return loader_; }
    AsyncErrorView* errorView() const { return errorView_; }
    StyledText* missingText() const { return missing_; }
    QWidget* notAvailablePage() const { return notAvailable_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    class Managed;

    void resendKeptHostWrites();
    void present();
    void showState(State state);
    void showCompetition(const CompetitionEntity& competition);
    void showError(std::exception_ptr error);
    void scheduleUpgrade(const CompetitionEntity& competition);
    void layOut();

    QString compId_;
    State state_ = State::loading;
    // What the providers know.
    std::optional<CompetitionEntity> competition_;
    std::optional<CompetitionEntity> loaded_;
    bool loadedMissing_ = false;
    std::exception_ptr loadError_;
    std::optional<QString> uid_;
    std::optional<UserRole> role_;
    int upgradeRequests_ = 0;
    bool keptWritesAsked_ = false;

    QWidget* loaderPage_ = nullptr;
    ClimberLoader* loader_ = nullptr;
    QWidget* plainPage_ = nullptr;
    FrostedAppBar* plainBar_ = nullptr;
    QWidget* errorPage_ = nullptr;
    AsyncErrorView* errorView_ = nullptr;
    QWidget* missingPage_ = nullptr;
    StyledText* missing_ = nullptr;
    QWidget* notAvailable_ = nullptr;
    Managed* managed_ = nullptr;
    FrostedAppBar* bar_ = nullptr;
    StyledText* titleText_ = nullptr;
    GradeScaleToggle* scaleToggle_ = nullptr;
    ProfileTabBar* tabs_ = nullptr;
    CompVisibilityBar* visibility_ = nullptr;
};

QWidget* makeCompOrganizerDetailScreen(const router::RouteState& state);

}  // namespace vrex
