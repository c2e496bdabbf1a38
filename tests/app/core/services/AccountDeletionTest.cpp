// Deleting an account: the user's data in pages of 400, the profile, the storage folder, the account.
#include "core/services/AccountDeletionService.h"
#include "core/services/PagedDelete.h"
#include "platform/auth/embedded/EmbeddedAuthEngine.h"
#include "platform/storage/Storage.h"
#include "tests/app/core/services/ServicesFixture.h"

using namespace vrex;
using namespace vrex::testing;
using namespace std::chrono_literals;
using firestore::FilterOperator;

namespace {

// The sign-in side as the authentication repository provides it: a real re-authentication with a
// fresh provider token, unless a test says otherwise.
class Repository final : public AccountDeletionAuth {
public:
    // The optional text it yields is an Apple authorization code: with "apple-code" the deletion
    // calls revokeAppleToken with it, and with nullopt it revokes nothing.
    std::function<QCoro::Task<std::optional<QString>>()> onReauthenticate;
    // Not owned. signOut() dereferences it without a check, so SetUp has to fill it in before a
    // deletion runs.
    auth::Auth* signIn = nullptr;
    int reauthentications = 0;
    int signOuts = 0;
    QStringList revoked;

    QCoro::Task<std::optional<QString>> reauthenticate() override
    {
        // Counted before the callback runs, so an attempt that ends in an exception is counted
        // too.
        ++reauthentications;
        return onReauthenticate();
    }
    QCoro::Task<> revokeAppleToken(QString code) override
    {
        revoked << code;
        co_return;
    }
    QCoro::Task<> signOut() override
    {
        ++signOuts;
        return signIn->signOut();
    }
};

// Each test starts with a repository whose re-authentication really succeeds for the user signed
// in as "1". Tests that need a refusal, or a proof that is not renewed, replace the callback.
class AccountDeletionTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        repository->signIn = &signIn();
        // The coroutine reaches `this` through the closure stored in onReauthenticate. Assigning a
        // new callback while a re-authentication is still suspended would destroy that closure
        // under it, so tests swap it only between deletions.
        repository->onReauthenticate = [this]() -> QCoro::Task<std::optional<QString>> {
            // The token's subject is "1", the same id the tests give to signInAs, so the proof is
            // for the account being deleted.
            const auth::AuthCredential proof = auth::GoogleAuthProvider::credential(
                providerToken({{"sub", "1"}, {"email", "climber1@example.com"}}));
            // Dereferenced without a check: this callback may only run while somebody is signed
            // in.
            const auth::User user = *signIn().currentUser();
            co_await user.reauthenticateWithCredential(proof);
            co_return std::nullopt;
        };
    }

    // Seeds many documents in commits of at most 500 writes.
    void seedAll(const std::vector<std::pair<QString, ValueMap>>& documents)
    {
        // The inner bound stops at the end of the list, so the last commit may be smaller: 969
        // documents go as 500 and 469. An empty list commits nothing.
        for (std::size_t start = 0; start < documents.size(); start += 500) {
            std::vector<firestore::Write> writes;
            for (std::size_t i = start; i < std::min(documents.size(), start + 500); ++i)
                writes.push_back(firestore::Write::set(documents[i].first, documents[i].second));
            // Written straight to the backend with the server's auth, so one call can seed several
            // users' documents, whoever is signed in.
            backend->firestoreEngine().backend()->commit(writes, firestore::embedded::Auth::server());
        }
    }
    int countWhere(const QString& collection, const QString& field, const QString& value)
    {
        // Walks the whole collection in the backend and compares the field here, so the check does
        // not depend on the filtered queries that the deletion itself uses.
        firestore::QueryDefinition query;
        query.collectionPath = collection;
        int n = 0;
        for (const auto& document : backend->firestoreEngine().backend()->documentsOf(query)) {
            if (document.data->value(field) == Value(value)) ++n;
        }
        return n;
    }
    void upload(const QString& path)
    {
        awaitTask(backend->storage().ref(path).putData(QByteArray("jpeg")).result());
    }
    bool fileExists(const QString& path)
    {
        // Every StorageException counts as a missing file, so the caller has to be signed in as
        // someone who may read the path before a false means that the file is gone.
        try {
            awaitTask(backend->storage().ref(path).getMetadata());
            return true;
        } catch (const storage::StorageException&) {
            return false;
        }
    }

    // Jana's data, and what others hold that must stay.
    void seedAccount(const QString& jana, int ascents)
    {
        // Most collections hold a document of Jana's next to one of Petr's, so a filter that is
        // too wide shows up as a lost neighbour. The follows cover both directions plus one pair
        // without her. Her own userPrefs and rateLimits documents are here because the deletion
        // leaves them in place.
        std::vector<std::pair<QString, ValueMap>> documents{
            {"users/" + jana, {{"displayName", "Jana"}}},
            {"users/" + jana + "/private/account", {{"email", "jana@example.com"}}},
            {"users/petr", {{"displayName", "Petr"}}},
            {"users/" + jana + "/notifications/n1", {{"kind", "follow"}}},
            {"users/" + jana + "/notifications/n2", {{"kind", "comment"}}},
            {"users/" + jana + "/blocks/spammer", {{"at", 1}}},
            {"userRouteStats/petr_r1", {{"uid", "petr"}}},
            {"invites/i1", {{"ownerId", jana}}},
            {"invites/i2", {{"ownerId", "petr"}}},
            {"favorites/f1", {{"userId", jana}, {"wallId", "w1"}}},
            {"favorites/f2", {{"userId", "petr"}, {"wallId", "w1"}}},
            {"routeFavorites/rf1", {{"userId", jana}, {"wallId", "w1"}, {"routeId", "r1"}}},
            {"follows/" + jana + "_petr", {{"followerId", jana}, {"followedId", "petr"}}},
            {"follows/petr_" + jana, {{"followerId", "petr"}, {"followedId", jana}}},
            {"follows/petr_karel", {{"followerId", "petr"}, {"followedId", "karel"}}},
            {"userCounters/" + jana, {{"routesToday", 2}}},
            {"userCounters/petr", {{"routesToday", 1}}},
            {"userPrefs/" + jana, {{"display", ValueMap{{"theme", "dark"}}}}},
            {"rateLimits/" + jana, {{"comment", now()}}},
        };
        // The ascents are what makes the data span pages: the 19 fixed documents above add only
        // one more userRouteStats record, and that one is Petr's.
        for (int i = 0; i < ascents; ++i)
            documents.push_back({QStringLiteral("userRouteStats/%1_r%2").arg(jana).arg(i), {{"uid", jana}, {"routeId", i}}});
        seedAll(documents);
    }

    // Shared with the service during a deletion, while the fixture keeps its own handle to read
    // the counters afterwards.
    std::shared_ptr<Repository> repository = std::make_shared<Repository>();
};

// Runs the whole deletion once and then checks each side separately: the reads it cost, the
// documents gone and kept, the account, the session and the files.
TEST_F(AccountDeletionTest, theUsersDataGoesInPagesThenTheProfileFilesAndAccount)
{
    const QString jana = signInAs("1");
    seedAccount(jana, 950);
    // Two files lie directly in the user's folder and one in a sub-folder, which separates a flat
    // listing from a recursive one.
    upload("users/" + jana + "/avatar.jpg");
    upload("users/" + jana + "/old.jpg");
    upload("users/" + jana + "/drafts/keep.jpg");

    // The scripted engine is used here for its read counters; no outcome is scripted, so reads and
    // writes behave normally.
    auto engine = scripted();
    AccountDeletionService service(firestore::Firestore(engine), signIn(), backend->storage());
    awaitTask(service.deleteCurrentUser(repository), 30000);

    // The third page holds 150, fewer than 400, which already proves it was the last. No fourth
    // read follows.
    EXPECT_EQ(engine->queryReads("userRouteStats"), 3);  // 400, 400, 150
    // Jana can be the followerId or the followedId, which takes one query for each field. Each
    // finds a single document and ends after that page.
    EXPECT_EQ(engine->queryReads("follows"), 2);         // either end, one short page each
    EXPECT_EQ(countWhere("userRouteStats", "uid", jana), 0);
    const QStringList gone{"users/" + jana,
                           "users/" + jana + "/private/account",
                           "emailLookup/" + jana,
                           "users/" + jana + "/notifications/n1",
                           "users/" + jana + "/notifications/n2",
                           "users/" + jana + "/blocks/spammer",
                           "invites/i1",
                           "favorites/f1",
                           "routeFavorites/rf1",
                           "follows/" + jana + "_petr",
                           "follows/petr_" + jana,
                           "userCounters/" + jana};
    for (const QString& path : gone) EXPECT_FALSE(exists(path)) << path.toStdString();
    // The last two are Jana's own documents, not a neighbour's: a change that also removes them
    // has to change this list.
    const QStringList kept{"users/petr",        "userRouteStats/petr_r1", "invites/i2",          "favorites/f2",
                           "follows/petr_karel", "userCounters/petr",      "userPrefs/" + jana, "rateLimits/" + jana};
    for (const QString& path : kept) EXPECT_TRUE(exists(path)) << path.toStdString();

    // The account is checked at the auth server and the session on the client, since either could
    // remain without the other.
    EXPECT_FALSE(backend->authEngine().user(jana));
    EXPECT_FALSE(signIn().currentUser());
    EXPECT_EQ(repository->reauthentications, 1);
    EXPECT_EQ(repository->signOuts, 1);
    // The default callback returned no code, so there was nothing to revoke.
    EXPECT_TRUE(repository->revoked.isEmpty());

    // Files directly in the folder are gone; a sub-folder is not walked. (Read as another user.)
    signInAs("2");
    EXPECT_FALSE(fileExists("users/" + jana + "/avatar.jpg"));
    EXPECT_FALSE(fileExists("users/" + jana + "/old.jpg"));
    EXPECT_TRUE(fileExists("users/" + jana + "/drafts/keep.jpg"));
}

// Only a page with fewer than 400 documents ends the loop. With n documents that makes n / 400 + 1
// reads in whole numbers: 0 gives 1, 400 gives 2 (400, 0), 401 gives 2 (400, 1) and 800 gives 3
// (400, 400, 0).
TEST_F(AccountDeletionTest, aFullLastPageNeedsOneMoreReadToKnowItWasTheLast)
{
    const QString jana = signInAs("1");
    struct Case {
        int documents;
        int reads;
    };
    for (const Case c : {Case{0, 1}, Case{400, 2}, Case{401, 2}, Case{800, 3}}) {
        SCOPED_TRACE(c.documents);
        std::vector<std::pair<QString, ValueMap>> documents;
        // The same ids return in each round, which works because the round before is checked to
        // have left none behind.
        for (int i = 0; i < c.documents; ++i)
            documents.push_back({QStringLiteral("userRouteStats/%1_r%2").arg(jana).arg(i), {{"uid", jana}}});
        seedAll(documents);
        // A new engine per round starts the read count from zero.
        auto engine = scripted();
        const firestore::Query mine = firestore::Firestore(engine).collection("userRouteStats").where("uid", FilterOperator::Equal, jana);
        // The result is the total over all pages, not the size of the last one.
        EXPECT_EQ(awaitTask(deleteInPages(mine), 30000), c.documents);
        EXPECT_EQ(engine->queryReads("userRouteStats"), c.reads);
        EXPECT_EQ(countWhere("userRouteStats", "uid", jana), 0);
    }
}

// Three obstacles in the order the deletion meets them: no user, a refused re-authentication, and
// a first page that cannot be read.
TEST_F(AccountDeletionTest, aDeletionThatCannotStartRemovesNothing)
{
    // Built before anyone signs in and used for all three attempts, so the service has to look up
    // the current user on each call.
    AccountDeletionService service(db(), signIn(), backend->storage());
    try {
        awaitTask(service.deleteCurrentUser(repository));
        // FAIL() records the failure and returns from the test without throwing, so the catch
        // below cannot swallow it.
        FAIL() << "deleted without a user";
    } catch (const auth::AuthException& e) {
        EXPECT_EQ(e.message(), "No authenticated user");
    }

    const QString jana = signInAs("1");
    seedAccount(jana, 3);
    repository->onReauthenticate = []() -> QCoro::Task<std::optional<QString>> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine.
        // Without it the exception would leave the call itself instead of travelling inside the
        // returned task.
        throw auth::AuthException(QString::fromLatin1(auth::codes::kInternalError), "Re-authentication cancelled");
        co_return std::nullopt;
    };
    EXPECT_THROW(awaitTask(service.deleteCurrentUser(repository)), auth::AuthException);
    // All three ascents remain, which shows that re-authentication comes before the first
    // deletion.
    EXPECT_EQ(countWhere("userRouteStats", "uid", jana), 3);
    EXPECT_TRUE(exists("users/" + jana));
    EXPECT_TRUE(backend->authEngine().user(jana));

    // Offline, the first page cannot be read from the server: it fails at once, nothing removed.
    repository->onReauthenticate = []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    setNetwork(false);
    // The exception type tells the step: re-authentication succeeded this time, so the error comes
    // from Firestore and not from auth.
    EXPECT_THROW(awaitTask(service.deleteCurrentUser(repository)), firestore::FirestoreException);
    setNetwork(true);
    EXPECT_TRUE(exists("users/" + jana + "/notifications/n1"));
}

// The steps are not one transaction. When the account step fails, the data removed before it stays
// removed, and the account is still there.
TEST_F(AccountDeletionTest, anOldProofFailsTheAccountStepAfterTheDataIsGone)
{
    const QString jana = signInAs("1");
    seedAccount(jana, 2);
    // Ages the sign-in by ten minutes. The callback below reports success without calling
    // reauthenticateWithCredential, so nothing renews it before the account is to be deleted.
    clock.advance(10min);
    repository->onReauthenticate = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("apple-code"); };
    AccountDeletionService service(db(), signIn(), backend->storage());
    try {
        awaitTask(service.deleteCurrentUser(repository));
        FAIL() << "the account was deleted on an old proof";
    } catch (const auth::AuthException& e) {
        EXPECT_EQ(e.code(), auth::codes::kRequiresRecentLogin);
    }
    EXPECT_FALSE(exists("users/" + jana));
    // The code reached the revocation even though the account could not be deleted.
    EXPECT_EQ(repository->revoked, QStringList{"apple-code"});
    EXPECT_TRUE(backend->authEngine().user(jana));
    // Signing out belongs to a completed deletion; after this failure the session stays.
    EXPECT_EQ(repository->signOuts, 0);
}

}  // namespace
