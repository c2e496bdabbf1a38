/*
 * Holds a meetup being edited and turns it into a save request. startNew() or initFrom() fills the
 * form once, the setters then change fields and mark it dirty, and validate() and passesCooldown()
 * answer from those fields without changing them. The form stores contact kinds, not values: the
 * values come from the offered list passed to chosenContacts(), which draft() and saveRequest() go
 * through. The stored invite in existing decides about the cooldown and the kept photo.
 */
#include "features/invites/domain/MeetupForm.h"

#include "core/moderation/ProfanityFilter.h"

#include <algorithm>

namespace vrex {

std::vector<ProfileContact> inviteContactsOf(const std::optional<AppUser>& profile)
{
    if (!profile) return {};
    std::vector<ProfileContact> offered = ProfileContact::of(*profile, false);
    // Stops at the first phone: phones A and B become phone A, WhatsApp A, phone B.
    const auto phone = std::find_if(offered.begin(), offered.end(),
                                    [](const ProfileContact& c) { return c.kind == ContactKind::phone; });
    if (phone != offered.end()) {
        // Built before the insert, which may move the elements and invalidate the phone iterator.
        ProfileContact whatsapp{.kind = ContactKind::whatsapp, .value = phone->value, .index = 0};
        offered.insert(phone + 1, std::move(whatsapp));
    }
    return offered;
}

QDate meetupToday(const QDateTime& now)
{
    return now.toLocalTime().date();
}

void MeetupForm::startNew(const QDate& today)
{
    // A second call must not overwrite what the user has changed since the first.
    if (loaded) return;
    loaded = true;
    day = today;
}

void MeetupForm::initFrom(const Invite& invite, const QDate& today)
{
    if (loaded) return;
    loaded = true;
    existing = invite;
    category = invite.category;
    place = invite.place;
    wallId = invite.wallId;
    text = invite.text;
    time = invite.time;
    visibility = invite.visibility;
    infoInMessage = invite.infoInMessage;
    const QDate stored = invite.day.toLocalTime().date();
    // Only the day moves, the time stays. A meetup of last week at 09:00 opened today at 15:00
    // gets today 09:00, which validate() then reports as past.
    day = stored < today ? today : stored;
    contactKinds.clear();
    for (const InviteContact& contact : invite.contacts) {
        // Several contacts of one kind collapse into one entry, because a kind is chosen as a
        // whole.
        if (!contactKinds.contains(contact.kind)) contactKinds.push_back(contact.kind);
    }
    contactsTouched = true;
}

void MeetupForm::setCategory(InviteCategory value)
{
    category = value;
    dirty = true;
}

void MeetupForm::typePlace(const QString& value)
{
    place = value;
    // The wall belonged to the picked text; kept, it would link the typed place to the wrong wall.
    wallId.reset();
    dirty = true;
}

void MeetupForm::pickPlace(const QString& placeText, const QString& pickedWallId)
{
    place = placeText;
    wallId = pickedWallId;
    dirty = true;
}

void MeetupForm::setDay(const QDate& value)
{
    day = value;
    dirty = true;
}

void MeetupForm::setTime(int minutes)
{
    time = minutes;
    dirty = true;
}

void MeetupForm::clearTime()
{
    time.reset();
    dirty = true;
}

void MeetupForm::setVisibility(InviteVisibility value)
{
    visibility = value;
    dirty = true;
}

void MeetupForm::typeText(const QString& value)
{
    text = value;
    dirty = true;
}

void MeetupForm::pickPhoto(const QString& file)
{
    // pickPhoto() and dropPhoto() each reset the other's field, so through them a request never
    // carries both a new file and a removal.
    photo = file;
    removePhoto = false;
    dirty = true;
}

void MeetupForm::dropPhoto()
{
    photo.reset();
    // Set even if only a new pick is dropped, so a stored photo does not come back in its place.
    removePhoto = true;
    dirty = true;
}

void MeetupForm::toggleContact(const QString& kind)
{
    if (contactKinds.contains(kind)) contactKinds.removeAll(kind);
    else contactKinds.push_back(kind);
    contactsTouched = true;
    dirty = true;
}

void MeetupForm::setInfoInMessageChosen(bool value)
{
    infoInMessage = value;
    contactsTouched = true;
    dirty = true;
}

void MeetupForm::chooseNoContact()
{
    contactKinds.clear();
    infoInMessage = false;
    // Having no contact looks just like an untouched form; this flag alone keeps
    // chooseFirstContact() from undoing the choice.
    contactsTouched = true;
    dirty = true;
}

bool MeetupForm::chooseFirstContact(const std::vector<ProfileContact>& offered)
{
    // Choosing message information counts as a choice too, so no contact is added beside it.
    if (contactsTouched || !contactKinds.isEmpty() || infoInMessage || offered.empty()) return false;
    contactKinds.push_back(contactKindName(offered.front().kind));
    return true;
}

std::vector<InviteContact> MeetupForm::chosenContacts(const std::vector<ProfileContact>& offered) const
{
    std::vector<InviteContact> chosen;
    for (const ProfileContact& contact : offered) {
        const QString kind = contactKindName(contact.kind);
        const QString value = contact.value.trimmed();
        // Kinds are matched against what is offered now: a chosen kind the profile no longer has,
        // or whose value is blank, drops out, while two phones both go in when phone is chosen.
        if (contactKinds.contains(kind) && !value.isEmpty()) chosen.push_back({kind, value});
    }
    return chosen;
}

bool MeetupForm::keepsStoredPhoto() const
{
    return existing && existing->hasPhoto() && !removePhoto;
}

std::optional<QString> MeetupForm::shownPhotoUrl() const
{
    // A picked file wins over the stored photo, so the preview never has both to show.
    if (photo || !keepsStoredPhoto()) return std::nullopt;
    return existing->photoUrl;
}

MeetupValidation MeetupForm::validate(const QDateTime& now) const
{
    MeetupValidation result;
    const QString trimmed = place.trimmed();
    // One error per field, the length first: " a " trims to one character and is too short,
    // without asking the filter.
    if (trimmed.size() < meetupFormLimits::placeMinLength) result.place = MeetupFieldError::placeTooShort;
    else if (ProfanityFilter::hasProfanity(trimmed)) result.place = MeetupFieldError::profanity;
    if (ProfanityFilter::hasProfanity(text)) result.text = MeetupFieldError::profanity;
    // A start equal to now still passes, but an all-day meetup whose end equals now is past.
    const bool past = time ? Invite::startOf(day, time) < now : !(Invite::endOf(day) > now);
    if (past) result.date = MeetupFieldError::past;
    return result;
}

bool MeetupForm::passesCooldown(const QDateTime& now, std::chrono::milliseconds remaining) const
{
    // Activity is judged by the stored invite, not by the day and time now in the form, so moving
    // an expired meetup to tomorrow still waits.
    if (existing && existing->isActive(now)) return true;
    return remaining <= std::chrono::milliseconds::zero();
}

InviteDraft MeetupForm::draft(const std::vector<ProfileContact>& offered) const
{
    InviteDraft draft;
    draft.category = category;
    draft.place = place;
    draft.text = text;
    draft.day = day;
    draft.time = time;
    draft.visibility = visibility;
    draft.contacts = chosenContacts(offered);
    draft.infoInMessage = infoInMessage;
    draft.wallId = wallId;
    return draft;
}

InviteSaveRequest MeetupForm::saveRequest(const std::vector<ProfileContact>& offered, const QSet<QString>& friendIds,
                                          const AppUser& signedIn, const std::optional<AppUser>& profile) const
{
    InviteSaveRequest request;
    request.draft = draft(offered);
    request.existing = existing;
    // The set has no order of its own: sorted, the audience is the same for the same friends.
    request.friendUids = QStringList(friendIds.begin(), friendIds.end());
    request.friendUids.sort();
    request.photoFile = photo;
    request.ownerUid = signedIn.uid;
    // A blank profile name counts as none, and the signed-in account's name is used instead.
    const QString profileName = profile ? profile->displayName.trimmed() : QString();
    request.ownerName = profileName.isEmpty() ? signedIn.displayName : profileName;
    request.ownerPhotoUrl = profile && profile->photoUrl ? profile->photoUrl : signedIn.photoUrl;
    request.removePhoto = removePhoto;
    return request;
}

}  // namespace vrex
