#pragma once

// A meetup as every list shows it: the date tile, the category with day and time, the place, the
// text, the owner or "Mine" and "Friends only", and the photo when there is one. A tap (click,
// Enter, Space) opens "/meetups/<id>".
#include "core/invites/Invite.h"
#include "core/widgets/VrexCard.h"

#include <QString>
#include <QWidget>

namespace vrex {

class AvatarView;
class StyledText;

namespace meetupCardMetrics {
inline constexpr int padding = 12;
inline constexpr double radius = 20;
inline constexpr int tileSize = 58;
inline constexpr int columnGap = 12;
inline constexpr int lineGap = 4;
inline constexpr int headerIconSize = 14;
inline constexpr double headerTextSize = 12;
inline constexpr double placeSize = 16;
inline constexpr double textSize = 13;
inline constexpr int chipGap = 6;
inline constexpr int photoSize = 64;
inline constexpr double photoRadius = 12;
inline constexpr int photoIconSize = 26;
inline constexpr int photoDecodeWidth = 200;
inline constexpr int ownerAvatarSize = 20;
inline constexpr int ownerPhotoDecodeWidth = 60;
inline constexpr int ownerNameMaxWidth = 150;
inline constexpr double ownerNameSize = 12;
inline constexpr int ownerGap = 6;
}  // namespace meetupCardMetrics

// The owner of a meetup: a 20 px circle (photo, else the initial of the trimmed name, "?" when it
// is blank) and the name on one line, at most 150 wide.
class MeetupOwnerChip : public QWidget {
    Q_OBJECT
public:
    MeetupOwnerChip(const QString& name, const std::optional<QString>& photoUrl, QWidget* parent = nullptr);

    // The letter the circle shows without a photo.
    static QString initialOf(const QString& name);
    QString initial() const { return initial_; }
    QString name() const;

private:
    QString initial_;
    StyledText* name_;
};

class MeetupCard : public VrexCard {
    Q_OBJECT
public:
    MeetupCard(Invite invite, bool showOwner, QWidget* parent = nullptr);

    const Invite& invite() const { return invite_; }
    // What the card shows, for the views that read it back.
    QString headerText() const;
    QString placeText() const;
    QString bodyText() const;
    MeetupOwnerChip* ownerChip() const { return ownerChip_; }
    QWidget* mineBadge() const { return mine_; }
    QWidget* friendsBadge() const { return friends_; }
    QWidget* photo() const { return photo_; }

private:
    MeetupCard(Invite invite, bool showOwner, QWidget* content, QWidget* parent);
    void build(bool showOwner);
    void open();

    Invite invite_;
    QWidget* content_;
    StyledText* category_ = nullptr;
    StyledText* when_ = nullptr;
    StyledText* place_ = nullptr;
    StyledText* text_ = nullptr;
    MeetupOwnerChip* ownerChip_ = nullptr;
    QWidget* mine_ = nullptr;
    QWidget* friends_ = nullptr;
    QWidget* photo_ = nullptr;
};

}  // namespace vrex
