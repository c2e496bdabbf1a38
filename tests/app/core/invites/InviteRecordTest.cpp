// What a meetup reads from its document, whatever older versions or other hands stored there, and
// the day, time, id and slot helpers every writer shares.
#include "core/invites/Invite.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

using firestore::Timestamp;
using firestore::Value;
using firestore::ValueMap;

// Local time, because a meetup's day begins and ends at local midnight.
QDateTime localAt(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::LocalTime);
}

Timestamp at(const QDateTime& time)
{
    return Timestamp::fromDateTime(time);
}

// Each case stores only the fields it is about, so it also relies on the defaults for the rest. No
// stored value may make the reading fail; what cannot be used becomes a default.
TEST(InviteRecord, readsEveryFieldToleratingOthersHands)
{
    struct Case {
        const char* name;
        ValueMap data;
        std::function<void(const Invite&)> check;
    };
    const QDateTime start = localAt(2026, 3, 14, 18, 30);
    // In the rolled-over case, February 2025 has 28 days, so the 30th lies two days past its end
    // and becomes 2 March. That it is not 14 March shows that startsAt was not consulted.
    const std::vector<Case> cases{
        {"a legacy phone contact with blanks",
         {{"contact", ValueMap{{"kind", "phone"}, {"value", "  +421 900 \t"}}}},
         [](const Invite& invite) {
             // Must stop the check here if the list is empty, because the next line reads the
             // first element.
             ASSERT_EQ(invite.contacts.size(), 1u);
             // The tab is trimmed like the spaces, while the space inside the number stays.
             EXPECT_EQ(invite.contacts[0], (InviteContact{"phone", "+421 900"}));
             EXPECT_FALSE(invite.infoInMessage);
         }},
        {"a legacy contact of an unknown kind",
         {{"contact", ValueMap{{"kind", "signal"}, {"value", "x"}}}},
         [](const Invite& invite) { EXPECT_TRUE(invite.contacts.empty()); }},
        {"contacts in the fixed order, a blank one dropped, the message flag",
         {{"contacts", ValueMap{{"website", "vrex.sk"}, {"instagram", "@jana"}, {"telegram", "   "}, {"message", "x"}}},
          {"contact", ValueMap{{"kind", "phone"}, {"value", "123"}}}},
         [](const Invite& invite) {
             // Instagram comes before the website although the map names them the other way round.
             EXPECT_EQ(invite.contacts, (std::vector<InviteContact>{{"instagram", "@jana"}, {"website", "vrex.sk"}}));
             // The message entry is a flag and not a contact, so it is missing from the list
             // above, and a text such as "x" is enough to set it.
             EXPECT_TRUE(invite.infoInMessage) << "the legacy field is not read beside the map";
         }},
        {"a number as a contact value is its text",
         {{"contacts", ValueMap{{"phone", std::int64_t{421900}}}}},
         [](const Invite& invite) { EXPECT_EQ(invite.contacts, (std::vector<InviteContact>{{"phone", "421900"}})); }},
        {"visibility: exactly public",
         {{"visibility", "public"}},
         [](const Invite& invite) { EXPECT_EQ(invite.visibility, InviteVisibility::everyone); }},
        {"visibility: Public is friends-only",
         {{"visibility", "Public"}},
         [](const Invite& invite) { EXPECT_EQ(invite.visibility, InviteVisibility::friends); }},
        {"visibility: missing is friends-only",
         {},
         [](const Invite& invite) { EXPECT_EQ(invite.visibility, InviteVisibility::friends); }},
        {"a one-digit month: the day comes from startsAt",
         {{"date", "2026-3-14"}, {"startsAt", at(start)}},
         [&](const Invite& invite) { EXPECT_EQ(invite.day, localAt(2026, 3, 14)); }},
        {"the stored day wins over startsAt, rolled over by the calendar",
         {{"date", "2025-02-30"}, {"startsAt", at(start)}},
         [](const Invite& invite) { EXPECT_EQ(invite.day, localAt(2025, 3, 2)); }},
        {"24:00 is all day",
         {{"time", "24:00"}},
         [](const Invite& invite) { EXPECT_FALSE(invite.time.has_value()); }},
        {"a one-digit hour is all day",
         {{"time", "9:30"}},
         [](const Invite& invite) { EXPECT_FALSE(invite.time.has_value()); }},
        {"23:59",
         {{"time", "23:59"}},
         [](const Invite& invite) { EXPECT_EQ(invite.time, 23 * 60 + 59); }},
        {"neither startsAt nor date: 1 January 2000, expired",
         {{"ownerId", "u1"}},
         [](const Invite& invite) {
             // The fixed date in the past makes a document without any date count as over, so it
             // cannot stay among the running meetups for good.
             EXPECT_EQ(invite.startsAt, localAt(2000, 1, 1));
             EXPECT_EQ(invite.day, localAt(2000, 1, 1));
             EXPECT_EQ(invite.expiresAt, localAt(2000, 1, 2));
             EXPECT_FALSE(invite.isActive(localAt(2026, 1, 1)));
         }},
        {"wrong types read as defaults",
         {{"ownerId", std::int64_t{7}}, {"category", std::int64_t{3}}, {"place", Value()}, {"photoUrl", "  "},
          {"startsAt", "not a date"}, {"contacts", "instagram"}},
         [](const Invite& invite) {
             // A number is turned into text where text is expected, but a category that is a
             // number falls back to climbing.
             EXPECT_EQ(invite.ownerId, "7");
             EXPECT_EQ(invite.category, InviteCategory::climbing);
             EXPECT_EQ(invite.place, "");
             // A photo URL of blanks is the same as none, so code that shows the photo need not
             // check for blanks itself.
             EXPECT_FALSE(invite.photoUrl.has_value());
             EXPECT_FALSE(invite.hasPhoto());
             EXPECT_TRUE(invite.contacts.empty());
         }},
        {"the owner's name is capitalised, the category read by name",
         {{"ownerName", "jana nováková"}, {"category", "boulderingRock"}, {"wallId", " w1 "}},
         [](const Invite& invite) {
             // Every word gets a capital, and letters outside ASCII are kept.
             EXPECT_EQ(invite.ownerName, "Jana Nováková");
             EXPECT_EQ(invite.category, InviteCategory::boulderingRock);
             EXPECT_EQ(invite.wallId, "w1");
         }},
    };
    for (const Case& c : cases) {
        // Names the case in the output of any check that fails inside its lambda.
        SCOPED_TRACE(c.name);
        c.check(Invite::fromFirestore(QStringLiteral("u1_0"), c.data));
    }
}

// An id is the owner's id, an underscore and the slot number; the helpers here build it, take it
// apart and turn days and minutes into stored texts and instants.
TEST(InviteRecord, idsSlotsDaysAndTimes)
{
    EXPECT_EQ(Invite::idFor("u1", 3), "u1_3");
    // The slot is what follows the last underscore, so an owner id may contain underscores itself.
    // Without an underscore, or with anything but digits after it, the result is -1.
    const std::vector<std::pair<const char*, int>> slots{
        {"u1_3", 3}, {"u1", -1}, {"u1_x", -1}, {"u1_3a", -1}, {"user_with_parts_4", 4}, {"_0", 0}};
    for (const auto& [id, slot] : slots) EXPECT_EQ(Invite::slotOf(QString::fromLatin1(id)), slot) << id;

    EXPECT_EQ(Invite::timeKey(5), "00:05");
    EXPECT_EQ(Invite::timeKey(23 * 60 + 59), "23:59");
    // 1500 minutes are 25 hours.
    EXPECT_EQ(Invite::timeKey(25 * 60), "25:00") << "a day or more is not wrapped";
    // The year is padded to four digits, as the month and day are to two, so that day texts sort
    // in the order of the calendar.
    EXPECT_EQ(Invite::dayKey(QDate(987, 3, 5)), "0987-03-05");
    EXPECT_EQ(Invite::dayKey(QDate(2026, 12, 1)), "2026-12-01");

    // A day ends at the midnight that begins the next one. The two dates cross the end of a year
    // and reach 29 February in a leap year.
    EXPECT_EQ(Invite::endOf(QDate(2026, 12, 31)), localAt(2027, 1, 1));
    EXPECT_EQ(Invite::endOf(QDate(2028, 2, 28)), localAt(2028, 2, 29));
    // Without a time, the start is the midnight of the day.
    EXPECT_EQ(Invite::startOf(QDate(2026, 5, 1), std::nullopt), localAt(2026, 5, 1));
    EXPECT_EQ(Invite::startOf(QDate(2026, 5, 1), 18 * 60 + 15), localAt(2026, 5, 1, 18, 15));
    // 25 hours after the midnight of 31 May is 01:00 on 1 June, so the overflow carries into the
    // next day and month.
    EXPECT_EQ(Invite::startOf(QDate(2026, 5, 31), 25 * 60), localAt(2026, 6, 1, 1, 0));

    InviteDraft draft;
    draft.day = QDate(2026, 5, 1);
    // Zero is a real time, midnight, and not the absence of one, though it gives the same start as
    // an all-day meetup.
    draft.time = 0;
    EXPECT_EQ(draft.startsAt(), localAt(2026, 5, 1));
    EXPECT_EQ(draft.expiresAt(), localAt(2026, 5, 2));
}

// Only the id and updatedAt decide. Anything that changes a stored meetup must therefore also
// write updatedAt, or the new content compares equal to the old.
TEST(InviteRecord, equalityFollowsIdAndLastWrite)
{
    const ValueMap first{{"ownerId", "u1"}, {"place", "Boulder Bar"}, {"updatedAt", at(localAt(2026, 1, 1, 10))}};
    ValueMap edited = first;
    edited.insert(QStringLiteral("place"), QStringLiteral("Lezecká stena"));
    // This is what makes the edited copy differ; the new place alone would not, as the unwritten
    // pair below shows.
    edited.insert(QStringLiteral("updatedAt"), at(localAt(2026, 1, 1, 11)));
    EXPECT_EQ(Invite::fromFirestore("u1_0", first), Invite::fromFirestore("u1_0", first));
    EXPECT_NE(Invite::fromFirestore("u1_0", first), Invite::fromFirestore("u1_0", edited));
    EXPECT_NE(Invite::fromFirestore("u1_0", first), Invite::fromFirestore("u1_1", first));
    // Neither has an updatedAt, so they are equal in spite of their different places.
    EXPECT_EQ(Invite::fromFirestore("u1_0", {}), Invite::fromFirestore("u1_0", {{"place", "x"}}))
        << "two unwritten reads of one id";
    // Equal meetups must have equal hashes, or Qt's hash containers could not find them.
    EXPECT_EQ(qHash(Invite::fromFirestore("u1_0", first)), qHash(Invite::fromFirestore("u1_0", first)));
}

TEST(InviteRecord, categoriesAndContactsByName)
{
    // Each category must survive being written by name and read back, so a new one needs its name
    // in both directions.
    for (InviteCategory category : kInviteCategories)
        EXPECT_EQ(parseInviteCategory(inviteCategoryName(category)), category);
    // An unknown name gives climbing instead of an error, so a document with a category this code
    // does not know stays readable.
    EXPECT_EQ(parseInviteCategory(Value("Gym")), InviteCategory::climbing);
    // Anything but a map, and a map whose value is blank, gives no contact at all rather than an
    // empty one.
    EXPECT_FALSE(InviteContact::fromMap(Value("instagram")).has_value());
    EXPECT_FALSE(InviteContact::fromMap(ValueMap{{"kind", "phone"}, {"value", "  "}}).has_value());
    const InviteContact contact{"telegram", "@jana"};
    EXPECT_EQ(InviteContact::fromMap(contact.toMap()), contact);
}

}  // namespace
}  // namespace vrex
