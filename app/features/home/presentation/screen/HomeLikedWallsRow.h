#pragma once

#include "features/home/domain/screen/HomePinnedWalls.h"
#include "core/widgets/VrexCard.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QHBoxLayout;

namespace vrex {

class FindBoulderCard;
class SidewaysStrip;
class StyledText;

namespace homeLikedWallsMetrics {
inline constexpr int tileWidth = 200;
inline constexpr int tileHeight = 132;
inline constexpr double tileRadius = 18;
inline constexpr int gap = 12;
inline constexpr int namePadding = 10;
inline constexpr int decodeWidth = 640;
inline constexpr double shade = 0.6;  // black at the tile's foot under the name
inline constexpr int shadowRoom = 4;  // below the tiles, so their shadow shows
}  // namespace homeLikedWallsMetrics

// One pinned wall: its picture (the wall's photos, its generated cover, or the stored picture of
// a wall the list does not have) with the name over its lower edge; a tap, Enter or Space opens
// the wall.
class HomeWallTile : public VrexCard {
    Q_OBJECT
public:
    explicit HomeWallTile(const HomePinnedWall& pinned, QWidget* parent = nullptr);

    const QString& wallId() const { return wallId_; }
    StyledText* name() const { return name_; }
    // The picture's widget (a WallAutoCover, a StickyPhoto or a VrexNetworkImage).
    QWidget* picture() const { return picture_; }

private:
    QString wallId_;
    StyledText* name_;
    QWidget* picture_;
};

// The signed-in user's pinned walls in a sideways strip, in the favourites' order; the
// find-a-wall card while there are none; an empty box of the strip's height while the pins have not
// loaded (or failed before any answer); nothing signed out.
class HomeLikedWallsRow : public QWidget {
    Q_OBJECT
public:
    explicit HomeLikedWallsRow(QWidget* parent = nullptr);

    void setSidePadding(double side);
    const std::vector<HomeWallTile*>& tiles() const { return tiles_; }
    FindBoulderCard* findCard() const { return find_; }
    // Keeps its height while the pins have not loaded.
    bool isWaiting() const { return waiting_; }
    // Whether its data (or its empty state) is shown: its first answer came, or its read failed.
    bool isFilled() const { return filled_; }

Q_SIGNALS:
    // Once, when it is first filled.
    void filled();

private:
    void markFilled();
    void present(bool signedIn, std::optional<std::vector<HomePinnedWall>> pinned);
    void clear();

    std::optional<std::vector<HomePinnedWall>> shown_;
    bool signedInShown_ = false;
    bool waiting_ = false;
    bool filled_ = false;
    bool presented_ = false;
    int side_ = 0;
    std::vector<HomeWallTile*> tiles_;
    FindBoulderCard* find_ = nullptr;
    SidewaysStrip* strip_ = nullptr;
    QWidget* content_ = nullptr;
    QHBoxLayout* outer_;
};

}  // namespace vrex
