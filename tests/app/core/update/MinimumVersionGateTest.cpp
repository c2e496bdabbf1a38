// The minimum-version gate against the published release state in the embedded database: when it
// blocks, how nothing but a newer version gets rid of its panel, and who may read and write the
// release state.
#include "core/config/AppConfig.h"
#include "core/update/UpdateCheckService.h"
#include "platform/auth/Auth.h"
#include "platform/firestore/Firestore.h"
#include "platform/firestore/FirestoreException.h"
#include "platform/firestore/References.h"
#include "platform/firestore/Snapshots.h"
#include "tests/app/core/update/UpdateFlowFixture.h"

using namespace std::chrono_literals;

namespace vrex::testing {
namespace {

// Publishes a release state to the test backend, runs the version check and reads the dialogs that
// result. Tests publish first, start checkAndPrompt, let events settle and then look at the top
// dialog. A blocked check stays unfinished as long as its panel stands and ends with the window,
// so it is held as a started task and not awaited. The last test leaves the dialogs aside and
// tries reads and writes on the document directly.
class MinimumVersionGateTest : public UpdateFlowTest {
protected:
    QString requiredTitle() const { return english->updRequiredTitle(); }
    QString website() const { return english->updOpenWebsite(); }
};

TEST_F(MinimumVersionGateTest, onlyAVersionBelowThePublishedMinimumIsBlocked)
{
    // The running version is 1.12.33.
    struct Case {
        const char* name;
        std::optional<Value> minimumVersion;  // none: the field is absent
        bool blocked;
    };
    // Parts are compared as numbers from left to right. 1.12.100 blocks because 100 is above 33,
    // though as text "100" sorts before "33". With weights of 10000, 100 and 1, 1.11.150 would
    // give 11250 against 11233 for 1.12.33, yet it must not block because 11 is below 12.
    const std::vector<Case> cases{
        {"one patch above", Value("1.12.34"), true},
        {"a minor above, with blanks around", Value("  1.13  "), true},
        {"a part of 100 or more", Value("1.12.100"), true},
        {"the running version itself", Value("1.12.33"), false},
        {"below, although a weighted sum of its parts would be above", Value("1.11.150"), false},
        {"a fourth part is ignored", Value("1.12.33.9"), false},
        {"all zero", Value("0.0.0"), false},
        {"blank", Value("   "), false},
        {"null", Value(nullptr), false},
        {"absent", std::nullopt, false},
        {"not a text", Value(20000), false},
        {"a map", Value(ValueMap{{"macos", "9.0.0"}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row gets its own window and closes it again, so a panel from one row cannot be
        // counted in the next.
        openWindow();
        // The latest version equals the running one, so no offer of a newer version can open a
        // dialog and blur the count.
        ValueMap fields{{"latestVersion", "1.12.33"}};
        if (c.minimumVersion) fields.insert(QStringLiteral("minimumVersion"), *c.minimumVersion);
        publish(fields);
        const StartedTask<void> check(UpdateCheckService::checkAndPrompt(home()));
        settle();
        if (c.blocked) {
            EXPECT_EQ(openDialogs(), 1);
            EXPECT_EQ(topTitle(), requiredTitle());
            EXPECT_EQ(top()->body().body, english->updRequiredBody());
            // The website button is the only one: the panel offers no way to put the update off.
            EXPECT_EQ(topButtons(), QStringList{website()});
            EXPECT_FALSE(top()->isDismissible());
            EXPECT_FALSE(check.isDone());
        } else {
            EXPECT_EQ(openDialogs(), 0);
            // A minimum that is missing or unreadable must end the check normally, without a
            // dialog and without an error.
            EXPECT_TRUE(check.isDone());
            EXPECT_FALSE(check.failed());
        }
        closeWindow();
        // Closing the window also finishes a blocked check, so its task does not outlive the
        // window it was asked for.
        EXPECT_TRUE(check.isDone());
    }
}

TEST_F(MinimumVersionGateTest, nothingButItsOwnButtonReachesTheRequiredPanelAndThatOnlyOpensTheDownloadPage)
{
    publish({{"minimumVersion", "9.0.0"}});
    const StartedTask<void> check(UpdateCheckService::checkAndPrompt(home()));
    settle();
    ASSERT_EQ(topTitle(), requiredTitle());

    // The ways out are tried one after the other on the same panel, and each message names the one
    // that got through.
    pressEscape();
    EXPECT_EQ(topTitle(), requiredTitle()) << "Escape";
    menuBack();
    EXPECT_EQ(topTitle(), requiredTitle()) << "the menu's Back";
    router->maybePop();
    settle();
    EXPECT_EQ(topTitle(), requiredTitle()) << "the back request";
    clickOutside();
    EXPECT_EQ(topTitle(), requiredTitle()) << "a click outside";
    // A menu command that navigates takes the page under the panel away; the panel stands again
    // over the new page.
    router->go(QStringLiteral("/elsewhere"));
    settle();
    EXPECT_EQ(page()->objectName(), QStringLiteral("elsewhere"));
    EXPECT_EQ(topTitle(), requiredTitle()) << "a navigation from the menu";
    // The panel came back over the new page exactly once; the old one may not remain beside it.
    EXPECT_EQ(openDialogs(), 1);

    press(website());
    // Comparing the whole list also shows that none of the attempts above opened a link.
    EXPECT_EQ(links.opened, QList<QUrl>{QUrl(AppConfig::storeUrl())});
    EXPECT_EQ(topTitle(), requiredTitle());
    // Opening the page does not count as updating, so the check goes on waiting behind its panel.
    EXPECT_FALSE(check.isDone());
}

TEST_F(MinimumVersionGateTest, theNextPeriodicCheckDoesNotStackASecondPanel)
{
    publish({{"minimumVersion", "9.0.0"}});
    const StartedTask<void> first(UpdateCheckService::checkAndPrompt(home()));
    settle();
    ASSERT_EQ(openDialogs(), 1);

    clock.advance(6h);
    const StartedTask<void> second(UpdateCheckService::checkAndPrompt(home()));
    settle();
    EXPECT_EQ(openDialogs(), 1);
    // The second check finds the panel standing and returns at once, while the first still waits
    // for it.
    EXPECT_TRUE(second.isDone());
    EXPECT_FALSE(first.isDone());

    // The panel's window goes (a new session): the next window is blocked again.
    closeWindow();
    EXPECT_TRUE(first.isDone());
    openWindow();
    const StartedTask<void> third(UpdateCheckService::checkAndPrompt(home()));
    settle();
    // The mark that a panel is open has to go with its window; if it stayed, this check would
    // return like the second one and block nothing.
    EXPECT_EQ(openDialogs(), 1);
    EXPECT_EQ(topTitle(), requiredTitle());
}

TEST_F(MinimumVersionGateTest, aReadThatFailsBlocksNothing)
{
    // This minimum would block if it could be read, so the missing dialog below is due to the
    // failed read.
    publish({{"minimumVersion", "9.0.0"}});
    // Signed out, the release state may not be read.
    awaitTask(backend->auth().signOut());
    const StartedTask<void> check(UpdateCheckService::checkAndPrompt(home()));
    ASSERT_TRUE(check.finish());
    // The check keeps the read error to itself: its task ends without passing the exception on to
    // the caller.
    EXPECT_FALSE(check.failed());
    EXPECT_EQ(openDialogs(), 0);
}

TEST_F(MinimumVersionGateTest, signedInClientsReadTheReleaseStateAndNobodyWritesIt)
{
    publish({{"minimumVersion", "1.0.0"}, {"latestVersion", "1.13.0"}});
    const auto document = firestore::Firestore::instance().doc(QStringLiteral("config/app_version"));
    // Turns the outcome into a value: the code of a FirestoreException, or nullopt when the call
    // succeeds. A write that is wrongly allowed therefore fails the comparison; other exceptions
    // pass through and fail the test.
    const auto codeOf = [](const std::function<void()>& run) -> std::optional<firestore::ErrorCode> {
        try {
            run();
        } catch (const firestore::FirestoreException& e) {
            return e.code();
        }
        return std::nullopt;
    };

    EXPECT_EQ(awaitTask(document.get()).get("latestVersion"), Value("1.13.0"));
    // 0.0.1 is lower than the published 1.0.0, so a client able to write it could lift the block
    // for everyone.
    const ValueMap raised{{"minimumVersion", "0.0.1"}};
    EXPECT_EQ(codeOf([&] { awaitTask(document.set(raised)); }), firestore::ErrorCode::PermissionDenied);
    EXPECT_EQ(codeOf([&] { awaitTask(document.remove()); }), firestore::ErrorCode::PermissionDenied);

    awaitTask(backend->auth().signOut());
    settle();
    // Asks the server explicitly, because the read made while signed in could otherwise be
    // answered from a local copy.
    EXPECT_EQ(codeOf([&] { awaitTask(document.get(firestore::GetOptions{firestore::Source::Server})); }),
              firestore::ErrorCode::PermissionDenied);
    EXPECT_EQ(codeOf([&] { awaitTask(document.set(raised)); }), firestore::ErrorCode::PermissionDenied);
    // What the server keeps is what the operators published.
    const auto stored = backend->firestoreEngine().backend()->document(QStringLiteral("config/app_version"));
    // Read from the backend's own store and not through the client. That the document is still
    // there shows that the refused removal had no effect.
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->data->value(QStringLiteral("minimumVersion")), Value("1.0.0"));
}

}  // namespace
}  // namespace vrex::testing
