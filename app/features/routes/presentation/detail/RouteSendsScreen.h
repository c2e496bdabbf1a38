#pragma once

// The page of /walls/:wallId/route/:routeId/sends: the climbers who sent the route, live, newest
// send first (undated sends last). A bar "Sends" with the back arrow (back, else home); the climber
// while the first list is on its way; "No climbs yet" under a flag when nobody sent it, also when
// the list cannot be read; else one row per send, divided, centred on wide windows. Every climber's
// send is listed: the content shield hides nobody here.
#include <QString>
#include <QWidget>

#include <vector>

class QScrollArea;

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class FrostedAppBar;
class ListPage;
class RouteSendTile;
class StyledText;
struct RouteStat;

namespace routeSendsScreenMetrics {
inline constexpr int emptyIconSize = 48;
inline constexpr int emptyGap = 12;
inline constexpr double emptyTextSize = 15;
inline constexpr int emptyPadding = 32;
// The list: side margins of the content padding less the rows' own 16, 8 above and below.
inline constexpr int sideInset = 16;
inline constexpr int listPadding = 8;
}  // namespace routeSendsScreenMetrics

class RouteSendsScreen : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, empty, list };

    RouteSendsScreen(QString wallId, QString routeId, QWidget* parent = nullptr);
    ~RouteSendsScreen() override;

    const QString& wallId() const { return wallId_; }
    const QString& routeId() const { return routeId_; }
    State state() const { return state_; }
    // The rows in their order.
    const std::vector<RouteSendTile*>& tiles() const { return tiles_; }
    FrostedAppBar* appBar() const;
    QWidget* backButton() const;
    StyledText* titleText() const;
    StyledText* emptyText() const;
    QWidget* emptyPage() const;
    QScrollArea* scrollArea() const;

private:
    void showSends(const std::vector<RouteStat>& records);
    void showLoading();

    QString wallId_;
    QString routeId_;
    State state_ = State::loading;
    ListPage* page_;
    std::vector<RouteSendTile*> tiles_;
};

// The page of the route table's "RouteSendsScreen", for the route of the path.
QWidget* makeRouteSendsScreen(const router::RouteState& state);

}  // namespace vrex
