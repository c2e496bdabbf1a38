// The composition root's table of feature pages: the notification pages are the profile feature's,
// so the route table builds them in place of their placeholders.
#include "main/FeatureScreens.h"

#include <gtest/gtest.h>

namespace vrex::testing {
namespace {

TEST(FeatureScreens, theNotificationPagesAreTheProfileFeatures)
{
    const std::shared_ptr<const ScreenBuilders> screens = featureScreens();
    for (const char* name : {"NotificationsScreen", "NotificationSettingsScreen"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(screens->find(QString::fromLatin1(name)), nullptr);
    }
}

TEST(FeatureScreens, theFeedbackPageIsTheFeedbackFeatures)
{
    EXPECT_NE(featureScreens()->find(QStringLiteral("FeedbackScreen")), nullptr);
}

TEST(FeatureScreens, theCompetitionPagesAreTheCompetitionsFeatures)
{
    const std::shared_ptr<const ScreenBuilders> screens = featureScreens();
    for (const char* name : {"CompLiveScreen", "CompGateScreen", "CompJoinLinkScreen", "CompWatchScreen"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(screens->find(QString::fromLatin1(name)), nullptr);
    }
}

}  // namespace
}  // namespace vrex::testing
