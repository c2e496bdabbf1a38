// What the meetup page offers by role, the contacts it shows, when the place links to a wall and
// the map search link of the place.
#include "features/invites/domain/MeetupDetailRules.h"

#include <QTimeZone>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// The one instant the role cases are judged against. It is fixed and in UTC, so whether a meetup
// is running or over never depends on the machine's clock or time zone.
const QDateTime kNow = QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc());

// A meetup with only the fields these rules need. With kNow at 12:00:00, an active one expires at
// 13:00:00 and an inactive one at 11:59:59, one second on the far side of the limit. Wall and
// contacts stay at their defaults for the tests that set them.
Invite meetupOf(const QString& owner, bool active = true)
{
    Invite invite;
    invite.id = owner + QStringLiteral("_0");
    invite.ownerId = owner;
    invite.ownerName = QStringLiteral("Bob");
    invite.place = QStringLiteral("Boulder Bar");
    invite.expiresAt = active ? kNow.addSecs(3600) : kNow.addSecs(-1);
    return invite;
}

// Flattens a menu to strings, so one comparison covers the items, their order and both flags. An
// unblocking item with the action block reads "block(unblock)"; an item with both flags would get
// "(unblock)" before "(red)".
QStringList valuesOf(const std::vector<MeetupMenuItem>& items)
{
    QStringList values;
    for (const MeetupMenuItem& item : items) {
        QString value = meetupMenuValue(item.action);
        if (item.unblock) value += QStringLiteral("(unblock)");
        if (item.destructive) value += QStringLiteral("(red)");
        values.push_back(value);
    }
    return values;
}

TEST(MeetupDetailRulesTest, theMenuFollowsTheViewersRole)
{
    struct Case {
        const char* what;
        Invite invite;
        MeetupViewer viewer;
        QStringList values;
    };
    // A uid is optional because signed out means no uid at all, which differs from a uid that is
    // present but blank.
    const std::optional<QString> bob = QStringLiteral("bob");
    const std::optional<QString> jana = QStringLiteral("jana");
    // Ownership decides before administrator mode does: the owner in that mode gets no
    // administrator items. The mode counts for nothing without a uid. In the last case both ids
    // are blank, and since Qt treats a null and an empty QString as equal, a bare comparison would
    // wrongly make this viewer the owner.
    const std::vector<Case> cases{
        {"owner, running", meetupOf("bob"), {.uid = bob}, {"edit", "delete"}},
        {"owner, over", meetupOf("bob", false), {.uid = bob}, {"delete"}},
        {"someone else", meetupOf("bob"), {.uid = jana}, {"report", "block"}},
        {"someone else, over", meetupOf("bob", false), {.uid = jana}, {"report", "block"}},
        {"someone who blocks the owner", meetupOf("bob"), {.uid = jana, .ownerBlocked = true}, {"report", "block(unblock)"}},
        {"administrator mode, another's meetup", meetupOf("bob"), {.uid = jana, .adminMode = true},
         {"report", "block", "adminCancel(red)", "adminBan(red)"}},
        {"administrator mode, own meetup", meetupOf("bob"), {.uid = bob, .adminMode = true}, {"edit", "delete"}},
        {"signed out", meetupOf("bob"), {}, {"report", "block"}},
        {"signed out, mode flag set", meetupOf("bob"), {.adminMode = true}, {"report", "block"}},
        {"blank uid is not the owner of a blank owner id", meetupOf(""), {.uid = QString()}, {"report", "block"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(valuesOf(meetupMenuItems(c.invite, c.viewer, kNow)), c.values) << c.what;
    }
}

TEST(MeetupDetailRulesTest, contactsKeepTheirStoredOrderAndOnlyKnownKinds)
{
    Invite invite = meetupOf("bob");
    // Five contacts go in and four come out. The unknown kind sits in the middle, so dropping it
    // must not move its neighbours, and the kinds are not in alphabetical order, so a sorted
    // result would fail too.
    invite.contacts = {{"website", "https://bob.example"}, {"instagram", "@bob"}, {"carrier pigeon", "roof"},
                       {"phone", "+421 900 000 000"}, {"climbSite", "https://8a.nu/bob"}};
    const std::vector<ProfileContact> shown = meetupContactsShown(invite);
    // An assertion, not an expectation, because the next lines index up to 3.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], (ProfileContact{ContactKind::website, "https://bob.example", 0}));
    EXPECT_EQ(shown[1], (ProfileContact{ContactKind::instagram, "@bob", 0}));
    EXPECT_EQ(shown[2], (ProfileContact{ContactKind::phone, "+421 900 000 000", 0}));
    EXPECT_EQ(shown[3], (ProfileContact{ContactKind::climbSite, "https://8a.nu/bob", 0}));
    invite.contacts.clear();
    EXPECT_TRUE(meetupContactsShown(invite).empty());
}

TEST(MeetupDetailRulesTest, theWallRowShowsForIndoorWallsAndAllowedOutdoorAreas)
{
    struct Case {
        const char* what;
        std::optional<QString> wallId;
        bool outdoorAllowed;
        std::optional<QString> linked;
    };
    // The flag matters to outdoor ids alone: w1 links although it is false. An id becomes part of
    // a link, so one with a slash or a question mark gives no wall even when everything is
    // allowed.
    const std::vector<Case> cases{
        {"no wall", std::nullopt, true, std::nullopt},
        {"indoor wall", QStringLiteral("w1"), false, QStringLiteral("w1")},
        {"outdoor area, allowed", QStringLiteral("o-sandberg"), true, QStringLiteral("o-sandberg")},
        {"outdoor area, not allowed", QStringLiteral("o-sandberg"), false, std::nullopt},
        {"blank id", QString(), true, std::nullopt},
        {"an id that would change the link", QStringLiteral("w1/../../users/x"), true, std::nullopt},
        {"an id with a query", QStringLiteral("w1?tab=2"), true, std::nullopt},
    };
    for (const Case& c : cases) {
        Invite invite = meetupOf("bob");
        invite.wallId = c.wallId;
        EXPECT_EQ(meetupLinkedWall(invite, c.outdoorAllowed), c.linked) << c.what;
    }
}

TEST(MeetupDetailRulesTest, thePlaceOnlyEverFillsTheMapQuery)
{
    // Each place except the first and the empty one holds characters that need care in a link. The
    // fifth tries to add its own parameters: put in raw, it would turn the query into api=1,
    // query=a, api=2 and query=x.
    const QStringList places{QStringLiteral("Boulder Bar"), QStringLiteral("Rock & Roll? / #1 = best+"),
                             QStringLiteral("https://evil.example/x?y#z"), QStringLiteral("Žilina, Námestie"),
                             QStringLiteral("a&api=2&query=x"), QString()};
    for (const QString& place : places) {
        const std::optional<QUrl> url = meetupMapUrl(QStringLiteral("www.google.com"), place);
        ASSERT_TRUE(url.has_value()) << place.toStdString();
        // Goes through the encoded text and parses it again, so the checks see what a receiver of
        // the link would see and not the parts the QUrl was put together from.
        const QUrl parsed(url->toString(QUrl::FullyEncoded));
        EXPECT_EQ(parsed.scheme(), QStringLiteral("https"));
        EXPECT_EQ(parsed.host(), QStringLiteral("www.google.com")) << place.toStdString();
        EXPECT_EQ(parsed.path(), QStringLiteral("/maps/search/")) << place.toStdString();
        EXPECT_FALSE(parsed.hasFragment()) << place.toStdString();
        const QUrlQuery query(parsed);
        // Exactly two parameters, which also makes the two at() calls below valid. An unescaped
        // ampersand in the place would raise the count.
        ASSERT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 2) << place.toStdString();
        EXPECT_EQ(query.queryItems().at(0).first, QStringLiteral("api"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("api")), QStringLiteral("1"));
        EXPECT_EQ(query.queryItems().at(1).first, QStringLiteral("query"));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("query"), QUrl::FullyDecoded), place) << place.toStdString();
    }
    // The exact text for a second host, which pins the order of the parameters and the slash after
    // search.
    EXPECT_EQ(meetupMapUrl(QStringLiteral("maps.example.org"), "Bar")->toString(QUrl::FullyEncoded),
              QStringLiteral("https://maps.example.org/maps/search/?api=1&query=Bar"));
}

TEST(MeetupDetailRulesTest, aHostSettingThatIsNotAPlainHostGivesNoLink)
{
    // The empty string, then a path, a user, a port, a query, a fragment and a space: each is more
    // or less than a bare host, and none may be trimmed down to the host inside it.
    for (const char* host : {"", "evil.example/path", "user@evil.example", "evil.example:8080", "evil.example?x=1",
                             "evil.example#x", "evil example"}) {
        EXPECT_FALSE(meetupMapUrl(QString::fromLatin1(host), "Bar").has_value()) << host;
    }
    // Surrounding spaces and capitals are tolerated; the host comes out trimmed and in lower case.
    EXPECT_EQ(meetupMapUrl(QStringLiteral(" WWW.Google.com "), "Bar")->host(), QStringLiteral("www.google.com"));
}

}  // namespace
}  // namespace vrex::testing
