// Push on this desktop: no permission, no registration, and the backend's test request.
#include "core/push/PushService.h"
#include "tests/app/core/services/ServicesFixture.h"

using namespace vrex;
using namespace vrex::testing;
using namespace std::chrono_literals;

namespace {

// Adds nothing to the services fixture but a suite name of its own.
class PushTest : public ServicesTest {};

TEST_F(PushTest, permissionStaysUnsupportedAndRegistrationDoesNothing)
{
    int changes = 0;
    // Counting the notifications also catches a value that changed for a moment and was back by
    // the final check.
    ListenerHandle listening = PushService::permission().addListener([&] { ++changes; });
    EXPECT_EQ(awaitTask(PushService::requestAndRegister("u1")), PushPermission::unsupported);
    awaitTask(PushService::unregister("u1"));
    EXPECT_EQ(PushService::permission().value(), PushPermission::unsupported);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(toString(PushPermission::notAsked), "PushPermission.notAsked");
}

TEST_F(PushTest, aTestRequestIsOneDocumentRewrittenEachTime)
{
    const QString uid = signInAs("1");
    awaitTask(PushService::sendTest(db(), uid));
    // The whole map is compared, so any field besides createdAt would fail the test.
    EXPECT_EQ(*stored("pushTests/" + uid), (ValueMap{{"createdAt", now()}}));
    // Without this step both requests would carry the same time, and a second one that wrote
    // nothing would still pass.
    clock.advance(10s);
    awaitTask(PushService::sendTest(db(), uid));
    EXPECT_EQ(*stored("pushTests/" + uid), (ValueMap{{"createdAt", now()}}));

    // Only for oneself; a refused write fails the call.
    EXPECT_THROW(awaitTask(PushService::sendTest(db(), "someoneElse")), firestore::FirestoreException);
}

}  // namespace
