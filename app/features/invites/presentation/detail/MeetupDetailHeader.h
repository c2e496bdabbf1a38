#pragma once

// What fills the meetup page's header: without a photo the category gradient with the big faint
// icon past the bottom-right corner and the date tile; with one the photo (the gradient header as
// its placeholder and error view) under a shade that keeps the white buttons readable.
#include "core/invites/Invite.h"

#include <QWidget>

namespace vrex {

class MeetupDateTile;

namespace meetupDetailHeaderMetrics {
inline constexpr int expandedWithPhoto = 280;
inline constexpr int expandedWithoutPhoto = 200;
inline constexpr int collapsed = 56;
inline constexpr int bigIconSize = 220;
inline constexpr double bigIconOpacity = 0.14;
// How far the big icon reaches past the right and the bottom edge.
inline constexpr int bigIconRight = 30;
inline constexpr int bigIconBelow = 40;
inline constexpr int tileSize = 64;
inline constexpr int tileLeft = 20;
inline constexpr int tileBottom = 24;
inline constexpr int photoDecodeWidth = 1200;
// The shade over the photo: black at the top, clear at a share of the height, black at the bottom.
inline constexpr double shadeTop = 0.38;
inline constexpr double shadeClearAt = 0.4;
inline constexpr double shadeBottom = 0.26;
}  // namespace meetupDetailHeaderMetrics

// The gradient header of a meetup without a photo (and the photo's placeholder and error view).
class MeetupGradientHeader : public QWidget {
    Q_OBJECT
public:
    explicit MeetupGradientHeader(const Invite& invite, QWidget* parent = nullptr);

    MeetupDateTile* dateTile() const { return tile_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    InviteCategory category_;
    MeetupDateTile* tile_;
};

// The header's background for the meetup: the gradient header, or the photo with its shade.
QWidget* makeMeetupDetailHeader(const Invite& invite);

// The header's expanded height for the meetup.
int meetupDetailHeaderHeight(const Invite& invite);

}  // namespace vrex
