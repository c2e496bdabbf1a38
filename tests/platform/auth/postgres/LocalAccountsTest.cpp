/*
 * Holds account stores and sign-in flow stores to one contract each, running the same test bodies
 * against a PostgreSQL version and one without a database. The test parameter picks the
 * implementation in SetUp(), and the bodies then use only the common interface. Each fixture can
 * supply a second handle, so a test can write through one and read through the other, as two
 * servers would. Time comes from the manual clock of the base fixture, so expiry and creation
 * order are exact and nothing waits.
 */
#include "platform/backend/identity/JsonLocalAccounts.h"
#include "platform/backend/identity/SignInFlows.h"
#include "platform/backend/identity/postgres/PgLocalAccounts.h"
#include "platform/backend/identity/postgres/PgSignInFlows.h"
#include "tests/platform/auth/postgres/AccountsDatabase.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/TemporaryFolders.h"

using namespace vrex;
using namespace vrex::testing;
using backend::LocalAccounts;

namespace {

enum class PeopleKind { json, postgres };

// AccountsDatabaseTest is already a gtest Test, so only WithParamInterface is added to provide
// GetParam(). The base SetUp() runs for both kinds, which means the JSON runs are skipped too
// where PostgreSQL is absent.
class LocalAccountsContractTest : public AccountsDatabaseTest, public ::testing::WithParamInterface<PeopleKind> {
protected:
    void SetUp() override
    {
        AccountsDatabaseTest::SetUp();
        // The skip in the base SetUp() returns only from there. Without this check openPeople()
        // would go on with an empty connection string.
        if (IsSkipped()) return;
        people_ = openPeople();
    }

    // Another handle on the same people: another server's connection, or the file read again.
    std::shared_ptr<LocalAccounts> openPeople()
    {
        if (GetParam() == PeopleKind::postgres) return std::make_shared<backend::PgLocalAccounts>(connection());
        auto json = std::make_shared<backend::JsonLocalAccounts>(folder_.filePath("accounts.json"));
        // The first call in a test finds no accounts.json in the new folder, and load() has to
        // succeed then too.
        EXPECT_TRUE(json->load(nullptr));
        return json;
    }

    vrex::testing::TemporaryDir folder_;
    // The handle a test writes through. Checks of what was stored open another one with
    // openPeople().
    std::shared_ptr<LocalAccounts> people_;
};

}  // namespace

TEST_P(LocalAccountsContractTest, peopleAreFoundBySubjectAndAddressInAnyCaseAndListedOldestFirst)
{
    const LocalAccounts::Created jana = awaitTask(people_->create("Jana", "Jana@Example.com"));
    // One second apart, the two creation times differ (09:00:00 and 09:00:01), so the oldest-first
    // order below has a single right answer.
    clock_.advance(std::chrono::seconds(1));
    const LocalAccounts::Created eva = awaitTask(people_->create("Eva Nováková", "eva@example.com"));
    ASSERT_TRUE(jana.account && eva.account);
    EXPECT_FALSE(jana.emailTaken);
    EXPECT_EQ(jana.account->subject.size(), 21);
    EXPECT_NE(jana.account->subject, eva.account->subject);

    // Opened after both people were created, so what it returns comes from the store and not from
    // the memory of people_.
    const std::shared_ptr<LocalAccounts> again = openPeople();
    const QList<LocalAccounts::Account> all = awaitTask(again->all());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].subject, jana.account->subject);
    EXPECT_EQ(all[1].name, "Eva Nováková");
    // The clock has not moved since Eva was created, so now() is still her creation time, and it
    // must come back from the store unchanged.
    EXPECT_EQ(all[1].createdAt, clock_.now());

    const auto bySubject = awaitTask(again->find(eva.account->subject));
    ASSERT_TRUE(bySubject);
    EXPECT_EQ(bySubject->email, "eva@example.com");
    const auto byEmail = awaitTask(again->findByEmail("jana@EXAMPLE.com"));
    ASSERT_TRUE(byEmail);
    EXPECT_EQ(byEmail->subject, jana.account->subject);
    EXPECT_FALSE(awaitTask(again->find("0")));
    // In an SQL LIKE pattern "%" would match both addresses. It has to be compared as an ordinary
    // character.
    EXPECT_FALSE(awaitTask(again->findByEmail("%@example.com")));
}

TEST_P(LocalAccountsContractTest, anAddressTakenInOtherLettersMakesNoSecondPerson)
{
    ASSERT_TRUE(awaitTask(people_->create("Jana", "jana@example.com")).account);
    // The second handle is opened after the first create, so the JSON store reads a file that
    // already holds Jana.
    const LocalAccounts::Created second = awaitTask(openPeople()->create("Jana 2", "JANA@example.com"));
    EXPECT_TRUE(second.emailTaken);
    EXPECT_FALSE(second.account);
    EXPECT_EQ(awaitTask(openPeople()->all()).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, LocalAccountsContractTest, ::testing::Values(PeopleKind::json, PeopleKind::postgres),
                         [](const ::testing::TestParamInfo<PeopleKind>& info) {
                             return info.param == PeopleKind::json ? std::string("json") : std::string("postgres");
                         });

namespace {

// Here PeopleKind::json stands for the in-memory flows, since sign-in flows have no JSON store in
// these tests.
class SignInFlowsContractTest : public AccountsDatabaseTest, public ::testing::WithParamInterface<PeopleKind> {
protected:
    void SetUp() override
    {
        AccountsDatabaseTest::SetUp();
        if (IsSkipped()) return;
        if (GetParam() == PeopleKind::postgres) {
            flows_ = std::make_shared<backend::PgSignInFlows>(connection());
            other_ = std::make_shared<backend::PgSignInFlows>(connection());
        } else {
            // Flows kept in memory can be seen only through their own object, so both handles are
            // the same one. The PostgreSQL runs use two connections.
            flows_ = other_ = std::make_shared<backend::MemorySignInFlows>();
        }
    }

    // Counts from the manual clock at the moment of the call: ten minutes become 600 seconds after
    // now().
    QDateTime in(std::chrono::minutes minutes) const { return clock_.now().addSecs(minutes.count() * 60); }

    std::shared_ptr<backend::SignInFlows> flows_;
    std::shared_ptr<backend::SignInFlows> other_;  // another server's, where there are several
};

using Kind = backend::SignInFlows::Kind;

}  // namespace

TEST_P(SignInFlowsContractTest, anEntryIsFoundUntilItsTimeAndTakenOnceByAnyServer)
{
    awaitTask(flows_->put(Kind::request, "r1", "request one", in(std::chrono::minutes(10)), 64));
    awaitTask(flows_->put(Kind::code, "c1", "code one", in(std::chrono::minutes(5)), 64));
    awaitTask(flows_->put(Kind::code, "c2", "code two", in(std::chrono::minutes(5)), 64));

    EXPECT_EQ(awaitTask(other_->find(Kind::request, "r1")), QByteArray("request one"));
    EXPECT_EQ(awaitTask(other_->find(Kind::request, "r1")), QByteArray("request one"));  // a look keeps it
    EXPECT_FALSE(awaitTask(other_->find(Kind::code, "r1")));                             // kinds apart
    EXPECT_EQ(awaitTask(other_->take(Kind::code, "c1")), QByteArray("code one"));
    EXPECT_FALSE(awaitTask(flows_->take(Kind::code, "c1")));
    EXPECT_FALSE(awaitTask(flows_->find(Kind::code, "c1")));

    // Six minutes in, the five-minute code c2 has expired and the ten-minute request r1 has not.
    // Nobody took c2 before, so only its age can explain that it is gone. Five minutes more make
    // eleven, which ends r1 as well.
    clock_.advance(std::chrono::minutes(6));
    EXPECT_FALSE(awaitTask(flows_->take(Kind::code, "c2")));
    EXPECT_TRUE(awaitTask(flows_->find(Kind::request, "r1")));
    clock_.advance(std::chrono::minutes(5));
    EXPECT_FALSE(awaitTask(other_->find(Kind::request, "r1")));
}

TEST_P(SignInFlowsContractTest, atTheLimitTheEntriesThatExpireSoonestGiveWay)
{
    // r1, r2 and r3 expire after one, two and three minutes and fill the limit of 3 passed as the
    // last argument.
    for (int i = 1; i <= 3; ++i) {
        awaitTask(flows_->put(Kind::request, QStringLiteral("r%1").arg(i), "x", in(std::chrono::minutes(i)), 3));
    }
    // The limit counts each kind apart. This code expires as early as r1, yet it neither pushes
    // out a request nor gives way when r4 arrives; r4 displaces r1 alone.
    awaitTask(flows_->put(Kind::code, "c", "x", in(std::chrono::minutes(1)), 3));
    awaitTask(other_->put(Kind::request, "r4", "x", in(std::chrono::minutes(4)), 3));
    EXPECT_FALSE(awaitTask(flows_->find(Kind::request, "r1")));
    for (const char* kept : {"r2", "r3", "r4"}) EXPECT_TRUE(awaitTask(flows_->find(Kind::request, kept))) << kept;
    EXPECT_TRUE(awaitTask(flows_->find(Kind::code, "c")));
}

INSTANTIATE_TEST_SUITE_P(Stores, SignInFlowsContractTest, ::testing::Values(PeopleKind::json, PeopleKind::postgres),
                         [](const ::testing::TestParamInfo<PeopleKind>& info) {
                             // The parameter is json, but the run is named after the store it
                             // really uses.
                             return info.param == PeopleKind::json ? std::string("memory") : std::string("postgres");
                         });
