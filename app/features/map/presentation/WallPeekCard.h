#pragma once

// The card of the wall whose pin was tapped on the walls map: its cover, name, place and "Open
// wall", with a chevron; tapping it opens the wall.
#include "core/walls/WallEntity.h"
#include "core/widgets/VrexCard.h"
#include "platform/async/ChangeNotifier.h"

#include <memory>

namespace vrex {

class ImageSource;
class StyledText;

namespace wallPeekMetrics {
inline constexpr int padding = 12;
inline constexpr double radius = 16;
inline constexpr int thumbSize = 64;
inline constexpr double thumbRadius = 12;
inline constexpr double thumbTint = 0.10;
inline constexpr int thumbIconSize = 28;
inline constexpr int thumbGap = 12;
inline constexpr double nameSize = 15;
inline constexpr int nameWeight = 800;
inline constexpr double locationSize = 12;
inline constexpr double openSize = 12;
inline constexpr int openWeight = 700;
inline constexpr int lineGap = 2;
inline constexpr int chevronSize = 20;
inline constexpr int chevronGap = 8;
}  // namespace wallPeekMetrics

// The 64 × 64 rounded picture: the wall's cover, the terrain icon on the accent at 10 % without a
// cover, nothing when the cover fails to load.
class WallPeekThumb : public QWidget {
public:
    enum class Shown { loading, cover, terrain, nothing };

    explicit WallPeekThumb(std::optional<QString> coverUrl, QWidget* parent = nullptr);
    Shown shown() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<ImageSource> cover_;
    ListenerHandle listening_;
};

class WallPeekCard : public VrexCard {
    Q_OBJECT
public:
    explicit WallPeekCard(WallEntity wall, QWidget* parent = nullptr);

    const WallEntity& wall() const { return wall_; }
    WallPeekThumb* thumb() const { return thumb_; }
    QString shownName() const;
    bool showsLocation() const;

private:
    void openWall();

    WallEntity wall_;
    WallPeekThumb* thumb_ = nullptr;
    StyledText* name_ = nullptr;
    StyledText* location_ = nullptr;
    StyledText* open_ = nullptr;
};

}  // namespace vrex
