#pragma once

#include <QSet>
#include <QStringList>
#include <QWidget>

#include <exception>
#include <vector>

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class ClimberLoader;
class ClimberTile;
class HitArea;
class IconView;
class ListPage;
class StyledText;
class VirtualizedList;

namespace wallClimbersMetrics {
inline constexpr int loaderSize = 56;
inline constexpr int emptyIconSize = 48;
inline constexpr int emptyGap = 12;
inline constexpr double emptyTextSize = 15;
inline constexpr int emptyPadding = 32;
// The list's sides are the content padding less the rows' own 16; 8 above and below.
inline constexpr int sideInset = 16;
inline constexpr int listPadding = 8;
}  // namespace wallClimbersMetrics

// The page of /walls/:wallId/climbers: everybody connected with the wall or area (favourite,
// ascent record, a route of theirs), live. The bar says "Climbers on this wall", or "Climbers in
// the area" for an outdoor area, with a back arrow. A climber while the first answer is awaited;
// "No climbers yet" when the lists cannot be read, and with a people icon above it when nobody is
// there; else the uids in ascending order as a list whose rows are made as they come into view,
// each over the person's record.
class WallClimbersScreen : public QWidget {
    Q_OBJECT
public:
    enum class State { loading, error, empty, list };

    explicit WallClimbersScreen(QString wallId, QWidget* parent = nullptr);
    ~WallClimbersScreen() override;

    const QString& wallId() const { return wallId_; }
    State state() const { return state_; }
    // The uids listed, in their order.
    const QStringList& uids() const { return uids_; }
    // The rows made now, in list order.
    std::vector<ClimberTile*> tiles() const;

    StyledText* titleText() const;
    HitArea* backButton() const;
    ClimberLoader* loader() const;
    StyledText* messageText() const;
    IconView* emptyIcon() const;
    QWidget* messagePage() const;
    VirtualizedList* list() const;

private:
    void showLoading();
    void showMessage(bool empty);
    void showList(QStringList uids);
    void tileChanged(ClimberTile* tile);
    void layItems();
    void layItemsSoon();

    QString wallId_;
    State state_ = State::loading;
    QStringList uids_;
    // People without a record take no room (their divider stays).
    QSet<QString> absent_;
    bool layingSoon_ = false;
    ListPage* page_ = nullptr;
};

QWidget* makeWallClimbersScreen(const router::RouteState& state);

}  // namespace vrex
