#pragma once

// The map of every wall with a position (/walls/map, query "wall": a wall to focus). One pin per
// wall, the selected one red and larger with its peek card at the bottom; a card at the top while
// no wall is on the map.
#include "core/walls/WallEntity.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

namespace vrex::router {
struct RouteState;
}

namespace vrex {

class MapController;
class StyledText;
class VrexCard;
class VrexMap;
class WallPeekCard;

namespace wallsMapMetrics {
inline constexpr double focusZoom = 13;
inline constexpr int selectedPinSize = 52;
inline constexpr int pinSize = 44;
// The no-walls card: 16 from the left, top and right; the peek card 12 from the left, right and bottom.
inline constexpr int emptyCardInset = 16;
inline constexpr int emptyCardPadding = 16;
inline constexpr double emptyCardRadius = 16;
inline constexpr double emptyTextSize = 14;
inline constexpr int peekInset = 12;
inline constexpr int peekMaxWidth = 560;
}  // namespace wallsMapMetrics

class WallsMapScreen : public QWidget {
    Q_OBJECT
public:
    explicit WallsMapScreen(std::optional<QString> focusWallId, QWidget* parent = nullptr);
    ~WallsMapScreen() override;

    VrexMap* map() const { return map_; }
    MapController* controller() const { return controller_; }
    const std::optional<QString>& selectedWallId() const { return selected_; }
    // The walls on the map (those with both lat and lng), in the list's order.
    const std::vector<WallEntity>& walls() const { return walls_; }
    // The no-walls card, when shown; the peek card, when shown.
    VrexCard* noWallsCard() const;
    WallPeekCard* peekCard() const;

    void select(std::optional<QString> wallId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showWalls(std::vector<WallEntity> walls);
    void refreshPins();
    void refreshPeek();
    void placeOverlays();

    std::optional<QString> focusWallId_;
    std::optional<QString> selected_;
    std::vector<WallEntity> walls_;
    bool focusPlaced_ = false;
    bool userMoved_ = false;
    MapController* controller_ = nullptr;
    QWidget* body_ = nullptr;
    VrexMap* map_ = nullptr;
    VrexCard* noWalls_ = nullptr;
    StyledText* noWallsText_ = nullptr;
    QPointer<WallPeekCard> peek_;
};

QWidget* makeWallsMapScreen(const router::RouteState& state);

}  // namespace vrex
