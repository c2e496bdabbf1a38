/*
 * Holds the JSON and the PostgreSQL account store to the same expectations, then tests sign-ins
 * that race over shared tables and refresh tokens kept in PostgreSQL. The contract tests reach the
 * store under test through store_, which SetUp makes for the parameter. The race tests put several
 * AccountService objects over the same database, and LookedTooEarly hides an account from the
 * first lookups of one of them, so that the outcome depends on what happens at the write. The last
 * tests follow tokens to their end and stop the database server under a store in use.
 */
#include "platform/auth/AccountService.h"
#include "platform/auth/AuthException.h"
#include "platform/auth/embedded/JsonAccountStore.h"
#include "platform/auth/postgres/PgAccountStore.h"
#include "platform/auth/postgres/PgRefreshTokens.h"
#include "tests/platform/auth/AuthTestSupport.h"
#include "tests/platform/auth/postgres/AccountsDatabase.h"
#include "tests/support/TemporaryFolders.h"

#include <QtConcurrent/QtConcurrentRun>

using namespace vrex;
using namespace vrex::testing;
using auth::AccountStore;

namespace {

// Builds an account with much for a store to lose: a name beyond ASCII, two identities and
// optional fields both set and unset. The second identity derives its uid from the first, g-1
// giving g-1-apple, so accounts with different provider uids share neither.
AccountStore::Account sampleAccount(const QString& uid, const QString& email, const QString& providerUid)
{
    AccountStore::Account account;
    account.record.uid = uid;
    account.record.email = email;
    account.record.emailVerified = true;
    account.record.displayName = QStringLiteral("Jana Nováková");
    // The 125 ms would be lost in a store that keeps whole seconds, and the comparison would fail.
    account.record.metadata.creationTime = QDateTime(QDate(2026, 2, 1), QTime(8, 0, 0, 125), Qt::UTC);
    account.record.metadata.lastSignInTime = QDateTime(QDate(2026, 2, 3), QTime(18, 30), Qt::UTC);
    account.record.providerData = {
        auth::UserInfo{QStringLiteral("google.com"), providerUid, email, QStringLiteral("Jana"), std::nullopt},
        auth::UserInfo{QStringLiteral("apple.com"), providerUid + "-apple", std::nullopt, std::nullopt,
                       QStringLiteral("https://photos.example.com/j.png")}};
    return account;
}

// A missing account counts as different, so callers need no check of their own. The disabled flag
// lies outside the record and is compared separately.
bool sameAccount(const std::optional<AccountStore::Account>& found, const AccountStore::Account& expected)
{
    return found && found->record == expected.record && found->disabled == expected.disabled;
}

// Both stores keep one contract: the JSON file of the app and the tables of vrex-server.
enum class StoreKind { json, postgres };

class AccountStoreContractTest : public AccountsDatabaseTest, public ::testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override
    {
        AccountsDatabaseTest::SetUp();
        // A skip in the base set-up returns only from that function, so it has to be noticed here
        // before a connection is asked for. It applies to the JSON store as well.
        if (IsSkipped()) return;
        if (GetParam() == StoreKind::json) {
            auto json = std::make_shared<auth::JsonAccountStore>(folder_.path());
            // The folder is still empty here, and loading from it has to succeed.
            ASSERT_TRUE(json->load(nullptr));
            store_ = json;
        } else {
            store_ = std::make_shared<auth::PgAccountStore>(connection());
        }
    }

    // The store is declared after the folder, so it is released first, and both go before the
    // members of the database fixture below them.
    vrex::testing::TemporaryDir folder_;
    std::shared_ptr<AccountStore> store_;
};

}  // namespace

TEST_P(AccountStoreContractTest, anAccountIsFoundWholeByUidByEachIdentityAndByItsAddressInAnyCase)
{
    const AccountStore::Account jana = sampleAccount("uid-jana", "Jana@Example.com", "g-1");
    // The opposite of the first account: no address, no name, no times, and disabled. Unset fields
    // must come back unset, not as empty values.
    AccountStore::Account other = sampleAccount("uid-other", "other@example.com", "g-2");
    other.record.email.reset();
    other.record.displayName.reset();
    other.record.metadata = {};
    // For a uid not stored yet, put takes the flag as given. Over an existing account it does not,
    // as the later part of this test shows.
    other.disabled = true;
    ASSERT_EQ(store_->put(jana), AccountStore::PutResult::stored);
    ASSERT_EQ(store_->put(other), AccountStore::PutResult::stored);

    EXPECT_TRUE(sameAccount(store_->find("uid-jana"), jana));
    EXPECT_TRUE(sameAccount(store_->find("uid-other"), other));
    EXPECT_TRUE(sameAccount(store_->findByProvider("google.com", "g-1"), jana));
    EXPECT_TRUE(sameAccount(store_->findByProvider("apple.com", "g-1-apple"), jana));
    EXPECT_TRUE(sameAccount(store_->findByEmail("jana@example.COM"), jana));

    // The lookups run while this table is being filled, when both accounts are stored. Each comes
    // close to a real entry: g-1 exists, but under google.com, and "%@example.com" would find the
    // first account if the address were treated as an SQL pattern.
    const struct {
        const char* lookup;
        std::optional<AccountStore::Account> found;
    } missing[] = {
        {"an unknown uid", store_->find("uid-nobody")},
        {"an identity of another provider", store_->findByProvider("apple.com", "g-1")},
        {"an unknown identity", store_->findByProvider("google.com", "g-3")},
        {"part of an address", store_->findByEmail("jana@")},
        {"an address as a pattern", store_->findByEmail("%@example.com")},
    };
    for (const auto& each : missing) EXPECT_FALSE(each.found) << each.lookup;

    // A put replaces the whole account but its flag: fields cleared and an identity dropped stay so.
    AccountStore::Account changed = jana;
    changed.record.displayName.reset();
    changed.record.providerData.removeLast();
    changed.disabled = true;
    ASSERT_EQ(store_->put(changed), AccountStore::PutResult::stored);
    // The put asked for disabled, but the stored account was enabled and keeps its own flag, so
    // the expected copy goes back to false.
    changed.disabled = false;
    EXPECT_TRUE(sameAccount(store_->find("uid-jana"), changed));
    // The dropped identity must stop leading to the account as well, not just vanish from its
    // list.
    EXPECT_FALSE(store_->findByProvider("apple.com", "g-1-apple"));

    // Removal takes the remaining identity along and leaves the other account as it was.
    ASSERT_TRUE(store_->remove("uid-jana"));
    EXPECT_FALSE(store_->find("uid-jana"));
    EXPECT_FALSE(store_->findByProvider("google.com", "g-1"));
    EXPECT_TRUE(sameAccount(store_->find("uid-other"), other));
}

TEST_P(AccountStoreContractTest, aSecondAccountWithATakenAddressOrIdentityIsRefusedAndLeavesNothing)
{
    const AccountStore::Account jana = sampleAccount("uid-jana", "jana@example.com", "g-1");
    ASSERT_EQ(store_->put(jana), AccountStore::PutResult::stored);

    // Each row collides in one respect only: the first has a free identity, g-9, and a taken
    // address in other case; the second has a free address and a taken identity.
    const struct {
        const char* step;
        QString email;
        QString providerUid;
    } taken[] = {
        {"the address in other letters", "JANA@example.com", "g-9"},
        {"the provider identity", "someone@example.com", "g-1"},
    };
    for (const auto& each : taken) {
        const AccountStore::Account second = sampleAccount("uid-second", each.email, each.providerUid);
        EXPECT_EQ(store_->put(second), AccountStore::PutResult::conflict) << each.step;
        EXPECT_FALSE(store_->find("uid-second")) << each.step;
        // In the first row g-9 was part of the refused account. Finding it here would mean that
        // the identity was written before the conflict was noticed and then left behind.
        EXPECT_FALSE(store_->findByProvider("google.com", "g-9")) << each.step;
        EXPECT_TRUE(sameAccount(store_->find("uid-jana"), jana)) << each.step;
    }
}

TEST_P(AccountStoreContractTest, aSignInWritingBackWhatItReadBeforeADisableLeavesTheAccountDisabled)
{
    const AccountStore::Account account = sampleAccount(QStringLiteral("uid-1"), QStringLiteral("jana@example.com"), QStringLiteral("g-1"));
    ASSERT_EQ(store_->put(account), AccountStore::PutResult::stored);
    // The copy a sign-in holds while it works; its flag says enabled.
    const std::optional<AccountStore::Account> readBySignIn = store_->find(QStringLiteral("uid-1"));
    ASSERT_TRUE(readBySignIn);

    ASSERT_TRUE(store_->setDisabled(QStringLiteral("uid-1"), true));
    AccountStore::Account signedIn = *readBySignIn;
    // Moves the time by a minute so that the check below can tell that the rest of the put was
    // stored while the flag was left alone.
    signedIn.record.metadata.lastSignInTime = signedIn.record.metadata.lastSignInTime->addSecs(60);
    // This copy is out of date and still says enabled. If put took the flag from it, the sign-in
    // would undo the disable.
    ASSERT_EQ(store_->put(signedIn), AccountStore::PutResult::stored);

    const std::optional<AccountStore::Account> stored = store_->find(QStringLiteral("uid-1"));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->disabled);
    EXPECT_EQ(stored->record.metadata.lastSignInTime, signedIn.record.metadata.lastSignInTime);
    // Only the flag's own call enables it again; an account that is not there is no success.
    ASSERT_TRUE(store_->setDisabled(QStringLiteral("uid-1"), false));
    EXPECT_FALSE(store_->find(QStringLiteral("uid-1"))->disabled);
    EXPECT_FALSE(store_->setDisabled(QStringLiteral("nobody"), true));
}

INSTANTIATE_TEST_SUITE_P(Stores, AccountStoreContractTest, ::testing::Values(StoreKind::json, StoreKind::postgres),
                         [](const ::testing::TestParamInfo<StoreKind>& info) {
                             // Ends the test names in json or postgres in place of an index, so a
                             // failure shows which store broke the contract.
                             return info.param == StoreKind::json ? std::string("json") : std::string("postgres");
                         });

namespace {

// A store that looked before another server wrote: its first look for the identity (and for the
// address, unless the other server wrote between the two looks) finds nothing, whatever the
// tables hold.
class LookedTooEarly final : public AccountStore {
public:
    LookedTooEarly(std::shared_ptr<AccountStore> inner, bool addressLookTooEarly = true)
        : inner_(std::move(inner)), firstEmailLook_(addressLookTooEarly)
    {
    }
    std::optional<Account> find(const QString& uid) const override { return inner_->find(uid); }
    std::optional<Account> findByProvider(const QString& id, const QString& uid) const override
    {
        // exchange returns the old value and clears the flag in one step: the first call sees true
        // and answers with nothing, and the following calls reach the inner store.
        if (std::exchange(firstProviderLook_, false)) return std::nullopt;
        return inner_->findByProvider(id, uid);
    }
    std::optional<Account> findByEmail(const QString& email) const override
    {
        // Works like the identity lookup, except that a store built with addressLookTooEarly false
        // starts with the flag cleared and finds the address at once.
        if (std::exchange(firstEmailLook_, false)) return std::nullopt;
        return inner_->findByEmail(email);
    }
    // Writes are passed straight on, so a conflict reported here comes from the tables themselves.
    PutResult put(const Account& account) override { return inner_->put(account); }
    bool setDisabled(const QString& uid, bool disabled) override { return inner_->setDisabled(uid, disabled); }
    bool remove(const QString& uid) override { return inner_->remove(uid); }

private:
    std::shared_ptr<AccountStore> inner_;
    // Mutable because the lookups are const and still have to remember that the first one has
    // passed.
    mutable bool firstProviderLook_ = true;
    mutable bool firstEmailLook_;
};

class SignInRaceTest : public AccountsDatabaseTest {
protected:
    // The services share token key, project and trusted provider and differ only in the store they
    // are given, so they act as several servers of one installation.
    auth::AccountService serverOver(std::shared_ptr<AccountStore> store) const
    {
        return auth::AccountService(auth::AccountServiceOptions{"token-key", "vrex-test", {google.trust()}}, store);
    }

    TestProvider google{QStringLiteral("google.com"), QStringLiteral("https://accounts.test"), QStringLiteral("client-1")};
};

}  // namespace

TEST_F(SignInRaceTest, aServerThatLookedBeforeAnotherCreatedTheAccountSignsIntoThatAccount)
{
    // In the second case the identity lookup finds nothing but the address lookup finds the
    // account. Taken together these look like an address held by someone else, although the
    // identity is the same, so the late server must not settle for that answer.
    const struct {
        const char* identity;
        QString email;  // empty: the provider gives none, so only the identity's key decides
        bool addressLookTooEarly;
    } cases[] = {{"with an address, both looks before the write", "jana@example.com", true},
                 {"with an address, the write between the looks", "eva@example.com", false},
                 {"without an address", "", true}};
    // Gives each case its own subject, 1 to 3, so that the cases do not meet each other's
    // accounts.
    int subject = 0;
    for (const auto& each : cases) {
        const QString providerUid = QString::number(++subject);
        auth::AccountService first = serverOver(std::make_shared<auth::PgAccountStore>(connection()));
        // This server is told at first that the identity is unknown, so it starts out as if the
        // person were new. The account is already in the tables, and the sign-in still has to end
        // in it.
        auth::AccountService late = serverOver(
            std::make_shared<LookedTooEarly>(std::make_shared<auth::PgAccountStore>(connection()), each.addressLookTooEarly));
        const auth::SignInResult created = first.signIn(google.credential(providerUid, each.email));
        const auth::SignInResult joined = late.signIn(google.credential(providerUid, each.email));
        EXPECT_TRUE(created.isNewUser) << each.identity;
        EXPECT_FALSE(joined.isNewUser) << each.identity;
        EXPECT_EQ(joined.user.uid, created.user.uid) << each.identity;
    }
    // Three cases with two sign-ins each leave one account and one identity per case; six would
    // mean that the late server added its own.
    EXPECT_EQ(countOf("auth_accounts"), 3);
    EXPECT_EQ(countOf("auth_identities"), 3);
}

TEST_F(SignInRaceTest, twoServersSigningInOneNewPersonAtTheSameTimeEndWithOneAccount)
{
    // Nothing forces the two sign-ins to overlap, so the race is run eight times, each time with a
    // person not seen before.
    for (int round = 0; round < 8; ++round) {
        const QString providerUid = QStringLiteral("race-%1").arg(round);
        const QString email = QStringLiteral("climber%1@example.com").arg(round);
        const auth::AuthCredential credential = google.credential(providerUid, email);
        // Each job builds its own service and store, so the two have only the database to settle
        // who comes first.
        const auto signInOnItsOwnServer = [&] {
            auth::AccountService server = serverOver(std::make_shared<auth::PgAccountStore>(connection()));
            try {
                return server.signIn(credential);
            } catch (const auth::AuthException& e) {
                // Caught inside the job, so the failure is reported with its round, and the empty
                // result lets the round go on to its comparisons.
                ADD_FAILURE() << "round " << round << ": " << e.what();
                return auth::SignInResult{};
            }
        };
        QFuture<auth::SignInResult> a = QtConcurrent::run(signInOnItsOwnServer);
        QFuture<auth::SignInResult> b = QtConcurrent::run(signInOnItsOwnServer);
        // result() waits for the job to finish. Both jobs use this round's locals by reference, so
        // both must have ended before the loop body does.
        const auth::SignInResult first = a.result();
        const auth::SignInResult second = b.result();
        EXPECT_EQ(first.user.uid, second.user.uid) << round;
        // Exactly one of the two may report a new user. Two would mean that both believed they had
        // created the account, none that nobody did.
        EXPECT_NE(first.isNewUser, second.isNewUser) << round;
    }
    EXPECT_EQ(countOf("auth_accounts"), 8);
}

TEST_F(SignInRaceTest, anAddressTakenByAnotherIdentityMeanwhileAnswersThatTheAccountExists)
{
    auth::AccountService first = serverOver(std::make_shared<auth::PgAccountStore>(connection()));
    // By default both first lookups miss, so this server learns of the taken address only after it
    // has gone ahead.
    auth::AccountService late = serverOver(std::make_shared<LookedTooEarly>(std::make_shared<auth::PgAccountStore>(connection())));
    first.signIn(google.credential("1", "jana@example.com"));
    // The address is the same apart from case, but subject 2 is not subject 1. Unlike in the cases
    // above, signing in to the existing account would hand it to another identity, so the answer
    // is an error.
    EXPECT_EQ(authErrorCode([&] { late.signIn(google.credential("2", "JANA@example.com")); }),
              auth::codes::kAccountExistsWithDifferentCredential);
    EXPECT_EQ(countOf("auth_accounts"), 1);
}

class RefreshTokenTest : public AccountsDatabaseTest {};

TEST_F(RefreshTokenTest, aTokenNamesItsSessionUntilItExpiresIsRevokedOrItsAccountIsDeleted)
{
    auto connected = connection();
    auth::PgAccountStore accounts(connected);
    auth::PgRefreshTokens tokens(connected);
    ASSERT_EQ(accounts.put(sampleAccount("uid-jana", "jana@example.com", "g-1")), AccountStore::PutResult::stored);
    ASSERT_EQ(accounts.put(sampleAccount("uid-eva", "eva@example.com", "g-2")), AccountStore::PutResult::stored);
    const QDateTime authTime = clock_.now();
    const QString kept = tokens.issue("uid-jana", authTime, std::chrono::hours(24));
    const QString revoked = tokens.issue("uid-jana", authTime, std::chrono::hours(24));
    const QString shortLived = tokens.issue("uid-jana", authTime, std::chrono::minutes(10));
    const QString ofDeleted = tokens.issue("uid-eva", authTime, std::chrono::hours(24));

    const auto session = tokens.find(kept);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->uid, "uid-jana");
    EXPECT_EQ(session->authTime, authTime);
    // The table holds digests, never a token itself.
    EXPECT_EQ(db_->exec("SELECT count(*) FROM auth_refresh_tokens WHERE position(convert_to($1, 'UTF8') in token_hash) > 0",
                        {kept.toUtf8()})
                  .integer(0, 0),
              0);

    tokens.revoke(revoked);
    // No revoke is called for this account's token; deleting the account has to be enough.
    ASSERT_TRUE(accounts.remove("uid-eva"));
    // Eleven minutes are past the 10-minute lifetime and well within the 24 hours, so of the
    // tokens still in force only the short one expires.
    clock_.advance(std::chrono::minutes(11));
    const struct {
        const char* token;
        QString value;
    } refused[] = {{"revoked", revoked},
                   {"expired", shortLived},
                   {"of a deleted account", ofDeleted},
                   {"never issued", kept + "x"},
                   {"empty", QString()}};
    for (const auto& each : refused) EXPECT_FALSE(tokens.find(each.value)) << each.token;
    // This token belongs to the same account as the revoked and the expired one, so ending those
    // must not touch their sibling.
    EXPECT_TRUE(tokens.find(kept));
}

TEST_F(RefreshTokenTest, aStoreAnswersUnavailableWhilePostgresIsDownAndWorksAgainOnItsOwnAfter)
{
    auth::PgAccountStore accounts(connection());
    ASSERT_EQ(accounts.put(sampleAccount("uid-jana", "jana@example.com", "g-1")), AccountStore::PutResult::stored);
    // Gives up the fixture's own handle before the server stops. The store keeps the connection it
    // was given, and that is the one put to the test.
    db_.reset();
    pg_->stop();
    EXPECT_EQ(authErrorCode([&] { accounts.find("uid-jana"); }), auth::codes::kNetworkRequestFailed);
    // Writing reports the outage with the same code as reading, not as a conflict, which would
    // claim that the address or identity is taken.
    EXPECT_EQ(authErrorCode([&] { accounts.put(sampleAccount("uid-eva", "eva@example.com", "g-2")); }),
              auth::codes::kNetworkRequestFailed);
    pg_->start();
    // The same store object is used without being rebuilt, so it has to find its way back to the
    // server by itself. The account written before the stop is still there, and the one refused
    // during the outage was not stored afterwards.
    EXPECT_TRUE(accounts.find("uid-jana"));
    EXPECT_FALSE(accounts.find("uid-eva"));
}
