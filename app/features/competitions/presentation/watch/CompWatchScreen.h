#pragma once

// The page of /competitions/:compId/watch: a guest follows a competition's ranking without joining
// it. Under the frosted bar (the competition's name, censored, once known; "Competition organizing"
// before) a guest banner, the leaderboard view and a button to the join gate. A loader while the
// competition loads, the error view with retry when it cannot be read, "This content is no longer
// available." when it does not exist.
#include "core/competitions/CompetitionEntity.h"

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
class CompLeaderboardView;
class FrostedAppBar;
class ListPage;
class StyledText;
class VrexSoftButton;

namespace compWatchMetrics {
inline constexpr int loaderSize = 56;
inline constexpr int barHeight = 56;
inline constexpr int side = 16;
inline constexpr int bannerRadius = 12;
inline constexpr double bannerTint = 0.10;
inline constexpr int bannerPadding = 12;
inline constexpr int bannerIcon = 20;
inline constexpr int bannerGap = 10;
inline constexpr int gap = 8;
inline constexpr double bottomSpace = 100;
inline constexpr int buttonHeight = 48;
inline constexpr int buttonBottom = 12;
}  // namespace compWatchMetrics

class CompWatchScreen : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, error, missing, board };

    explicit CompWatchScreen(QString compId, QWidget* parent = nullptr);
    ~CompWatchScreen() override;

    const QString& compId() const { return compId_; }
    State state() const { return state_; }
    FrostedAppBar* appBar() const;
    QString title() const;
    StyledText* titleText() const;
    ClimberLoader* loader() const;
    AsyncErrorView* errorView() const;
    StyledText* missingText() const;
    StyledText* bannerText() const { return bannerText_; }
    CompLeaderboardView* board() const { return board_; }
    VrexSoftButton* joinButton() const { return join_; }

    // Opens the join gate of this competition on top of this page.
    void openGate();

private:
    void showState(State state);
    void showCompetition(const CompetitionEntity& competition);
    void showError(std::exception_ptr error);
    void showTitle();

    QString compId_;
    QString viewerUid_;
    State state_ = State::loading;
    std::optional<CompetitionEntity> competition_;
    ListPage* page_ = nullptr;
    QWidget* boardPage_ = nullptr;
    QWidget* banner_ = nullptr;
    StyledText* bannerText_ = nullptr;
    CompLeaderboardView* board_ = nullptr;
    VrexSoftButton* join_ = nullptr;
};

QWidget* makeCompWatchScreen(const router::RouteState& state);

}  // namespace vrex
