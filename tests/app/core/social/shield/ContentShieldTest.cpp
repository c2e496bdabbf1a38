// The content shield as a value: what it hides, by user and by path, its equality and hash, and the
// reason text of a report.
#include "core/social/shield/ContentShield.h"
#include "core/social/shield/ReportReason.h"
#include "core/social/shield/ReportTarget.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

// Checks the content shield and the report helpers as plain values, with no backend, window or
// clock. shieldOf() turns two lists of literals into a shield of user ids and document paths, and
// the tests ask that shield about users, walls, routes and raw paths. Equality and hashing are
// tried on sets built in different orders. The last two tests cover the reason text, first
// composed and then cut for storing, and the names of report targets and menu results.
ContentShield shieldOf(std::initializer_list<const char*> users, std::initializer_list<const char*> paths)
{
    QSet<QString> u;
    for (const char* user : users) u.insert(QString::fromUtf8(user));
    QSet<QString> p;
    for (const char* path : paths) p.insert(QString::fromUtf8(path));
    return ContentShield(u, p);
}

TEST(ContentShield, theEmptyShieldHidesNothing)
{
    const ContentShield& none = ContentShield::empty();
    EXPECT_TRUE(none.isEmpty());
    // The same object comes back on each call, so the empty shield is shared and not built anew.
    EXPECT_EQ(&none, &ContentShield::empty());
    EXPECT_FALSE(none.hidesUser(QStringLiteral("u1")));
    EXPECT_FALSE(none.hidesUser(QString()));
    EXPECT_FALSE(none.hidesRoute(QStringLiteral("u1"), QStringLiteral("r1"), QStringLiteral("w1")));
    EXPECT_FALSE(none.hidesWall(QStringLiteral("w1")));
    EXPECT_FALSE(none.hidesPath(QStringLiteral("walls/w1")));
}

struct RouteCase {
    const char* name;
    ContentShield shield;
    QString creator;
    QString routeId;
    QString wallId;
    // No value means that the co-authors were not given, which is a different input from a list
    // holding nobody hidden.
    std::optional<QStringList> coAuthors;
    bool hidden;
};

TEST(ContentShield, hidesRoutesByCreatorCoAuthorOrPath)
{
    // The empty id is put in on purpose, for the "empty creator" row below.
    const ContentShield blocked = shieldOf({"bad", ""}, {});
    // The area itself is reported too, yet the table expects its route r8 to stay visible:
    // hidesRoute() goes by the route's own path and does not take over a report of the parent.
    const ContentShield reported = shieldOf({}, {"walls/area1/routes/r9", "outdoorAreas/area1"});
    const RouteCase cases[] = {
        {"creator hidden", blocked, "bad", "r1", "w1", std::nullopt, true},
        {"creator visible", blocked, "good", "r1", "w1", std::nullopt, false},
        {"a co-author hidden", blocked, "good", "r1", "w1", QStringList{"x", "bad"}, true},
        {"co-authors visible", blocked, "good", "r1", "w1", QStringList{"x", "y"}, false},
        // An empty id was collected: it still names nobody.
        {"empty creator", blocked, "", "r1", "w1", QStringList{""}, false},
        // Outdoor routes use the same path form as indoor ones.
        {"reported outdoor route", reported, "good", "r9", "area1", std::nullopt, true},
        {"other route of the area", reported, "good", "r8", "area1", std::nullopt, false},
        {"same id on another wall", reported, "good", "r9", "area2", std::nullopt, false},
    };
    for (const RouteCase& c : cases) {
        // Each row asks its own shield, and the row's name is printed on a failure, since the line
        // number is the same for the whole table.
        EXPECT_EQ(c.shield.hidesRoute(c.creator, c.routeId, c.wallId, c.coAuthors), c.hidden) << c.name;
    }
}

TEST(ContentShield, hidesUsersAndWallsExactly)
{
    const ContentShield shield = shieldOf({"bad", ""}, {"walls/w1", "outdoorAreas/a1", "invites/i1"});
    EXPECT_TRUE(shield.hidesUser(QStringLiteral("bad")));
    EXPECT_FALSE(shield.hidesUser(QString()));
    // Ids are compared with case, so "Bad" is another user than "bad".
    EXPECT_FALSE(shield.hidesUser(QStringLiteral("Bad")));
    EXPECT_TRUE(shield.hidesWall(QStringLiteral("w1")));
    // One id is looked up under both "walls/" and "outdoorAreas/", so the caller need not know
    // which kind of wall it has.
    EXPECT_TRUE(shield.hidesWall(QStringLiteral("a1")));
    EXPECT_FALSE(shield.hidesWall(QStringLiteral("w")));
    // The whole id must match: "w1" being hidden says nothing about "w10", although one starts
    // with the other.
    EXPECT_FALSE(shield.hidesWall(QStringLiteral("w10")));
    EXPECT_TRUE(shield.hidesPath(QStringLiteral("invites/i1")));
    // Paths are compared as they stand, and a trailing slash makes another path.
    EXPECT_FALSE(shield.hidesPath(QStringLiteral("invites/i1/")));
    // The same form as "walls/area1/routes/r9" in the route table; reports must store this form
    // for hidesRoute() to find them.
    EXPECT_EQ(ContentShield::routePath(QStringLiteral("w1"), QStringLiteral("r1")), QStringLiteral("walls/w1/routes/r1"));
}

TEST(ContentShield, equalityAndHashIgnoreOrder)
{
    QSet<QString> usersA;
    QSet<QString> usersB;
    QSet<QString> pathsA;
    QSet<QString> pathsB;
    for (int i = 0; i < 300; ++i) {
        usersA.insert(QStringLiteral("u%1").arg(i));
        pathsA.insert(QStringLiteral("walls/w%1").arg(i));
    }
    // The same members added the other way round, into sets that grew differently.
    usersB.reserve(4096);
    for (int i = 299; i >= 0; --i) {
        usersB.insert(QStringLiteral("u%1").arg(i));
        pathsB.insert(QStringLiteral("walls/w%1").arg(i));
    }
    const ContentShield a(usersA, pathsA);
    const ContentShield b(usersB, pathsB);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    // Equal shields must hash alike under any seed, as QHash passes its own.
    EXPECT_EQ(qHash(a, 7), qHash(b, 7));

    // One member is swapped for another, so both shields still hold 300 users and equality cannot
    // rest on the counts.
    usersB.remove(QStringLiteral("u0"));
    usersB.insert(QStringLiteral("u300"));
    EXPECT_FALSE(a == ContentShield(usersB, pathsB));
    // Users and paths are different sets: moving a member across makes another shield.
    EXPECT_FALSE(shieldOf({"x"}, {}) == shieldOf({}, {"x"}));
    // The hash also has to tell which of the two sets a member belongs to; simply mixing all
    // members together would give both shields the same value.
    EXPECT_NE(qHash(shieldOf({"x"}, {})), qHash(shieldOf({}, {"x"})));
    EXPECT_EQ(ContentShield::empty(), ContentShield());
}

TEST(ReportReason, labelDashDetailsTrimmedAndCut)
{
    const QString label = QStringLiteral("Spam or advertising");
    struct Case {
        const char* name;
        QString details;
        QString expected;
    };
    const QString details300 = QString(300, QLatin1Char('d'));
    const Case cases[] = {
        {"no details", QString(), label},
        {"only spaces", QStringLiteral("   \n\t "), label},
        {"details trimmed", QStringLiteral("  ads everywhere \n"), label + QStringLiteral(" \u2014 ads everywhere")},
        {"300 characters whole", details300, label + QStringLiteral(" \u2014 ") + details300},
    };
    for (const Case& c : cases) {
        const QString composed = composeReportReason(label, c.details);
        EXPECT_EQ(composed, c.expected) << c.name;
        // Storing leaves a composed reason unchanged while it fits: the longest here has 19 + 3 +
        // 300 = 322 characters, under the limit of 500.
        EXPECT_EQ(storedReportReason(composed), c.expected) << c.name;
    }

    const QString longReason = QStringLiteral("  ") + QString(600, QLatin1Char('x')) + QStringLiteral("  ");
    // Trimming comes before cutting. Cut first, the two leading spaces would use up room and leave
    // 498 letters.
    EXPECT_EQ(storedReportReason(longReason), QString(500, QLatin1Char('x')));
    // A character of two UTF-16 units is never cut in half.
    const QString emoji = QString(499, QLatin1Char('y')) + QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("zz");
    const QString cut = storedReportReason(emoji);
    // The emoji takes units 500 and 501, so a cut at 500 would split it. The whole character is
    // dropped and 499 letters remain.
    EXPECT_EQ(cut, QString(499, QLatin1Char('y')));
    EXPECT_LE(storedReportReason(QString(1000, QLatin1Char('z'))).size(), reportLimits::maxReasonLength);
}

TEST(ReportTarget, namesAndTextForms)
{
    // In the order of kReportTargets, as the loop pairs them by index. A target added there needs
    // its name at the same position here, or at() runs past the end of the list.
    const QStringList names{"user", "wall", "route", "comment", "invite"};
    for (std::size_t i = 0; i < kReportTargets.size(); ++i) {
        EXPECT_EQ(reportTargetName(kReportTargets[i]), names.at(static_cast<int>(i)));
        EXPECT_EQ(toString(kReportTargets[i]), QStringLiteral("ReportTarget.") + names.at(static_cast<int>(i)));
    }
    EXPECT_EQ(toString(ContentMenuResult::none), QStringLiteral("ContentMenuResult.none"));
    EXPECT_EQ(toString(ContentMenuResult::reported), QStringLiteral("ContentMenuResult.reported"));
    EXPECT_EQ(toString(ContentMenuResult::blocked), QStringLiteral("ContentMenuResult.blocked"));
}

}  // namespace
}  // namespace vrex::testing
