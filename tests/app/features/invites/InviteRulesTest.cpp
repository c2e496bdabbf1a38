// The access rules of meetups on the embedded backend, as a signed-in client meets them: what
// another user's slots, friends-only meetups, bans, audit entries, contact taps, feedback and photo
// folders allow and refuse.
#include "tests/app/features/invites/InvitesDataFixture.h"

#include "platform/storage/Metadata.h"
#include "platform/storage/Storage.h"
#include "platform/storage/StorageException.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

using firestore::ErrorCode;
using firestore::FieldValue;
using firestore::FilterOperator;
using firestore::ValueList;

// Adds short forms of the client's reads and writes that answer with an error code, so that a rule
// can be checked by comparing one value. An empty optional means the backend let the call through.
class InviteRulesTest : public InvitesDataTest {
protected:
    // A meetup as the app writes it for `owner`.
    ValueMap appInvite(const QString& owner, ValueMap changes = {})
    {
        const QDate day = today().addDays(1);
        ValueMap data{{"ownerId", owner},
                      {"ownerName", "Jana"},
                      {"category", "gym"},
                      {"place", "Boulder Bar"},
                      {"date", Invite::dayKey(day)},
                      {"startsAt", firestore::Timestamp::fromDateTime(Invite::startOf(day, std::nullopt))},
                      {"expiresAt", firestore::Timestamp::fromDateTime(Invite::endOf(day))},
                      {"visibility", "public"},
                      {"audience", ValueList{}},
                      {"updatedAt", FieldValue::serverTimestamp()},
                      {"createdAt", FieldValue::serverTimestamp()},
                      {"v", 1}};
        // Applied after the defaults, since a change such as another visibility has to replace the
        // value already there.
        for (const auto& [key, value] : changes) data.insert(key, value);
        return data;
    }
    std::optional<ErrorCode> set(const QString& path, const ValueMap& data) { return errorCodeOf(db().doc(path).set(data)); }
    std::optional<ErrorCode> get(const QString& path) { return errorCodeOf(db().doc(path).get()); }
    std::optional<ErrorCode> list(const firestore::Query& query) { return errorCodeOf(query.get()); }

    // True when the upload ends in a storage exception; an exception of another type passes
    // through and fails the test.
    bool uploadRefused(const QString& path)
    {
        storage::SettableMetadata jpeg;
        jpeg.contentType = QStringLiteral("image/jpeg");
        try {
            // The 2048 bytes are no real picture; the upload is a JPEG by its declared content
            // type alone.
            awaitTask(backend->storage().ref(path).putData(QByteArray(2048, 'j'), jpeg).result());
            return false;
        } catch (const storage::StorageException&) {
            return true;
        }
    }
};

// Runs one table of single calls against a shared backend. The cases run in the order listed and
// see what earlier ones wrote: the feedback read at the end is the entry a case before it created.
TEST_F(InviteRulesTest, meetupsAreWrittenOnlyIntoTheWritersOwnSlotsAndReadByTheirAudience)
{
    // Bob's meetups are seeded, as the rules refuse them from this client. They differ in who may
    // read them: carol, the signed-in user, nobody else because of the capital P, and everyone.
    seedInvite("bob_0", "bob", today().addDays(1), {{"visibility", "friends"}, {"audience", ValueList{"carol"}}});
    seedInvite("bob_1", "bob", today().addDays(1), {{"visibility", "friends"}, {"audience", ValueList{me}}});
    seedInvite("bob_2", "bob", today().addDays(1), {{"visibility", "Public"}});
    seedInvite("bob_3", "bob", today().addDays(1));
    // Left empty on purpose: no error code is the answer of a call that went through.
    const std::optional<ErrorCode> allowed;
    const std::optional<ErrorCode> refused = ErrorCode::PermissionDenied;
    const firestore::CollectionReference invites = db().collection("invites");
    // The call is kept as a function, so nothing reaches the backend until the loop below runs the
    // case.
    struct Case {
        const char* name;
        std::function<std::optional<ErrorCode>()> run;
        std::optional<ErrorCode> expected;
    };
    // Slots are numbered from 0, so "_5" would be the sixth. "_01" is refused although it reads as
    // the number 1, so the id has to match as text. "bob_4" is within the range, which leaves the
    // owner as the reason for the refusal. The later cases use "_1", which stays free because each
    // write to it is refused.
    const std::vector<Case> cases{
        {"one's own slot", [&] { return set("invites/" + me + "_0", appInvite(me)); }, allowed},
        {"a sixth slot", [&] { return set("invites/" + me + "_5", appInvite(me)); }, refused},
        {"an id that is no slot", [&] { return set("invites/" + me + "_01", appInvite(me)); }, refused},
        {"another owner's slot", [&] { return set("invites/bob_4", appInvite("bob")); }, refused},
        {"one's slot in another's name", [&] { return set("invites/" + me + "_1", appInvite("bob")); }, refused},
        {"an unknown field", [&] { return set("invites/" + me + "_1", appInvite(me, {{"pinned", true}})); }, refused},
        {"a made-up visibility", [&] { return set("invites/" + me + "_1", appInvite(me, {{"visibility", "all"}})); }, refused},
        {"an audience of 1001", [&] {
             ValueList crowd;
             // Gives f0 to f1000, which makes 1001 entries.
             for (int i = 0; i < 1001; ++i) crowd.push_back(QStringLiteral("f%1").arg(i));
             return set("invites/" + me + "_1", appInvite(me, {{"audience", crowd}}));
         }, refused},
        {"a friends-only meetup for others", [&] { return get("invites/bob_0"); }, refused},
        {"a friends-only meetup for me", [&] { return get("invites/bob_1"); }, allowed},
        {"\"Public\" is not public", [&] { return get("invites/bob_2"); }, refused},
        {"a public meetup", [&] { return get("invites/bob_3"); }, allowed},
        {"every meetup at once", [&] { return list(invites); }, refused},
        {"one owner's meetups, all of them", [&] { return list(invites.where("ownerId", FilterOperator::Equal, "bob")); }, refused},
        {"another's audience", [&] { return list(invites.where("audience", FilterOperator::ArrayContains, "carol")); }, refused},
        {"one owner's public meetups", [&] {
             // The rules judge a query as a whole and don't filter its results. Asking for bob's
             // meetups alone could return friends-only ones and is refused; with the visibility in
             // the query, each possible result is public, and it passes.
             return list(invites.where("ownerId", FilterOperator::Equal, "bob").where("visibility", FilterOperator::Equal, "public"));
         }, allowed},
        {"deleting another's meetup", [&] { return errorCodeOf(db().doc("invites/bob_3").remove()); }, refused},
        {"a ban of oneself", [&] { return get("inviteBans/" + me); }, allowed},
        {"another's ban", [&] { return get("inviteBans/bob"); }, refused},
        {"banning as a climber", [&] {
             // The ban names the signed-in user as its author, so what is missing here is the
             // administrator role.
             return set("inviteBans/bob", {{"bannedBy", me}, {"createdAt", FieldValue::serverTimestamp()}});
         }, refused},
        {"an audit entry as a climber", [&] {
             // Here too the actor is the signed-in user, so a truthful entry is still refused
             // without the role.
             return set("adminAudit/a1", {{"action", "invite.ban"}, {"actorUid", me}, {"targetUid", "bob"},
                                          {"details", "Bob"}, {"createdAt", FieldValue::serverTimestamp()}});
         }, refused},
        {"a contact tap in another's name", [&] {
             // The clicker is given as carol while another user is signed in.
             return set("contactClicks/c1", {{"inviteId", "bob_3"}, {"ownerId", "bob"}, {"clickerId", "carol"},
                                             {"clickerName", "Carol"}, {"kind", "phone"}, {"place", "Boulder Bar"},
                                             {"category", "gym"}, {"date", "2026-01-02"},
                                             {"createdAt", FieldValue::serverTimestamp()}});
         }, refused},
        {"feedback in one's own name", [&] {
             // The same entry can't be read back by its author, as the last case shows.
             return set("feedback/f1", {{"uid", me}, {"userName", "Jana"}, {"text", "More walls"},
                                        {"photoUrls", ValueList{}}, {"photoPaths", ValueList{}}, {"appVersion", "1.12.33"},
                                        {"platform", "macos"}, {"createdAt", FieldValue::serverTimestamp()}});
         }, allowed},
        {"feedback in another's name", [&] {
             return set("feedback/f2", {{"uid", "bob"}, {"text", "More walls"}, {"createdAt", FieldValue::serverTimestamp()}});
         }, refused},
        {"reading feedback", [&] { return get("feedback/f1"); }, refused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An expectation rather than an assertion, so the cases after a failed one still run.
        EXPECT_EQ(c.run(), c.expected);
    }
}

// Goes through two states of the same user: first banned as a climber, then with the administrator
// role added. The ban stays in place throughout.
TEST_F(InviteRulesTest, aBannedOwnerPublishesNothingAndAdministratorsManage)
{
    // The document's id is the uid of the banned user; bannedBy names who set the ban.
    seed("inviteBans/" + me, {{"bannedBy", "admin"}, {"createdAt", now()}});
    // The same write into the same slot is allowed in the test above, so the ban alone makes the
    // difference.
    EXPECT_EQ(set("invites/" + me + "_0", appInvite(me)), ErrorCode::PermissionDenied);
    // The repository reports the ban as an exception of its own, not as a bare permission error.
    EXPECT_THROW(awaitTask(repository->save(request())), InvitesBanned);

    // The audience is carol, so the signed-in user could not read this meetup without the role
    // given next.
    seedInvite("bob_0", "bob", today().addDays(1), {{"visibility", "friends"}, {"audience", ValueList{"carol"}}});
    seed("roles/" + me, {{"role", "admin"}});
    EXPECT_EQ(get("invites/bob_0"), std::nullopt) << "administrators read every meetup";
    // The unfiltered query that a climber is refused.
    EXPECT_EQ(list(db().collection("invites")), std::nullopt);
    EXPECT_EQ(errorCodeOf(db().doc("invites/bob_0").remove()), std::nullopt);
    // The role alone isn't enough: bannedBy has to be the uid of the administrator who writes the
    // ban.
    EXPECT_EQ(set("inviteBans/bob", {{"bannedBy", "someone else"}, {"createdAt", FieldValue::serverTimestamp()}}),
              ErrorCode::PermissionDenied)
        << "a ban in the administrator's own name only";
}

// Each refused path differs from an accepted one in a single point, either the uid or the depth of
// the folders.
TEST_F(InviteRulesTest, photosGoOnlyIntoTheUploadersOwnFolders)
{
    EXPECT_FALSE(uploadRefused("invites/" + me + "/1767225600000.jpg"));
    EXPECT_TRUE(uploadRefused("invites/bob/1767225600000.jpg"));
    // The user's own folder, but one level too deep for a meetup photo.
    EXPECT_TRUE(uploadRefused("invites/" + me + "/deeper/1.jpg"));
    // Feedback photos do have a further folder below the uid, here f1, so the depth refused for
    // meetups is right for them.
    EXPECT_FALSE(uploadRefused("feedback/" + me + "/f1/photo_0.jpg"));
    EXPECT_TRUE(uploadRefused("feedback/bob/f1/photo_0.jpg"));
}

}  // namespace
}  // namespace vrex::testing
