// The session's account actions answer through the real repositories on the embedded backend:
// profile writes reach users/{uid}, the photo goes to the file store and back out, sign-out ends
// the session.
#include "tests/app/features/accounts/repositories/RepositoriesFixture.h"

#include "core/account/AccountActions.h"
#include "core/services/AccountDeletionService.h"
#include "features/accounts/data/AccountsProviders.h"
#include "platform/providers/Providers.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;
using providers::ProviderContainer;

namespace {

// Adds a provider container to the repositories fixture, so that the actions are resolved as a
// session resolves them, with accountSessionOverrides() in place. Tests sign in first, call
// actions() and then compare the result with the stored documents.
class AccountActionsTest : public RepositoriesTest {
protected:
    std::shared_ptr<AccountActions> actions()
    {
        // Made on first use, after the test has signed in, and then reused; a new container for
        // each call would break the one-body-per-session check.
        if (!container) container = ProviderContainer::create(accountSessionOverrides());
        return container->read(accountActionsProvider);
    }

    std::shared_ptr<ProviderContainer> container;
};

TEST_F(AccountActionsTest, theSessionsActionsWriteTheProfileAndSignOutThroughTheRepositories)
{
    const QString uid = signInDirectly().uid();
    settle();
    const std::shared_ptr<AccountActions> session = actions();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(actions(), session) << "one body per session";

    ProfileChanges changes;
    // The outer spaces are there to be trimmed: the document and the signed-in user must both hold
    // "Jana Nová".
    changes.displayName = QStringLiteral("  Jana Nová ");
    changes.bio = QStringLiteral("Crimps and slabs");
    changes.telegram = QStringLiteral("@jana");
    awaitTask(session->updateProfile(uid, changes));
    std::optional<ValueMap> user = stored("users/" + uid);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->value("displayName"), Value("Jana Nová"));
    EXPECT_EQ(user->value("bio"), Value("Crimps and slabs"));
    EXPECT_EQ(user->value("telegram"), Value("@jana"));
    // The name is kept in two places, the document and the signed-in user, and one update has to
    // change both.
    EXPECT_EQ(backend->auth().currentUser()->displayName(), "Jana Nová");

    // A blank text deletes its field; a field not given stays.
    ProfileChanges clearing;
    clearing.displayName = QStringLiteral("Jana Nová");
    // An assigned null text still counts as given and clears the field, unlike bio, which is not
    // assigned here.
    clearing.telegram = QString();
    awaitTask(session->updateProfile(uid, clearing));
    user = stored("users/" + uid);
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->contains("telegram"));
    EXPECT_EQ(user->value("bio"), Value("Crimps and slabs"));

    // The photo: uploaded, its URL stored, then removed again.
    const QString picked = prefsDir.filePath("picked.jpg");
    // A real picture written as a JPEG file, so the upload has something it can decode.
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(picked, "JPEG", 85));
    const QString url = awaitTask(session->uploadAvatar(uid, picked));
    EXPECT_FALSE(url.isEmpty());
    EXPECT_EQ(stored("users/" + uid)->value("photoUrl"), Value(url));
    awaitTask(session->removeAvatar(uid));
    // Removing the photo deletes the field itself and does not leave a blank URL.
    EXPECT_FALSE(stored("users/" + uid)->contains("photoUrl"));

    EXPECT_NE(session->deletionAuth(), nullptr);

    awaitTask(session->signOut());
    settle();
    EXPECT_FALSE(backend->auth().currentUser());
}

TEST_F(AccountActionsTest, anotherUsersProfileIsRefusedByTheRules)
{
    // Signing in once as the other user gives a uid that belongs to someone else; the write below
    // is then tried from a different session.
    const QString other = signInAs(QStringLiteral("someone-else"));
    signOut();
    signInDirectly();
    settle();
    ProfileChanges changes;
    changes.displayName = QStringLiteral("Not me");
    EXPECT_ANY_THROW(awaitTask(actions()->updateProfile(other, changes)));
    // The other user may have no document, so an empty map stands in for it; what matters is that
    // the refused name was not stored.
    EXPECT_NE(stored("users/" + other).value_or(ValueMap{}).value("displayName"), Value("Not me"));
}

}  // namespace
