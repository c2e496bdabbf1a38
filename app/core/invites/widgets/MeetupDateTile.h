#pragma once

// A meetup's day as a tile in its category's gradient: the weekday in capitals, the day of the
// month and the month, in white; `size` wide and 1.12 × size high.
#include "core/invites/Invite.h"

#include <QDateTime>
#include <QWidget>

namespace vrex {

namespace meetupDateTileMetrics {
inline constexpr double heightRatio = 1.12;
inline constexpr double radius = 16;
// The three lines' sizes as shares of the tile's width.
inline constexpr double weekdayShare = 0.19;
inline constexpr double dayShare = 0.38;
inline constexpr double monthShare = 0.19;
}  // namespace meetupDateTileMetrics

class MeetupDateTile : public QWidget {
    Q_OBJECT
public:
    MeetupDateTile(QDateTime day, InviteCategory category, int size, QWidget* parent = nullptr);

    void setMeetup(const QDateTime& day, InviteCategory category);
    // The three lines as shown: weekday, day of the month, month.
    QStringList lines() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QDateTime day_;
    InviteCategory category_;
};

}  // namespace vrex
