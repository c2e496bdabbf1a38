// The meetups repository on the embedded backend with the real access rules and file store: what a
// save writes (cuts, contacts, audience, photo), slots, updates that delete fields, re-publication,
// failed commits leaving no photo, bans, two saves racing for one slot, the live queries, the
// administrators' operations and the contact taps.
#include "tests/app/features/invites/InvitesDataFixture.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::ErrorCode;
using firestore::Timestamp;
using firestore::ValueList;
using namespace std::chrono_literals;

TEST_F(InvitesDataTest, aNewMeetupIsWrittenInItsCutsWithTheStampInOneGo)
{
    InviteSaveRequest first = request();
    // Trimming has to come before cutting. Here the 130 letters are trimmed and cut to 120;
    // cutting first would spend two places on the leading spaces and leave 118 letters.
    first.draft.place = QStringLiteral("  ") + QString(130, QLatin1Char('p')) + QStringLiteral(" ");
    // 250 emoji are 500 UTF-16 units; one more letter is cut off.
    first.draft.text = QString(250, QChar(0)).replace(QChar(0), QString::fromUtf8("🧗")) + QStringLiteral("x");
    // Ten characters over the limit for names, so 160 remain.
    first.ownerName = QString(170, QLatin1Char('n'));
    save(first);

    const std::optional<ValueMap> data = stored(Invite::idFor(me, 0).prepend("invites/"));
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->value("ownerId"), Value(me));
    EXPECT_EQ(data->value("ownerName"), Value(QString(160, QLatin1Char('n'))));
    EXPECT_EQ(data->value("place"), Value(QString(120, QLatin1Char('p'))));
    EXPECT_EQ(data->value("text").getIf<QString>()->size(), 500);
    EXPECT_EQ(data->value("category"), Value("gym"));
    EXPECT_EQ(data->value("date"), Value(Invite::dayKey(today().addDays(1))));
    EXPECT_EQ(data->value("time"), Value("18:00"));
    EXPECT_EQ(data->value("visibility"), Value("public"));
    EXPECT_EQ(data->value("audience"), Value(ValueList{}));
    EXPECT_EQ(data->value("contacts"), Value(ValueMap{{"instagram", "@jana"}}));
    // The same contact is stored twice: in the map of all kinds, and as a single kind and value
    // pair.
    EXPECT_EQ(data->value("contact"), Value(ValueMap{{"kind", "instagram"}, {"value", "@jana"}}));
    EXPECT_EQ(data->value("wallId"), Value("w1"));
    EXPECT_EQ(data->value("v"), Value(1));
    // The stored times equal the manual clock exactly, since nothing advances it during the save.
    EXPECT_EQ(data->value("createdAt"), Value(now()));
    EXPECT_EQ(data->value("updatedAt"), Value(now()));
    const Invite invite = storedInvite(Invite::idFor(me, 0));
    // The start is derived from the day and the 1080 minutes of the draft, while the end is the
    // end of that day whatever the time.
    EXPECT_EQ(invite.startsAt, Invite::startOf(today().addDays(1), 18 * 60));
    EXPECT_EQ(invite.expiresAt, Invite::endOf(today().addDays(1)));
    // The stamp is kept per user under the action's name. The line after it checks the app's own
    // waiting time, which the same save must have started.
    EXPECT_EQ(stored("rateLimits/" + me).value_or(ValueMap{}).value("invite"), Value(now()));
    EXPECT_GT(RateLimits::remaining(RateLimitedAction::invite).count(), 0);
}

TEST_F(InvitesDataTest, contactsAreWrittenByTheDraftsKinds)
{
    struct Case {
        const char* name;
        std::vector<InviteContact> contacts;
        bool infoInMessage;
        // An empty optional means that the field must be absent from the document, not merely
        // empty.
        std::optional<ValueMap> contactsField;
        std::optional<ValueMap> contactField;
    };
    // 310 characters, ten more than the contacts map keeps. The last case expects 300 in the map
    // but all 310 in the single contact.
    const QString longValue(310, QLatin1Char('7'));
    const std::vector<Case> cases{
        {"only whatsapp and other: no single contact", {{"whatsapp", "+421"}, {"other", "at the bar"}}, false,
         ValueMap{{"whatsapp", "+421"}, {"other", "at the bar"}}, std::nullopt},
        {"nothing but the text", {}, true, ValueMap{{"message", "x"}}, std::nullopt},
        {"no way at all", {}, false, std::nullopt, std::nullopt},
        {"the first known kind whole, the map cut", {{"whatsapp", "1"}, {"phone", longValue}, {"website", "vrex.sk"}}, false,
         ValueMap{{"whatsapp", "1"}, {"phone", QString(300, QLatin1Char('7'))}, {"website", "vrex.sk"}},
         ValueMap{{"kind", "phone"}, {"value", longValue}}},
    };
    // The case index doubles as the slot: the meetups of earlier cases are still running, so case
    // 0 lands in slot 0, case 1 in slot 1 and so on. More than five cases would run out of slots.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        InviteSaveRequest next = request();
        next.draft.contacts = c.contacts;
        next.draft.infoInMessage = c.infoInMessage;
        save(next);
        const ValueMap data = stored("invites/" + Invite::idFor(me, static_cast<int>(i))).value_or(ValueMap{});
        // Presence is compared before the value, so a field written by mistake fails the test even
        // when no value is expected for it.
        EXPECT_EQ(data.contains("contacts"), c.contactsField.has_value());
        if (c.contactsField) {
            EXPECT_EQ(data.value("contacts"), Value(*c.contactsField));
        }
        EXPECT_EQ(data.contains("contact"), c.contactField.has_value());
        if (c.contactField) {
            EXPECT_EQ(data.value("contact"), Value(*c.contactField));
        }
    }
}

TEST_F(InvitesDataTest, fiveRunningMeetupsFillTheSlotsAndAnExpiredOneIsTakenOver)
{
    for (int slot : {0, 2, 3}) seedInvite(Invite::idFor(me, slot), me, today().addDays(2));
    // With 0, 2 and 3 taken, the lowest gap is chosen, not the number after the highest slot.
    EXPECT_EQ(awaitTask(repository->freeSlot(me)), 1);
    seedInvite(Invite::idFor(me, 1), me, today().addDays(2));
    // Ends today, so it still holds slot 4 now and gives it up once the clock passes midnight.
    seedInvite(Invite::idFor(me, 4), me, today());
    seedInvite(me + "_legacy", me, today().addDays(2));
    EXPECT_EQ(awaitTask(repository->freeSlot(me)), std::nullopt) << "an id without a slot blocks nothing";

    InviteSaveRequest sixth = request();
    // The photo is there to show the order of work: the slot check must refuse the save before
    // anything is uploaded.
    sixth.photoFile = photoFile("sixth");
    EXPECT_THROW(awaitTask(repository->save(sixth)), InviteLimitReached);
    settle();
    EXPECT_TRUE(objectsUnder("invites/" + me).isEmpty()) << "nothing uploaded";
    EXPECT_FALSE(exists("rateLimits/" + me)) << "nothing written";

    // Slot 4 ends at midnight.
    clock.advance(std::chrono::milliseconds(clock.now().msecsTo(Invite::endOf(today()))) + 1s);
    // Five meetups are still running at this point, counting the one without a slot in its id, yet
    // slot 4 is offered. What matters is which slots are held, not how many meetups run.
    EXPECT_EQ(awaitTask(repository->freeSlot(me)), 4);
    save(request());
    const Invite replaced = storedInvite(Invite::idFor(me, 4));
    EXPECT_TRUE(replaced.isActive(clock.now()));
    EXPECT_EQ(replaced.place, "Boulder Bar");
    // The creation time is what proves the replacement, because the seeded meetup had the same
    // place.
    EXPECT_EQ(replaced.createdAt, clock.now());
}

TEST_F(InvitesDataTest, anUpdateDeletesWhatTheEditDroppedAndKeepsItsCreation)
{
    InviteSaveRequest first = request();
    first.photoFile = photoFile("first");
    save(first);
    const QString id = Invite::idFor(me, 0);
    const Invite created = storedInvite(id);
    ASSERT_TRUE(created.hasPhoto());
    EXPECT_EQ(objectsUnder("invites/" + me), QStringList{*created.photoPath});

    // Moves the clock so that a creation time rewritten by the edit would differ from the original
    // and be noticed.
    clock.advance(1min);
    InviteSaveRequest edit = request(created);
    // Blank text is trimmed to nothing and then treated like a missing value: the field is
    // deleted, not stored as an empty string.
    edit.draft.text = QStringLiteral("   ");
    edit.draft.time.reset();
    edit.draft.contacts.clear();
    edit.draft.wallId.reset();
    edit.ownerPhotoUrl.reset();
    edit.removePhoto = true;
    save(edit);
    const ValueMap data = stored("invites/" + id).value_or(ValueMap{});
    // The fields must be gone from the document. Leaving them out of an update would keep their
    // old values, so the save has to delete them explicitly.
    for (const char* dropped : {"text", "time", "contacts", "contact", "photoUrl", "photoPath", "wallId", "ownerPhotoUrl"})
        EXPECT_FALSE(data.contains(QString::fromLatin1(dropped))) << dropped;
    const Invite edited = storedInvite(id);
    EXPECT_EQ(edited.createdAt, created.createdAt);
    EXPECT_NE(edited, created) << "a write moves updatedAt";
    EXPECT_FALSE(edited.time.has_value());

    // Kept photo: an edit without a new file and without removal carries the stored one on.
    InviteSaveRequest withPhoto = request(edited);
    withPhoto.photoFile = photoFile("second");
    save(withPhoto);
    const Invite photographed = storedInvite(id);
    // Neither a new file nor removePhoto is set, so the path must come from the existing invite
    // handed in with the request.
    save(request(photographed));
    EXPECT_EQ(storedInvite(id).photoPath, photographed.photoPath);
}

// Two meetups with photos saved within one millisecond of the app's clock: each photo is a file of
// its own, and each meetup names one that exists.
TEST_F(InvitesDataTest, twoMeetupPhotosInOneMillisecondAreTwoFilesThatBothStay)
{
    InviteSaveRequest one = request();
    one.photoFile = photoFile("one");
    save(one);
    // The clock is not advanced between the saves, so a file name built from the time alone would
    // be the same for both.
    InviteSaveRequest two = request();
    two.photoFile = photoFile("two");
    save(two);
    const Invite first = storedInvite(Invite::idFor(me, 0));
    const Invite second = storedInvite(Invite::idFor(me, 1));
    ASSERT_TRUE(first.photoPath && second.photoPath);
    EXPECT_NE(*first.photoPath, *second.photoPath);
    // Sorted because the order of the slots says nothing about the order of the paths.
    QStringList both{*first.photoPath, *second.photoPath};
    both.sort();
    EXPECT_EQ(objectsUnder("invites/" + me), both);
    ASSERT_TRUE(first.photoUrl && second.photoUrl);
    // Ties the stored address to the stored path: a meetup showing the other one's picture would
    // pass the checks above but fail here.
    EXPECT_EQ(backend->storage().refFromURL(*first.photoUrl).fullPath(), *first.photoPath);
    EXPECT_EQ(backend->storage().refFromURL(*second.photoUrl).fullPath(), *second.photoPath);
}

TEST_F(InvitesDataTest, theAudienceIsTheFirstThousandFriendsOfAFriendsOnlyMeetup)
{
    InviteSaveRequest friendsOnly = request();
    friendsOnly.draft.visibility = InviteVisibility::friends;
    // 200 more than the audience holds. The cut keeps the order given, so f0 to f999 stay and
    // f1000 to f1199 are dropped.
    for (int i = 0; i < 1200; ++i) friendsOnly.friendUids.push_back(QStringLiteral("f%1").arg(i));
    save(friendsOnly);
    const QString id = Invite::idFor(me, 0);
    const ValueMap data = stored("invites/" + id).value_or(ValueMap{});
    const ValueList* audience = data.value("audience").toList();
    ASSERT_NE(audience, nullptr);
    ASSERT_EQ(audience->size(), 1000u);
    EXPECT_EQ(audience->front(), Value("f0"));
    EXPECT_EQ(audience->back(), Value("f999"));

    InviteSaveRequest everyone = request(storedInvite(id));
    // The friends are passed again on purpose: once the meetup is public they must be ignored and
    // the stored audience emptied.
    everyone.friendUids = friendsOnly.friendUids;
    save(everyone);
    EXPECT_EQ(stored("invites/" + id).value_or(ValueMap{}).value("audience"), Value(ValueList{}));
}

TEST_F(InvitesDataTest, aNewMeetupReachesTheFollowersWhoAskedForMeetups)
{
    // Bob follows Jana and asked to hear of her meetups; Cyril follows her with the switch off.
    seed("users/" + me, {{"displayName", "Jana"}});
    seed("follows/bob_" + me, {{"followerId", "bob"}, {"followedId", me}});
    seed("follows/cyril_" + me, {{"followerId", "cyril"}, {"followedId", me}});
    // Cyril gets no preferences document at all, so a missing switch has to count as off.
    seed("userPrefs/bob", {{"notify", ValueMap{{"followedInvite", true}}}});
    save(request());
    const QString id = Invite::idFor(me, 0);
    // The notification's id is built from the meetup's id, which lets the test look it up
    // directly.
    const std::optional<ValueMap> note = stored("users/bob/notifications/invite_" + id);
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->value("type"), Value("followed_invite"));
    EXPECT_EQ(note->value("inviteId"), Value(id));
    EXPECT_EQ(note->value("place"), Value("Boulder Bar")) << "the place as stored, trimmed";
    EXPECT_FALSE(stored("users/cyril/notifications/invite_" + id).has_value());

    // An edit is not news again.
    save(request(storedInvite(id)));
    EXPECT_EQ(storedIn("users/bob/notifications").size(), 1u);
}

TEST_F(InvitesDataTest, anExpiredMeetupEditedIsPublishedAgain)
{
    const QString id = Invite::idFor(me, 0);
    // Created three days ago, so a creation time carried over from the old document could not pass
    // for the new one.
    seedInvite(id, me, today().addDays(-1), {{"createdAt", Timestamp::fromDateTime(clock.now().addDays(-3))}});
    const Invite expired = storedInvite(id);
    // An existing invite is passed, but because it has expired the save treats it as a new
    // publication: new creation time, new rate limit stamp.
    save(request(expired));
    const Invite republished = storedInvite(id);
    EXPECT_TRUE(republished.isActive(clock.now()));
    EXPECT_EQ(republished.createdAt, clock.now()) << "a new creation time counts it as new again";
    EXPECT_EQ(stored("rateLimits/" + me).value_or(ValueMap{}).value("invite"), Value(now()));
    // The seeded document named the owner "Bob", so "Jana" shows that the old content was
    // replaced.
    EXPECT_EQ(stored("invites/" + id).value_or(ValueMap{}).value("ownerName"), Value("Jana")) << "a full set";
}

TEST_F(InvitesDataTest, aFailedCommitLeavesNoPhotoBehind)
{
    struct Case {
        const char* name;
        // Sets up the backend for the case and returns the invite to edit, or nothing when the
        // save is to create a new one.
        std::function<std::optional<Invite>()> prepare;
        std::function<void(std::exception_ptr)> check;
    };
    const std::vector<Case> cases{
        {"an update of a meetup deleted meanwhile",
         [this] {
             seedInvite(Invite::idFor(me, 0), me, today().addDays(1));
             const Invite kept = storedInvite(Invite::idFor(me, 0));
             // The copy was read before the removal, so the save works from an invite whose
             // document no longer exists and fails at the write.
             awaitTask(repository->remove(kept.id));
             return std::optional<Invite>(kept);
         },
         [](std::exception_ptr error) {
             try {
                 std::rethrow_exception(error);
             } catch (const firestore::FirestoreException& failure) {
                 EXPECT_EQ(failure.code(), ErrorCode::NotFound);
             } catch (...) {
                 ADD_FAILURE() << "the database's error, unchanged";
             }
         }},
        {"a banned owner",
         [this] {
             // This case has to stay last: the ban remains in the database, where it would refuse
             // the other save too, and the isBanned checks after the loop rely on it.
             seed("inviteBans/" + me, {{"bannedBy", "admin"}, {"createdAt", now()}});
             return std::optional<Invite>();
         },
         [](std::exception_ptr error) { EXPECT_THROW(std::rethrow_exception(error), InvitesBanned); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InviteSaveRequest next = request(c.prepare());
        next.photoFile = photoFile("refused");
        // Started as a task so that the error can be kept and examined by the case, after checking
        // separately that the save ended and that it failed.
        StartedTask<void> saving(repository->save(next));
        ASSERT_TRUE(saving.finish());
        ASSERT_TRUE(saving.failed());
        c.check(saving.error());
        settle();
        EXPECT_TRUE(objectsUnder("invites/" + me).isEmpty());
    }
    EXPECT_TRUE(awaitTask(repository->isBanned(me)));
    EXPECT_FALSE(awaitTask(repository->isBanned(QStringLiteral("bob"))));
    // The slash would split the id into two path segments, so it cannot name a ban document.
    EXPECT_FALSE(awaitTask(repository->isBanned(QStringLiteral("a/b")))) << "a bad id is no ban, never a failure";
}

TEST_F(InvitesDataTest, twoSavesRacingForOneSlotTakeTwoSlots)
{
    StartedTask<void> first(repository->save(request()));
    // A second repository over the same database shares no state of the first object, as on
    // another device.
    InvitesRepositoryImpl otherDevice(db(), backend->storage());
    StartedTask<void> second(otherDevice.save(request()));
    // Neither save is awaited until both have been created, so they can overlap. Both must
    // succeed, the one that loses slot 0 moving on to slot 1.
    ASSERT_TRUE(first.finish());
    ASSERT_TRUE(second.finish());
    EXPECT_FALSE(first.failed());
    EXPECT_FALSE(second.failed());
    EXPECT_TRUE(exists("invites/" + Invite::idFor(me, 0)));
    EXPECT_TRUE(exists("invites/" + Invite::idFor(me, 1)));
}

TEST_F(InvitesDataTest, aRepublicationWhoseSlotWasTakenMeanwhileFails)
{
    const QString id = Invite::idFor(me, 0);
    seedInvite(id, me, today().addDays(-1));
    const Invite expired = storedInvite(id);
    // Another device publishes a new meetup into the free slot.
    seedInvite(id, me, today().addDays(3), {{"place", "Crag"}});
    // The outcome is the same code as for a deleted meetup. Unlike a new meetup, a republication
    // does not move to another slot, and the newer one stays untouched.
    EXPECT_EQ(errorCodeOf(repository->save(request(expired))), ErrorCode::NotFound);
    EXPECT_EQ(storedInvite(id).place, "Crag");
}

TEST_F(InvitesDataTest, theLiveQueriesListWhatTheViewerMaySee)
{
    const QString bob = QStringLiteral("bob");
    seedInvite("bob_0", bob, today().addDays(1));
    seedInvite("bob_1", bob, today().addDays(2), {{"visibility", "friends"}, {"audience", ValueList{me}}});
    // Friends-only and addressed to someone else, so it must be missing from all the lists below.
    seedInvite("bob_2", bob, today().addDays(2), {{"visibility", "friends"}, {"audience", ValueList{"carol"}}});
    // Already over, so the upcoming query leaves it out, but the list of one owner's visible
    // meetups still includes it.
    seedInvite("bob_3", bob, today().addDays(-2));
    seedInvite("carol_0", "carol", today().addDays(3));
    seedInvite(Invite::idFor(me, 0), me, today().addDays(-5), {{"visibility", "friends"}});

    EXPECT_EQ(latestIds(repository->watchPublicUpcoming()), (QStringList{"bob_0", "carol_0"}));
    EXPECT_EQ(latestIds(repository->watchFriendsUpcoming(me)), QStringList{"bob_1"});
    EXPECT_EQ(latestIds(repository->watchOwn(me)), QStringList{Invite::idFor(me, 0)}) << "expired ones too";
    // Sorted before comparing, so the test makes no promise about the order of this list.
    QStringList visible = latestIds(repository->watchVisibleOf(bob, me));
    visible.sort();
    EXPECT_EQ(visible, (QStringList{"bob_0", "bob_1", "bob_3"}));
    // Owner and viewer are the same, so the friends-only meetup appears although its audience is
    // empty.
    EXPECT_EQ(latestIds(repository->watchVisibleOf(me, me)), QStringList{Invite::idFor(me, 0)});

    // Declared before the subscriptions, so it outlives them and their callbacks can write to it
    // safely.
    std::vector<std::optional<Invite>> seen;
    StreamSubscription one = repository->watch("bob_1").listen([&](const std::optional<Invite>& invite) { seen.push_back(invite); });
    StreamSubscription hidden = repository->watch("bob_2").listen([&](const std::optional<Invite>& invite) { seen.push_back(invite); });
    StreamSubscription bad = repository->watch("../users/bob").listen([&](const std::optional<Invite>& invite) { seen.push_back(invite); });
    settle();
    // Three deliveries for three streams: the hidden meetup and the bad id each answer with an
    // empty value instead of staying silent or failing.
    ASSERT_EQ(seen.size(), 3u);
    int found = 0;
    for (const auto& invite : seen) found += invite && invite->id == "bob_1" ? 1 : 0;
    EXPECT_EQ(found, 1) << "a meetup for others and a bad id give nothing";
}

TEST_F(InvitesDataTest, administratorsBanAndCancelWithAnAuditEntry)
{
    const QString bob = QStringLiteral("bob");
    seedInvite("bob_0", bob, today().addDays(1));
    seedInvite("bob_1", bob, today().addDays(2));
    // Tried before the role is seeded. The meetup checked next must survive, so a refused ban
    // leaves nothing half done.
    EXPECT_EQ(errorCodeOf(repository->setBan(me, "Bob", bob)), ErrorCode::PermissionDenied) << "not an administrator";
    EXPECT_TRUE(exists("invites/bob_0"));

    seed("roles/" + me, {{"role", "admin"}});
    // The cancel comes before the ban because the ban deletes meetups of Bob's too, as the check
    // on bob_0 shows.
    awaitTask(repository->adminCancel(me, storedInvite("bob_1")));
    EXPECT_FALSE(exists("invites/bob_1"));
    awaitTask(repository->setBan(me, QString(170, QLatin1Char('B')), bob));
    EXPECT_FALSE(exists("invites/bob_0"));
    const ValueMap ban = stored("inviteBans/bob").value_or(ValueMap{});
    EXPECT_EQ(ban.value("bannedBy"), Value(me));
    EXPECT_EQ(ban.value("displayName"), Value(QString(160, QLatin1Char('B'))));
    std::vector<ValueMap> audit = storedIn("adminAudit");
    // One entry for the cancel and one for the ban; the refused attempt at the start must not have
    // left a third.
    ASSERT_EQ(audit.size(), 2u);
    QStringList details;
    for (const ValueMap& entry : audit) {
        EXPECT_EQ(entry.value("targetUid"), Value(bob));
        EXPECT_EQ(entry.value("actorUid"), Value(me));
        // A missing or non-text action becomes an empty string, so the comparison below fails
        // cleanly instead of reading through a null pointer.
        details.push_back(entry.value("action").getIf<QString>() ? *entry.value("action").getIf<QString>() : QString());
        if (entry.value("action") == Value("invite.cancel")) {
            EXPECT_EQ(entry.value("details"), Value("Boulder Bar · " + Invite::dayKey(today().addDays(2))));
        }
    }
    // The entries come back in no promised order, so the actions are sorted before they are
    // compared.
    details.sort();
    EXPECT_EQ(details, (QStringList{"invite.ban", "invite.cancel"}));
}

TEST_F(InvitesDataTest, contactTapsAreRecordedForOthersOnceEveryTwoSeconds)
{
    seedInvite("bob_0", "bob", today().addDays(1));
    seedInvite(Invite::idFor(me, 0), me, today().addDays(1));
    const Invite bobs = storedInvite("bob_0");
    repository->logContactClick("Jana", me, storedInvite(Invite::idFor(me, 0)), "instagram");
    settle();
    EXPECT_TRUE(storedIn("contactClicks").empty()) << "the owner's own tap";

    repository->logContactClick("Jana", me, bobs, "phone");
    settle();
    // The clock has not moved since the first tap, so this one falls within the two seconds and is
    // dropped without an error.
    repository->logContactClick("Jana", me, bobs, "phone");
    settle();
    ASSERT_EQ(storedIn("contactClicks").size(), 1u) << "the second within 2 s";
    const ValueMap click = storedIn("contactClicks").front();
    EXPECT_EQ(click.value("clickerId"), Value(me));
    EXPECT_EQ(click.value("ownerId"), Value("bob"));
    EXPECT_EQ(click.value("kind"), Value("phone"));
    // The day of the meetup, which is tomorrow, not the day of the tap.
    EXPECT_EQ(click.value("date"), Value(Invite::dayKey(today().addDays(1))));
    EXPECT_EQ(stored("rateLimits/" + me).value_or(ValueMap{}).value("contactClick"), Value(now()));

    // Exactly two seconds is enough: the limit ends at the boundary, not after it.
    clock.advance(2s);
    repository->logContactClick("Jana", me, bobs, "bad kind");  // refused by the rules: swallowed
    settle();
    EXPECT_EQ(storedIn("contactClicks").size(), 1u);
    // Sent at the same instant as the refused tap and still recorded, so a refused tap does not
    // use up the two seconds.
    repository->logContactClick("Jana", me, bobs, "website");
    settle();
    EXPECT_EQ(storedIn("contactClicks").size(), 2u);
}

}  // namespace
}  // namespace vrex::testing
