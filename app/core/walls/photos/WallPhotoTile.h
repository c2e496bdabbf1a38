#pragma once

// One photo in the strip of the wall photos editor: the picture cropped to fill, a dark band over
// the top that keeps the buttons readable, the cover badge on the first tile or a "set as cover"
// star on the others, and a remove button.
#include "core/walls/photos/WallPhotoDraft.h"

#include <QWidget>

#include <functional>

namespace vrex {

class KeyTapDetector;

namespace wallPhotoTileMetrics {
inline constexpr int width = 136;
inline constexpr int height = 156;
inline constexpr double radius = 14;
// The dark band over the top of the picture.
inline constexpr int bandHeight = 44;
inline constexpr double bandOpacity = 0.55;
// The round buttons in the top corners.
inline constexpr int buttonSize = 28;
inline constexpr int buttonInset = 6;
inline constexpr int buttonIconSize = 16;
inline constexpr double buttonOpacity = 0.45;
inline constexpr double buttonHoverOpacity = 0.65;
// The cover badge.
inline constexpr int badgeHeight = 22;
inline constexpr int badgePaddingH = 8;
inline constexpr double badgeTextSize = 11.5;
inline constexpr int badgeWeight = 700;
}  // namespace wallPhotoTileMetrics

class WallPhotoTile : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(int index)> onRemove;
        std::function<void(int index)> onMakeCover;
    };

    WallPhotoTile(WallPhotoDraft draft, int index, Actions actions, QWidget* parent = nullptr);

    const WallPhotoDraft& draft() const { return draft_; }
    int index() const { return index_; }
    // Moves the tile to another place in the list: the badge belongs to 0, the star to the others.
    void setIndex(int index);

    bool showsCoverBadge() const { return index_ == 0; }
    // The star; hidden on the cover.
    KeyTapDetector* coverButton() const { return coverButton_; }
    KeyTapDetector* removeButton() const { return removeButton_; }
    // The picture under the band (a file picture or the network image).
    QWidget* picture() const { return picture_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeChildren();

    WallPhotoDraft draft_;
    int index_ = 0;
    Actions actions_;
    QWidget* picture_ = nullptr;
    QWidget* band_ = nullptr;
    KeyTapDetector* coverButton_ = nullptr;
    KeyTapDetector* removeButton_ = nullptr;
};

}  // namespace vrex
