// Locations are reported (crash breadcrumbs, analytics screens) without competition passwords or
// friend codes.
#include "core/router/LocationMasking.h"
#include "core/router/ScreenTracking.h"

#include <gtest/gtest.h>

namespace vrex {
namespace {

// Each row compares the whole masked string, so it catches a leaked secret as well as damage to
// the text around it. The cut falls at the first dot: "c1.pa.ss.word" becomes "c1.***", and a
// token without a dot is masked entirely. Inside a from value the stars carry the encoding of
// their level, %2A one level down and %252A two levels down.
TEST(LocationMasking, hidesJoinPasswordsAndFriendCodesWherever)
{
    const struct {
        const char* location;
        const char* reported;
    } cases[] = {
        {"/comp/c1.secret", "/comp/c1.***"},
        {"/comp/c1.pa.ss.word", "/comp/c1.***"},
        {"/comp/c1.pa%23ss%3Fword", "/comp/c1.***"},
        {"/comp/tokenwithoutdot", "/comp/***"},
        {"/friend/user1.0123456789abcdef0123456789abcdef", "/friend/user1.***"},
        // Remembered inside a redirect, also twice over.
        {"/onboarding?from=%2Fcomp%2Fc1.secret", "/onboarding?from=%2Fcomp%2Fc1.%2A%2A%2A"},
        {"/login?from=%2Ffriend%2Fu1.abcdefabcdefabcdef", "/login?from=%2Ffriend%2Fu1.%2A%2A%2A"},
        {"/splash?from=%2Flogin%3Ffrom%3D%252Fcomp%252Fc1.secret",
         "/splash?from=%2Flogin%3Ffrom%3D%252Fcomp%252Fc1.%252A%252A%252A"},
        // Parameters named like secrets.
        {"/comp-panel/create?id=d1&password=hunter2", "/comp-panel/create?id=d1&password=***"},
        {"/walls/w1?code=123&tag=crimp", "/walls/w1?code=***&tag=crimp"},
        {"/x#/comp/c1.secret", "/x#/comp/c1.***"},
        // Nothing secret: unchanged.
        {"/walls/w1?tag=crimp", "/walls/w1?tag=crimp"},
        {"/competitions/c1/gate", "/competitions/c1/gate"},
        {"/comp-panel/c1", "/comp-panel/c1"},
        {"/r/abcd12", "/r/abcd12"},
        {"/home", "/home"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(maskLocationSecrets(QString::fromUtf8(c.location)), QString::fromUtf8(c.reported)) << c.location;
    }
}

TEST(ScreenTracking, everyReporterGetsTheMaskedLocation)
{
    QStringList crash;
    QStringList analytics;
    // The reporters write into local lists by reference, so both must be removed before the test
    // returns; the number from addReporter is the handle removeReporter takes.
    const int a = ScreenTracking::addReporter([&](const QString& l) { crash << l; });
    const int b = ScreenTracking::addReporter([&](const QString& l) { analytics << l; });
    ScreenTracking::report(QStringLiteral("/comp/c1.secret"));
    // With the first reporter gone, /home reaches only the second, which leaves one entry in crash
    // and two in analytics.
    ScreenTracking::removeReporter(a);
    ScreenTracking::report(QStringLiteral("/home"));
    ScreenTracking::removeReporter(b);
    EXPECT_EQ(crash, QStringList{QStringLiteral("/comp/c1.***")});
    EXPECT_EQ(analytics, (QStringList{QStringLiteral("/comp/c1.***"), QStringLiteral("/home")}));
}

}  // namespace
}  // namespace vrex
