// What a notification says and where it leads, without a screen: the sentence of each type in the
// reader's language and grade scale, the backend's message when the type's needs are missing, the
// links by their first applying rule (a link only from safe ids), the tolerant reading of a stored
// document, and the switches as userPrefs/{uid} keeps them.
#include "app/l10n/AppLocalizations.h"
#include "app/l10n/Lookup.h"
#include "core/profile/AppNotificationItem.h"
#include "features/profile/domain/NotificationPrefs.h"
#include "features/profile/domain/NotificationText.h"
#include "features/profile/presentation/NotificationLook.h"

#include <gtest/gtest.h>

#include <memory>

namespace vrex::testing {
namespace {

using firestore::Value;
using firestore::ValueMap;
using notify::NotifyKey;

// Turns plain field maps into items and compares the sentence, link and icon derived from them,
// then does the same for the maps of switches. The items are made by the reader that serves stored
// documents, so its trimming and number conversion take part in each sentence and link case.
// Sentences and links are tables of named cases run by one loop, and a case without an expected
// value means that no text or link may come out. The English catalogue is shared by the tests that
// need words.
std::shared_ptr<const l10n::AppLocalizations> englishCatalogue()
{
    // Loaded at the first call and kept for the later ones.
    static const auto english = l10n::lookupAppLocalizations(l10n::Locale(u"en"));
    return english;
}

// The id plays no part in the texts or links, so the tests leave it at its default.
AppNotificationItem itemOf(const ValueMap& data, const QString& id = QStringLiteral("n1"))
{
    return AppNotificationItem::fromDoc(id, data);
}

TEST(NotificationText, eachTypeSaysItsSentenceOrNothingWhenWhatItNeedsIsMissing)
{
    // The blanks around the name and the small letter in the grade are deliberate input: a
    // sentence built on this base must say "Ana" and "6B+".
    const ValueMap route{{"fromName", "  Ana  "}, {"routeName", "Crimp line"}, {"grade", "6b+"}, {"wallName", "Boulder Bar"}};
    // Works on a copy, so the cases do not affect each other. A key already in the base is
    // overwritten.
    const auto with = [&route](ValueMap more) {
        ValueMap data = route;
        for (const auto& [key, value] : more) data.insert(key, value);
        return data;
    };
    struct Case {
        const char* name;
        ValueMap data;
        // The same stored grade is shown as the reader's scale wants it: "6b+" becomes 6B+ in the
        // Font scale and V4 in the V scale.
        GradeScale scale;
        std::optional<QString> text;
    };
    // The attempts choose the sentence of friend_sent: 0 is a flash, 3 a hard send in the plural.
    // 1.9 is cut to 1 and takes the singular, so the cut happens before the plural form is chosen.
    // For my_route_sent a missing number is not taken as 0: there is no sentence at all. Missing
    // grade, wall or place only shorten a sentence, while a blank sender name prevents it.
    const std::vector<Case> cases{
        {"a friend's flash names the whole route line", with({{"type", "friend_sent"}, {"attempts", 0}}), GradeScale::font,
         QStringLiteral("Flash by Ana: Crimp line 6B+ · Boulder Bar")},
        {"a friend's hard send, many attempts", with({{"type", "friend_sent"}, {"attempts", 3}}), GradeScale::font,
         QStringLiteral("A tough one: Ana – Crimp line 6B+ · Boulder Bar, after 3 failed attempts.")},
        {"a friend's hard send, one attempt", with({{"type", "friend_sent"}, {"attempts", 1.9}}), GradeScale::font,
         QStringLiteral("A tough one: Ana – Crimp line 6B+ · Boulder Bar, after 1 failed attempt.")},
        {"a send without its attempts has no sentence", with({{"type", "my_route_sent"}}), GradeScale::font, std::nullopt},
        {"a send with them", with({{"type", "my_route_sent"}, {"attempts", 2}}), GradeScale::font,
         QStringLiteral("Your route Crimp line has a new send: Ana, after 2 failed attempts.")},
        {"the backend's unknown route is the catalogue's",
         ValueMap{{"type", "my_route_flash"}, {"fromName", "Ana"}, {"routeName", " Neznáma cesta "}}, GradeScale::font,
         QStringLiteral("Flash! Ana – your route Route on the first try.")},
        {"a Font grade in the reader's V scale", with({{"type", "wall_new_route"}}), GradeScale::v,
         QStringLiteral("New route by Ana: Crimp line V4 · Boulder Bar")},
        {"a route line without grade and wall", ValueMap{{"type", "coauthor_added"}, {"fromName", "Ana"}, {"routeName", "Slab"}},
         GradeScale::font, QStringLiteral("You are a co-author of Slab – added by Ana")},
        {"milestones need their count", with({{"type", "my_route_milestone"}, {"count", 1}}), GradeScale::font,
         QStringLiteral("Your route Crimp line already has 1 send!")},
        {"tries", with({{"type", "my_route_try_milestone"}, {"count", 100}}), GradeScale::font,
         QStringLiteral("Your route Crimp line has had 100 tries!")},
        {"a comment, its excerpt trimmed", with({{"type", "my_route_comment"}, {"excerpt", "  nice "}}), GradeScale::font,
         QStringLiteral("Ana commented on your route Crimp line: “nice”")},
        {"a competition without its name", ValueMap{{"type", "comp_coauthor_added"}, {"fromName", "Ana"}}, GradeScale::font,
         QStringLiteral("Ana added you as a co-organizer of Untitled competition")},
        {"an invite without a place", ValueMap{{"type", "followed_invite"}, {"fromName", "Ana"}, {"place", "  "}},
         GradeScale::font, QStringLiteral("Ana invites you to climb")},
        {"a blank name has no sentence", ValueMap{{"type", "new_follower"}, {"fromName", "   "}}, GradeScale::font, std::nullopt},
        {"an unknown type", with({{"type", "poll"}}), GradeScale::font, std::nullopt},
        {"no type", route, GradeScale::font, std::nullopt},
    };
    for (const Case& c : cases) {
        // Adds the case's name to a failure, since the loop reports the same line for all of them.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(localizedNotificationText(*englishCatalogue(), itemOf(c.data), c.scale), c.text);
    }
}

TEST(NotificationText, theLinkIsTheFirstRuleThatAppliesAndOnlyFromSafeIds)
{
    struct Case {
        const char* name;
        ValueMap data;
        std::optional<QString> link;
    };
    // The order of the rules matters: a complete route beats the invite beside it. An unsafe route
    // id, however, ends the search: "../../settings" gives no link although the invite i1 would be
    // valid. Competition ids count only for the competition types, so my_route_sent with c1 leads
    // nowhere. Surrounding blanks are trimmed before the check, which is why " c1 " is accepted.
    const std::vector<Case> cases{
        {"a route wins over an invite", ValueMap{{"wallId", "w1"}, {"routeId", "r_1-x"}, {"inviteId", "i1"}},
         QStringLiteral("/walls/w1/route/r_1-x")},
        {"a route needs both ids", ValueMap{{"wallId", "w1"}, {"routeId", ""}, {"inviteId", "i1"}}, QStringLiteral("/meetups/i1")},
        {"an organiser's competition", ValueMap{{"type", "comp_coauthor_added"}, {"competitionId", " c1 "}},
         QStringLiteral("/comp-panel/c1")},
        {"a spectator's competition", ValueMap{{"type", "comp_spectator_added"}, {"competitionId", "c1"}},
         QStringLiteral("/competitions/c1/watch")},
        {"a follower's profile", ValueMap{{"type", "new_follower"}, {"fromUid", "u1"}}, QStringLiteral("/users/u1")},
        {"a follower without an id", ValueMap{{"type", "new_follower"}, {"fromUid", "  "}}, std::nullopt},
        {"a competition id of another type", ValueMap{{"type", "my_route_sent"}, {"competitionId", "c1"}}, std::nullopt},
        {"a route id that leaves its segment", ValueMap{{"wallId", "w1"}, {"routeId", "../../settings"}, {"inviteId", "i1"}},
         std::nullopt},
        {"a wall id with a query", ValueMap{{"wallId", "w1?tab=x"}, {"routeId", "r1"}}, std::nullopt},
        {"an invite id with a slash", ValueMap{{"inviteId", "a/b"}}, std::nullopt},
        {"a profile id of other letters", ValueMap{{"type", "new_follower"}, {"fromUid", "ünï"}}, std::nullopt},
        {"an id too long", ValueMap{{"inviteId", QString(129, QLatin1Char('a'))}}, std::nullopt},
        {"nothing to lead to", ValueMap{{"type", "my_send_milestone"}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(itemOf(c.data).link(), c.link);
    }
}

TEST(NotificationText, aStoredDocumentIsReadTolerantly)
{
    const firestore::Timestamp at{1767225600, 0};
    // Mixes good fields with ones of the wrong kind; a bad field must not spoil its neighbours.
    const AppNotificationItem item = itemOf({{"message", "Hi"}, {"read", true}, {"createdAt", at}, {"attempts", -2.7},
                                             {"count", "12"}, {"fromUid", " u1 "}, {"compName", "  "}, {"type", 5}});
    EXPECT_EQ(item.message, "Hi");
    EXPECT_TRUE(item.read);
    EXPECT_EQ(item.createdAt, at.toDateTime());
    // Cut towards zero: -2.7 gives -2, where rounding down would give -3. Negative numbers are
    // kept.
    EXPECT_EQ(item.attempts, -2);
    EXPECT_EQ(item.count, std::nullopt);  // a text is no number
    EXPECT_EQ(item.fromUid, "u1");
    // A text of blanks counts as absent, not as an empty name.
    EXPECT_EQ(item.compName, std::nullopt);
    // A date written as text is not a timestamp and gives no time. The fields that are missing get
    // their plain defaults: an empty message and unread.
    const AppNotificationItem empty = itemOf({{"createdAt", "2026-01-01"}});
    EXPECT_EQ(empty.message, "");
    EXPECT_FALSE(empty.read);
    EXPECT_EQ(empty.createdAt, std::nullopt);
}

TEST(NotificationText, everyTypeHasItsIconAndOthersTheBell)
{
    EXPECT_EQ(notificationGlyph(QStringLiteral("my_route_flash")), Glyph::flash);
    EXPECT_EQ(notificationGlyph(QStringLiteral("comp_spectator_added")), Glyph::visibility);
    // An unknown type and a missing one share the bell, so a type added by the backend still has
    // an icon.
    EXPECT_EQ(notificationGlyph(QStringLiteral("poll")), Glyph::notificationsActive);
    EXPECT_EQ(notificationGlyph(std::nullopt), Glyph::notificationsActive);
}

TEST(NotificationPrefsReading, storedSwitchesOverTheDefaultsAndNothingElse)
{
    // No document: the kinds about the user's own routes are on, the other ten off; push counts as on.
    const NotificationPrefs none = NotificationPrefs::fromDoc(nullptr);
    QStringList on;
    for (const notify::NotifyKindFacts& kind : notify::notifyKinds()) {
        if (none.inApp(kind.key)) on.append(QString::fromLatin1(kind.name));
    }
    // Listed in the order of the table of kinds, because the loop above runs over it.
    EXPECT_EQ(on, QStringList({"myRouteSend", "myRouteFlash", "myRouteFirstSend", "myRouteSendMilestone",
                               "myRouteTryMilestone", "myRouteComment", "coAuthorAdded"}));
    EXPECT_TRUE(none.pushAll());

    // Holds one usable entry per map among unknown names and texts in place of booleans. "all" is
    // in both maps but means something only for push.
    const ValueMap stored{{"notify", ValueMap{{"foo", true}, {"friendFlash", true}, {"myRouteSend", "false"}, {"all", false}}},
                          {"push", ValueMap{{"all", false}, {"newFollower", "true"}, {"bar", true}}}};
    const NotificationPrefs prefs = NotificationPrefs::fromDoc(&stored);
    // Only known names with real booleans are taken over. Defaults are not filled in here; inApp()
    // applies them when asked.
    EXPECT_EQ(prefs.notify, (QMap<QString, bool>{{"friendFlash", true}}));
    EXPECT_EQ(prefs.push, (QMap<QString, bool>{{"all", false}}));
    EXPECT_TRUE(prefs.inApp(NotifyKey::friendFlash));
    EXPECT_TRUE(prefs.inApp(NotifyKey::myRouteSend));  // a text is ignored: the default applies
    EXPECT_FALSE(prefs.pushAll());
    // A boolean where a map is expected reads as no stored switches at all.
    const ValueMap notAMap{{"notify", true}};
    EXPECT_TRUE(NotificationPrefs::fromDoc(&notAMap).notify.isEmpty());

    const QMap<QString, bool> push = NotificationPrefs::pushDefaults();
    // The 17 kinds plus the master switch "all" make 18; the in-app defaults below have no master
    // switch and stay at 17.
    EXPECT_EQ(push.size(), 18);
    QStringList pushOn;
    // QMap iterates in ascending key order, so the expected names are alphabetical here, unlike
    // the in-app list above.
    for (auto it = push.cbegin(); it != push.cend(); ++it) {
        if (it.value()) pushOn.append(it.key());
    }
    EXPECT_EQ(pushOn, QStringList({"all", "myRouteFirstSend", "myRouteFlash", "myRouteSend", "newFollower"}));
    EXPECT_EQ(NotificationPrefs::defaults().size(), 17);
}

TEST(NotificationPrefsReading, theGroupsHoldEveryKindOnceInTheTablesOrder)
{
    std::vector<NotifyKey> all;
    for (const NotifyGroup group : notifyGroups()) {
        for (const NotifyKey key : notifyKeysOf(group)) all.push_back(key);
    }
    // Stops the test on a wrong count, because the loop below uses the same index for both lists
    // and could run past the end of the table.
    ASSERT_EQ(all.size(), notify::kNotifyKeyCount);
    // Compares position by position, so a kind that is missing, repeated or in another group's
    // place shows up.
    for (std::size_t i = 0; i < all.size(); ++i) EXPECT_EQ(all[i], notify::notifyKinds()[i].key);
    EXPECT_EQ(notifyKeyTitle(*englishCatalogue(), NotifyKey::myRouteFavorite), "My route in somebody's favourites");
}

}  // namespace
}  // namespace vrex::testing
