#pragma once

// A climber's upcoming meetups on their profile: the section title and one card per meetup
// (without the owner chip), live; nothing (zero high) for a blank uid, while loading, after a
// failed read or without meetups.
#include "core/invites/Invite.h"

#include <QString>
#include <QWidget>

#include <vector>

class QVBoxLayout;

namespace vrex {

class MeetupCard;

namespace userMeetupsSectionMetrics {
inline constexpr int cardGap = 10;
}  // namespace userMeetupsSectionMetrics

class UserMeetupsSection : public QWidget {
    Q_OBJECT
public:
    explicit UserMeetupsSection(QString userId, QWidget* parent = nullptr);

    const std::vector<MeetupCard*>& cards() const { return cards_; }
    // Whether the title and cards show (else the section is zero high).
    bool isShowingMeetups() const;

private:
    void showInvites(const std::vector<Invite>& invites);

    QString userId_;
    QWidget* content_ = nullptr;
    QWidget* title_ = nullptr;
    QVBoxLayout* cardsColumn_ = nullptr;
    std::vector<MeetupCard*> cards_;
};

}  // namespace vrex
