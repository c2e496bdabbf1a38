// The meetup editor's form without a screen: the three checks, the contacts a profile offers, the
// automatic first contact, the chosen contacts' order, the cooldown rule and the save request.
#include "features/invites/domain/MeetupForm.h"

#include "platform/firestore/Value.h"

#include <gtest/gtest.h>

#include <chrono>

namespace vrex {
namespace {

using namespace std::chrono_literals;

// Drives MeetupForm as a plain value against a fixed day and time, so no result depends on the
// real clock. A form is begun with startNew or loaded with initFrom, changed through its fields or
// setters, and then asked for a validation, a cooldown answer, a draft or a save request.
// inviteContactsOf turns a profile into the offered contacts, and the tests pass that list into
// the form's calls. The form itself remembers contact kinds, so the order and the values of the
// chosen contacts come from the offered list.
const QDate kToday(2026, 3, 10);
// 15:30 is minute 930 of the day, the unit of the form's time. The checks table works out the same
// number as nowMinutes, so the two must change together.
const QDateTime kNow(kToday, QTime(15, 30));

// Gives a form that passes all three checks at kNow: a six-letter place, no text, and tomorrow
// with no time set. A test then spoils just the field it is about, and any error it sees comes
// from that field.
MeetupForm validForm()
{
    MeetupForm form;
    form.startNew(kToday);
    form.place = QStringLiteral("Hangar");
    form.day = kToday.addDays(1);
    return form;
}

TEST(MeetupFormTest, theThreeChecksRunTogether)
{
    // The last three members are the expected errors, and an empty one means that field must
    // report nothing. An empty time stands for all day; otherwise it is minutes after midnight.
    // dayOffset counts from kToday.
    struct Case {
        const char* name;
        QString place;
        QString text;
        int dayOffset;
        std::optional<int> time;
        std::optional<MeetupFieldError> place_;
        std::optional<MeetupFieldError> text_;
        std::optional<MeetupFieldError> date_;
    };
    const int nowMinutes = 15 * 60 + 30;
    // The rows sit on the edges of each rule. Place length counts after trimming: "  a  " leaves
    // one character and fails, "  ab " leaves two and passes. For today, minute 929 is past while
    // 930, the current minute, still passes. The last row shows that an error in one field does
    // not stop the other two from being checked.
    const std::vector<Case> cases{
        {"one character after trimming", QStringLiteral("  a  "), {}, 1, {}, MeetupFieldError::placeTooShort, {}, {}},
        {"two letters with spaces", QStringLiteral("  ab "), {}, 1, {}, {}, {}, {}},
        {"an empty place", QString(), {}, 1, {}, MeetupFieldError::placeTooShort, {}, {}},
        {"an offensive place", QStringLiteral("Idiot gym"), {}, 1, {}, MeetupFieldError::profanity, {}, {}},
        {"an offensive text", QStringLiteral("Hangar"), QStringLiteral("bring your shit"), 1, {}, {}, MeetupFieldError::profanity, {}},
        {"an empty text", QStringLiteral("Hangar"), QString(), 1, {}, {}, {}, {}},
        {"all day today", QStringLiteral("Hangar"), {}, 0, {}, {}, {}, {}},
        {"all day yesterday", QStringLiteral("Hangar"), {}, -1, {}, {}, {}, MeetupFieldError::past},
        {"today a minute ago", QStringLiteral("Hangar"), {}, 0, nowMinutes - 1, {}, {}, MeetupFieldError::past},
        {"today starting now", QStringLiteral("Hangar"), {}, 0, nowMinutes, {}, {}, {}},
        {"all three at once", QStringLiteral("x"), QStringLiteral("idiot"), -1, {}, MeetupFieldError::placeTooShort,
         MeetupFieldError::profanity, MeetupFieldError::past},
    };
    for (const Case& c : cases) {
        MeetupForm form = validForm();
        form.place = c.place;
        form.text = c.text;
        form.day = kToday.addDays(c.dayOffset);
        form.time = c.time;
        const MeetupValidation result = form.validate(kNow);
        EXPECT_EQ(result.place, c.place_) << c.name;
        EXPECT_EQ(result.text, c.text_) << c.name;
        EXPECT_EQ(result.date, c.date_) << c.name;
        // isValid has to agree with the three fields, so it is true just when none of them holds
        // an error.
        EXPECT_EQ(result.isValid(), !c.place_ && !c.text_ && !c.date_) << c.name;
    }
}

TEST(MeetupFormTest, anAllDayMeetupTodayPassesUntilMidnight)
{
    MeetupForm form = validForm();
    form.day = kToday;
    // Without a time the whole day counts: one second before midnight the form still passes, and
    // at 00:00 on 11 March the same form is past.
    EXPECT_TRUE(form.validate(QDateTime(kToday, QTime(23, 59, 59))).isValid());
    EXPECT_EQ(form.validate(QDateTime(kToday.addDays(1), QTime(0, 0))).date, MeetupFieldError::past);
}

// Flattens contacts to kind=value strings in their given order and with their spaces kept, so one
// list comparison covers which kinds are offered, in what order and with what raw text.
QStringList kindsOf(const std::vector<ProfileContact>& contacts)
{
    QStringList kinds;
    for (const ProfileContact& contact : contacts) kinds.push_back(contactKindName(contact.kind) + "=" + contact.value);
    return kinds;
}

TEST(MeetupFormTest, theProfileOffersItsContactsWithWhatsAppAfterThePhone)
{
    AppUser full;
    full.instagram = QStringLiteral("jana.climbs");
    // A value of spaces alone counts as missing, so no telegram entry is expected below.
    full.telegram = QStringLiteral("   ");
    full.website = QStringLiteral("https://jana.example");
    // One number gives two entries, phone and then whatsapp. Both keep the outer spaces here,
    // because trimming happens later, in chosenContacts.
    full.phoneNumber = QStringLiteral(" +421 900 111 222 ");
    full.otherContact = QStringLiteral("Ask at the desk");
    // Climbing profile links are not contacts; this one must not turn up in the offered list.
    full.climbProfiles = {QStringLiteral("https://www.8a.nu/user/jana")};
    EXPECT_EQ(kindsOf(inviteContactsOf(full)),
              (QStringList{"instagram=jana.climbs", "website=https://jana.example", "phone= +421 900 111 222 ",
                           "whatsapp= +421 900 111 222 ", "other=Ask at the desk"}));

    // Without a phone number there is no whatsapp entry either.
    AppUser noPhone;
    noPhone.facebook = QStringLiteral("jana.f");
    EXPECT_EQ(kindsOf(inviteContactsOf(noPhone)), QStringList{"facebook=jana.f"});
    EXPECT_TRUE(inviteContactsOf(AppUser{}).empty());
    EXPECT_TRUE(inviteContactsOf(std::nullopt).empty());
}

TEST(MeetupFormTest, theFirstContactIsChosenUntilTheChoiceIsTouched)
{
    AppUser profile;
    profile.instagram = QStringLiteral("jana");
    profile.phoneNumber = QStringLiteral("+421 900");
    const std::vector<ProfileContact> offered = inviteContactsOf(profile);

    MeetupForm fresh = validForm();
    // An empty offer returns false and does not use up the automatic choice: the next call, with
    // contacts to offer, still succeeds.
    EXPECT_FALSE(fresh.chooseFirstContact({}));
    EXPECT_TRUE(fresh.chooseFirstContact(offered));
    EXPECT_EQ(fresh.contactKinds, QStringList{"instagram"});
    // The automatic choice is not an edit by the user, so the form stays clean. chooseNoContact
    // below is one and sets dirty.
    EXPECT_FALSE(fresh.dirty);
    EXPECT_FALSE(fresh.isNoContactChosen());

    // Choosing nobody is also a choice. It clears instagram, and later automatic choices are
    // refused although contactKinds is empty again, so an empty list alone must not be read as
    // "not chosen yet".
    fresh.chooseNoContact();
    EXPECT_TRUE(fresh.isNoContactChosen());
    EXPECT_FALSE(fresh.chooseFirstContact(offered));
    EXPECT_TRUE(fresh.contactKinds.isEmpty());
    EXPECT_TRUE(fresh.dirty);
    const InviteDraft none = fresh.draft(offered);
    EXPECT_TRUE(none.contacts.empty());
    EXPECT_FALSE(none.infoInMessage);

    // The info chip alone also stops it.
    MeetupForm info = validForm();
    info.setInfoInMessageChosen(true);
    EXPECT_FALSE(info.chooseFirstContact(offered));
    // No kind is selected here either, but the info flag counts as a choice, so this is not the
    // "no contact" state.
    EXPECT_FALSE(info.isNoContactChosen());

    // A stored meetup's choice is the user's.
    Invite stored = Invite::fromFirestore(QStringLiteral("me_0"), {{"ownerId", "me"}, {"date", "2026-03-12"}});
    MeetupForm edit;
    // The stored invite has no contacts at all, yet loading it marks the choice as made. Otherwise
    // merely opening the editor would add instagram to it.
    edit.initFrom(stored, kToday);
    EXPECT_FALSE(edit.chooseFirstContact(offered));
}

TEST(MeetupFormTest, chosenContactsFollowTheOfferedOrderWithTrimmedValues)
{
    AppUser profile;
    profile.instagram = QStringLiteral(" jana ");
    profile.website = QStringLiteral("https://jana.example");
    profile.phoneNumber = QStringLiteral(" +421 900 ");
    const std::vector<ProfileContact> offered = inviteContactsOf(profile);
    MeetupForm form = validForm();
    form.contactsTouched = true;
    // The tapping order is whatsapp, instagram, phone, website, and phone is then taken off. The
    // result follows the offered order instead: instagram, website, whatsapp. Phone and whatsapp
    // share a number but are toggled apart.
    form.toggleContact(QStringLiteral("whatsapp"));
    form.toggleContact(QStringLiteral("instagram"));
    form.toggleContact(QStringLiteral("phone"));
    form.toggleContact(QStringLiteral("website"));
    form.toggleContact(QStringLiteral("phone"));  // and off again
    const std::vector<InviteContact> chosen = form.chosenContacts(offered);
    ASSERT_EQ(chosen.size(), 3u);
    // The offered value is " jana "; the spaces go when the contact is chosen.
    EXPECT_EQ(chosen[0], (InviteContact{"instagram", "jana"}));
    EXPECT_EQ(chosen[1], (InviteContact{"website", "https://jana.example"}));
    EXPECT_EQ(chosen[2], (InviteContact{"whatsapp", "+421 900"}));
}

TEST(MeetupFormTest, theCooldownIsSkippedOnlyForAnActiveMeetup)
{
    // One day after kToday makes this invite active, and one day before makes the next one
    // expired.
    const Invite active = Invite::fromFirestore(QStringLiteral("me_0"), {{"ownerId", "me"}, {"date", "2026-03-11"}});
    const Invite expired = Invite::fromFirestore(QStringLiteral("me_1"), {{"ownerId", "me"}, {"date", "2026-03-09"}});
    struct Case {
        const char* name;
        std::optional<Invite> existing;
        std::chrono::milliseconds remaining;
        bool passes;
    };
    const std::vector<Case> cases{
        {"new, no wait", std::nullopt, 0ms, true},
        {"new, waiting", std::nullopt, 12s, false},
        {"active, waiting", active, 12s, true},
        {"expired, waiting", expired, 12s, false},
        {"expired, no wait", expired, 0ms, true},
    };
    for (const Case& c : cases) {
        MeetupForm form;
        // initFrom moves an expired meetup's form to today, so the cooldown rule cannot go by the
        // form's day. The stored date of 9 March has to decide, or the "expired, waiting" row
        // would pass.
        if (c.existing) form.initFrom(*c.existing, kToday);
        else form.startNew(kToday);
        EXPECT_EQ(form.passesCooldown(kNow, c.remaining), c.passes) << c.name;
    }
}

TEST(MeetupFormTest, anExpiredMeetupOpensOnTodayWithItsValuesAndUnchanged)
{
    const Invite stored = Invite::fromFirestore(
        QStringLiteral("me_2"),
        {{"ownerId", "me"}, {"category", "ferrata"}, {"place", "Súľov"}, {"text", "Early start"}, {"date", "2026-03-01"},
         {"time", "07:30"}, {"visibility", "friends"}, {"wallId", "w9"},
         {"contacts", firestore::ValueMap{{"phone", "+421"}, {"instagram", "jana"}, {"message", "x"}}},
         {"photoUrl", "https://example.invalid/p.jpg"}});
    MeetupForm form;
    form.initFrom(stored, kToday);
    EXPECT_TRUE(form.loaded);
    // The stored day, 1 March, is over, so the form opens on 10 March. That shift is not an edit,
    // and dirty stays false below.
    EXPECT_EQ(form.day, kToday);
    EXPECT_EQ(form.category, InviteCategory::ferrata);
    EXPECT_EQ(form.place, "Súľov");
    // "07:30" is read as minute 450.
    EXPECT_EQ(form.time, 7 * 60 + 30);
    EXPECT_EQ(form.visibility, InviteVisibility::friends);
    EXPECT_EQ(form.wallId, "w9");
    // The kinds come back as instagram, then phone, though the map above names phone first. Its
    // "message" key is no contact kind and sets infoInMessage instead.
    EXPECT_EQ(form.contactKinds, (QStringList{"instagram", "phone"}));
    EXPECT_TRUE(form.infoInMessage);
    EXPECT_TRUE(form.contactsTouched);
    EXPECT_FALSE(form.dirty);
    EXPECT_EQ(form.shownPhotoUrl(), "https://example.invalid/p.jpg");

    // Loaded once: a later value changes nothing.
    form.initFrom(Invite::fromFirestore(QStringLiteral("me_2"), {{"place", "Elsewhere"}}), kToday);
    // This second invite names another place, but the form is already loaded and ignores it, so a
    // repeated load cannot overwrite what is being edited.
    EXPECT_EQ(form.place, "Súľov");

    // Removed, then a new one: the new photo and no removal; removed alone: the removal.
    form.dropPhoto();
    EXPECT_FALSE(form.shownPhotoUrl());
    form.pickPhoto(QStringLiteral("/tmp/new.jpg"));
    EXPECT_FALSE(form.removePhoto);
    EXPECT_EQ(form.shownPhotoFile(), "/tmp/new.jpg");
    // Dropping the newly picked file does not bring the stored photo back; the removal is
    // requested again.
    form.dropPhoto();
    EXPECT_TRUE(form.removePhoto);
    EXPECT_FALSE(form.shownPhotoFile());
}

TEST(MeetupFormTest, theSaveRequestCarriesTheDraftAndTheOwner)
{
    // The owner is put together from two users: the name comes from the profile when it has one,
    // while the photo falls back to this signed-in user because the profile has none.
    AppUser signedIn;
    signedIn.uid = QStringLiteral("me");
    signedIn.displayName = QStringLiteral("Jana Auth");
    signedIn.photoUrl = QStringLiteral("https://example.invalid/auth.jpg");
    AppUser profile;
    profile.displayName = QStringLiteral("  Jana Profile ");
    profile.instagram = QStringLiteral("jana");

    MeetupForm form = validForm();
    form.typePlace(QStringLiteral(" Hangar "));
    // Picking replaces the typed place and links the wall in one step, so the draft carries both
    // the picked name and w1.
    form.pickPlace(QStringLiteral("Hangar · Bratislava"), QStringLiteral("w1"));
    form.setTime(18 * 60);
    form.setVisibility(InviteVisibility::friends);
    const std::vector<ProfileContact> offered = inviteContactsOf(profile);
    form.chooseFirstContact(offered);
    // A QSet has no fixed order, so the request has to sort the friends: zed and ann go in, ann
    // and zed come out.
    const InviteSaveRequest request =
        form.saveRequest(offered, QSet<QString>{QStringLiteral("zed"), QStringLiteral("ann")}, signedIn, profile);
    EXPECT_EQ(request.draft.place, "Hangar · Bratislava");
    EXPECT_EQ(request.draft.wallId, "w1");
    EXPECT_EQ(request.draft.time, 18 * 60);
    EXPECT_EQ(request.draft.day, kToday.addDays(1));
    EXPECT_EQ(request.draft.visibility, InviteVisibility::friends);
    ASSERT_EQ(request.draft.contacts.size(), 1u);
    EXPECT_EQ(request.friendUids, (QStringList{"ann", "zed"}));
    EXPECT_EQ(request.ownerUid, "me");
    EXPECT_EQ(request.ownerName, "Jana Profile");
    EXPECT_EQ(request.ownerPhotoUrl, "https://example.invalid/auth.jpg");
    EXPECT_FALSE(request.existing);
    EXPECT_FALSE(request.photoFile);

    // Typing after a pick unlinks the wall; a blank profile name gives the signed-in one.
    form.typePlace(QStringLiteral("Hangar · Bratislava!"));
    profile.displayName = QStringLiteral("   ");
    const InviteSaveRequest typed = form.saveRequest(offered, {}, signedIn, profile);
    EXPECT_FALSE(typed.draft.wallId);
    EXPECT_EQ(typed.ownerName, "Jana Auth");
    EXPECT_TRUE(typed.friendUids.isEmpty());
}

}  // namespace
}  // namespace vrex
