// How meetups are combined and ordered for showing: one per id with the later copy's value, the
// running ones by start, and two live lists merged as each changes.
#include "core/invites/InviteLists.h"

#include "tests/support/Printers.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

using firestore::Timestamp;
using firestore::ValueMap;

// Noon on a fixed day lets a meetup of the same morning have begun but not ended, whatever day the
// test runs.
const QDateTime kNow(QDate(2026, 6, 10), QTime(12, 0), Qt::LocalTime);

// Goes through the stored form, so the lists are tested with what reading a document yields. The
// time is in minutes after midnight; without one the key is left out and the meetup lasts all day.
Invite inviteOn(const QString& id, const QDate& day, std::optional<int> time, const QString& place = {})
{
    // The owner is the part before the first underscore, so "hidden_0" belongs to "hidden".
    ValueMap data{{"ownerId", id.section('_', 0, 0)},
                  {"date", Invite::dayKey(day)},
                  {"startsAt", Timestamp::fromDateTime(Invite::startOf(day, time))},
                  {"expiresAt", Timestamp::fromDateTime(Invite::endOf(day))},
                  {"place", place}};
    if (time) data.insert(QStringLiteral("time"), Invite::timeKey(*time));
    return Invite::fromFirestore(id, data);
}

QStringList idsOf(const std::vector<Invite>& invites)
{
    QStringList ids;
    for (const Invite& invite : invites) ids.push_back(invite.id);
    return ids;
}

// At noon on 10 June, a_1 stays because it ends at midnight, and a_0 of 9 June is over. Then c_0
// and b_0 both start at 00:00 on 11 June, where the timed one goes before the all-day one.
TEST(InviteLists, upcomingKeepsRunningUnhiddenOnesOncePerIdByStart)
{
    const QDate today = kNow.date();
    const std::vector<Invite> invites{
        inviteOn("b_0", today.addDays(1), std::nullopt),          // all day tomorrow
        inviteOn("c_0", today.addDays(1), 0),                      // 00:00 tomorrow: timed first
        inviteOn("a_1", today, 9 * 60),                            // this morning: running till midnight
        inviteOn("a_0", today.addDays(-1), 20 * 60),               // yesterday: over
        inviteOn("hidden_0", today, 10 * 60),                      // a hidden owner
        inviteOn("a_2", today.addDays(3), 18 * 60, "public copy"),
        inviteOn("a_3", today.addDays(3), 18 * 60),                // the same instant: by id
        inviteOn("a_2", today.addDays(3), 18 * 60, "own copy"),    // the own copy, last
    };
    // The hidden entries are owner ids, not meetup ids.
    const std::vector<Invite> list = upcomingSorted(invites, {QStringLiteral("hidden")}, kNow);
    EXPECT_EQ(idsOf(list), (QStringList{"a_1", "c_0", "b_0", "a_2", "a_3"}));
    EXPECT_EQ(list[3].place, "own copy") << "the later copy's value, at the first copy's place";
    EXPECT_TRUE(upcomingSorted({}, {}, kNow).empty());
}

// The list is deliberately not in order: d_0 is today again after c_0 tomorrow.
TEST(InviteLists, aCategoryAndDayRunsOfTheOrderedList)
{
    const QDate today = kNow.date();
    std::vector<Invite> list{inviteOn("a_0", today, 9 * 60), inviteOn("b_0", today, std::nullopt),
                             inviteOn("c_0", today.addDays(1), 8 * 60), inviteOn("d_0", today, 20 * 60)};
    list[1].category = InviteCategory::rock;
    EXPECT_EQ(idsOf(invitesOfCategory(list, InviteCategory::rock)), QStringList{"b_0"});
    // No category means no filter.
    EXPECT_EQ(idsOf(invitesOfCategory(list, std::nullopt)), idsOf(list));
    EXPECT_TRUE(invitesOfCategory(list, InviteCategory::ferrata).empty());
    // Only neighbours with the same day are joined, so today, tomorrow, today makes three groups.
    // For one heading per day the list must already be ordered by start.
    const std::vector<InviteDayGroup> groups = inviteDayGroups(list);
    ASSERT_EQ(groups.size(), 3u) << "a day seen again after another starts a new heading";
    EXPECT_EQ(groups[0].day, today);
    EXPECT_EQ(idsOf(groups[0].invites), (QStringList{"a_0", "b_0"}));
    EXPECT_EQ(groups[1].day, today.addDays(1));
    EXPECT_EQ(idsOf(groups[2].invites), QStringList{"d_0"});
}

// Each source's latest list is kept, and a change of either emits the join of both, without
// duplicates and with the first source's meetups in front.
TEST(InviteLists, mergeJoinsTheLatestOfBothAndPassesErrorsOn)
{
    StreamController<std::vector<Invite>> publicOnes;
    StreamController<std::vector<Invite>> forMe;
    std::vector<QStringList> seen;
    int errors = 0;
    bool done = false;
    StreamSubscription subscription = mergeInviteStreams(publicOnes.stream(), forMe.stream())
                                          .listen([&](const std::vector<Invite>& list) { seen.push_back(idsOf(list)); },
                                                  [&](std::exception_ptr) { ++errors; }, [&] { done = true; });
    EXPECT_TRUE(publicOnes.hasListener());
    EXPECT_TRUE(forMe.hasListener());
    const QDate day = kNow.date();
    publicOnes.add({inviteOn("o_0", day, std::nullopt)});
    EXPECT_TRUE(seen.empty()) << "nothing before both have delivered";
    forMe.add({inviteOn("o_1", day, std::nullopt), inviteOn("o_0", day, std::nullopt)});
    // With the public list empty, o_1 and o_0 come in the second list's own order, which shows
    // that its latest value was remembered.
    publicOnes.add({});
    forMe.addError(std::make_exception_ptr(std::runtime_error("refused")));
    publicOnes.close();
    // The closed source still counts with its last, empty list, and the error before did not stop
    // the merging.
    forMe.add({inviteOn("o_2", day, std::nullopt)});
    // No events are processed in this test, so all of these lists must have been delivered within
    // the add calls.
    EXPECT_EQ(seen, (std::vector<QStringList>{{"o_0", "o_1"}, {"o_1", "o_0"}, {"o_2"}}));
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(done) << "the merged list does not end with a source";
    subscription.cancel();
    // Cancelling the merged subscription also lets go of the source that is still open.
    EXPECT_FALSE(forMe.hasListener());
}

}  // namespace
}  // namespace vrex
