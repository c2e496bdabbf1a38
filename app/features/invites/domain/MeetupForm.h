#pragma once

// The meetup editor's form without its widgets: what the user chose, the contacts the profile
// offers, the automatic first contact, the three checks, the cooldown rule and the request the
// save hands to the repository.
#include "core/account/AppUser.h"
#include "core/invites/Invite.h"
#include "core/invites/InvitesRepository.h"
#include "core/profile/ProfileContact.h"

#include <QDate>
#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <vector>

namespace vrex {

namespace meetupFormLimits {
inline constexpr int placeMinLength = 2;
inline constexpr int placeMaxLength = 120;
inline constexpr int textMaxLength = 500;
inline constexpr int daysAhead = 365;
inline constexpr int defaultTime = 17 * 60;
}  // namespace meetupFormLimits

// Why a field was refused.
enum class MeetupFieldError { placeTooShort, profanity, past };

struct MeetupValidation {
    std::optional<MeetupFieldError> place;
    std::optional<MeetupFieldError> text;
    std::optional<MeetupFieldError> date;
    bool isValid() const { return !place && !text && !date; }
};

// The contacts the editor offers for a profile document: its contacts without climbing sites, and
// a WhatsApp one with the phone's number right after the first phone. Nothing without a document.
std::vector<ProfileContact> inviteContactsOf(const std::optional<AppUser>& profile);

// The local date of the instant.
QDate meetupToday(const QDateTime& now);

class MeetupForm {
public:
    InviteCategory category = InviteCategory::climbing;
    QString place;
    QString text;
    std::optional<QString> wallId;
    QDate day;
    std::optional<int> time;
    InviteVisibility visibility = InviteVisibility::everyone;
    QStringList contactKinds;  // insertion-ordered, no repeats
    bool infoInMessage = false;
    bool contactsTouched = false;
    bool dirty = false;
    std::optional<QString> photo;  // a newly picked local file
    bool removePhoto = false;
    std::optional<Invite> existing;
    bool loaded = false;

    // A new meetup: today, loaded.
    void startNew(const QDate& today);
    // The stored meetup's values, once (nothing when already loaded); a day before today becomes
    // today; the contacts count as touched; not dirty.
    void initFrom(const Invite& invite, const QDate& today);

    // The user's changes: each makes the form dirty.
    void setCategory(InviteCategory value);
    void typePlace(const QString& value);  // unlinks a picked wall
    void pickPlace(const QString& placeText, const QString& pickedWallId);
    void setDay(const QDate& value);
    void setTime(int minutes);
    void clearTime();
    void setVisibility(InviteVisibility value);
    void typeText(const QString& value);
    void pickPhoto(const QString& file);
    void dropPhoto();
    void toggleContact(const QString& kind);
    void setInfoInMessageChosen(bool value);
    void chooseNoContact();

    bool isContactChosen(const QString& kind) const { return contactKinds.contains(kind); }
    bool isNoContactChosen() const { return contactKinds.isEmpty() && !infoInMessage; }
    // The first offered contact is chosen while the user has not touched the choice and nothing is
    // chosen; answers whether it chose one. Not a change of the user's: not dirty.
    bool chooseFirstContact(const std::vector<ProfileContact>& offered);
    // The chosen contacts in the offered order, values trimmed.
    std::vector<InviteContact> chosenContacts(const std::vector<ProfileContact>& offered) const;

    // A stored photo stays on the meetup (no new one picked).
    bool keepsStoredPhoto() const;
    // What the photo preview shows: the picked file, else the stored photo's address; none: the
    // add button.
    std::optional<QString> shownPhotoFile() const { return photo; }
    std::optional<QString> shownPhotoUrl() const;

    // The place (trimmed, at least two characters, no offensive words), the text (no offensive
    // words) and the time (not in the past at `now`; an all-day meetup until the next midnight).
    MeetupValidation validate(const QDateTime& now) const;
    // A new meetup, and the re-publication of an expired one, wait for the invite cooldown; an
    // active meetup's changes do not.
    bool passesCooldown(const QDateTime& now, std::chrono::milliseconds remaining) const;

    // What the repository's save gets.
    InviteSaveRequest saveRequest(const std::vector<ProfileContact>& offered, const QSet<QString>& friendIds,
                                  const AppUser& signedIn, const std::optional<AppUser>& profile) const;
    InviteDraft draft(const std::vector<ProfileContact>& offered) const;
};

}  // namespace vrex
