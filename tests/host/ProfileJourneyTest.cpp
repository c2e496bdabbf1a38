// A climber with ascent records on the server opens the Profile entry of the real window, with the
// real application library and its embedded backend: the overview's tiles and rates count their
// sends, flash and project; a link to the sends tab opens that tab's page; log-out asks first,
// cancelling keeps the climber signed in and confirming ends on the sign-in page.
#include "core/platform/mac/frame/MacSidebar.h"
#include "core/profile/widgets/MetricRow.h"
#include "core/profile/widgets/StatTile.h"
#include "platform/router/Router.h"
#include "tests/host/RealAppFixture.h"

#include <QDateTime>

namespace vrex::host {
namespace {

using firestore::Value;
using firestore::ValueMap;

const QString kProfileWallId = QStringLiteral("wProfile01");

class ProfileJourneyTest : public testing::RealAppFixture {
protected:
    // The wall and route, and the climber's record of it as the server stores it after the app's
    // writes (the profile's clean-up keeps records of routes that exist).
    void seedAscent(const QString& routeId, std::int64_t attempts, bool sent, const QString& grade)
    {
        const Value at(QDateTime::currentDateTimeUtc());
        seed(QStringLiteral("walls/") + kProfileWallId,
             {{"name", "Boulder Bar"}, {"creatorId", "owner"}, {"createdAt", at}, {"routeCount", std::int64_t{4}}, {"hidden", false}});
        seed(QStringLiteral("walls/") + kProfileWallId + QStringLiteral("/routes/") + routeId,
             {{"name", Value(QString(QStringLiteral("Line ") + routeId))},
              {"grade", Value(grade)},
              {"wallId", Value(kProfileWallId)},
              {"creatorId", "owner"},
              {"createdAt", at},
              {"hidden", false}});
        ValueMap record{{"uid", Value(uid)},
                        {"routeId", Value(routeId)},
                        {"wallId", Value(kProfileWallId)},
                        {"attempts", Value(attempts)},
                        {"sent", Value(sent)},
                        {"originalGrade", Value(grade)},
                        {"routeName", Value(QString(QStringLiteral("Line ") + routeId))},
                        {"lastTryAt", at}};
        if (sent) record.insert(QStringLiteral("sentAt"), at);
        seed(QStringLiteral("userRouteStats/") + uid + QLatin1Char('_') + routeId, record);
    }
    SidebarRow* sidebarRow(const QString& label) const
    {
        for (SidebarRow* row : window().findChildren<SidebarRow*>()) {
            if (row->isVisible() && row->destination().label == label) return row;
        }
        return nullptr;
    }
    QString tileValue(const QString& name) const
    {
        auto* tile = qobject_cast<StatTile*>(shown(name));
        return tile ? tile->value() : QString();
    }
    QString metricValue(const QString& name) const
    {
        auto* row = qobject_cast<MetricRow*>(shown(name));
        return row ? row->value() : QString();
    }
};

TEST_F(ProfileJourneyTest, aClimbersProfileCountsTheirSendsOpensTheSendsTabAndLogsOutAfterAsking)
{
    startWindow();
    signInAsNewPerson();
    // Three sends (one a flash), and a project of five attempts.
    seedAscent(QStringLiteral("rA"), 0, true, QStringLiteral("6A"));
    seedAscent(QStringLiteral("rB"), 2, true, QStringLiteral("6B"));
    seedAscent(QStringLiteral("rC"), 4, true, QStringLiteral("6C"));
    seedAscent(QStringLiteral("rP"), 5, false, QStringLiteral("7A"));

    ASSERT_TRUE(waitUntil([&] { return sidebarRow(QStringLiteral("Profile")) != nullptr; }));
    click(sidebarRow(QStringLiteral("Profile")));
    ASSERT_TRUE(waitFor(QStringLiteral("profile-tab-0")));
    ASSERT_TRUE(waitUntil([&] { return tileValue(QStringLiteral("statSends")) == QStringLiteral("3"); }))
        << tileValue(QStringLiteral("statSends")).toStdString();
    EXPECT_EQ(tileValue(QStringLiteral("statAttempts")), QStringLiteral("11"));
    EXPECT_EQ(tileValue(QStringLiteral("statFlashes")), QStringLiteral("1"));
    EXPECT_EQ(metricValue(QStringLiteral("metricFlashRate")), QStringLiteral("33%"));
    EXPECT_EQ(metricValue(QStringLiteral("metricAverageAttempts")), QStringLiteral("3.7"));

    // A link to the sends tab makes the profile's page of that tab.
    router::Router* router = router::Router::maybeOf(shown(QStringLiteral("profile-tab-0")));
    ASSERT_NE(router, nullptr);
    router->go(QStringLiteral("/profile?tab=prelezene"));
    ASSERT_TRUE(waitFor(QStringLiteral("profile-tab-2")));
    EXPECT_EQ(shown(QStringLiteral("profile-tab-0")), nullptr);

    // Log-out asks; cancelling keeps the climber signed in.
    click(QStringLiteral("profileLogOutButton"));
    click(QStringLiteral("cancel"));
    // Closed once its closing has ended (until then its dimmed area takes the clicks).
    ASSERT_TRUE(waitUntil([&] { return !router->rootNavigator().top()->isModal(); }));
    EXPECT_TRUE(auth::Auth::instance().currentUser().has_value());
    EXPECT_NE(shown(QStringLiteral("profile-tab-2")), nullptr);

    // Confirming signs out through the account's actions and ends on the sign-in page.
    ASSERT_TRUE(tapUntilShown(QStringLiteral("profileLogOutButton"), QStringLiteral("confirm")));
    click(QStringLiteral("confirm"));
    ASSERT_TRUE(waitFor(QStringLiteral("LoginScreen")));
    EXPECT_FALSE(auth::Auth::instance().currentUser().has_value());
}

}  // namespace
}  // namespace vrex::host
