#include "platform/backend/identity/JsonLocalAccounts.h"
#include "platform/backend/identity/postgres/PgLocalAccounts.h"
#include "tests/platform/auth/postgres/AccountsDatabase.h"
#include "tests/support/AwaitTask.h"

#include <QTemporaryDir>

using namespace vrex;
using namespace vrex::testing;
using backend::LocalAccounts;

namespace {

enum class PeopleKind { json, postgres };

class LocalAccountsContractTest : public AccountsDatabaseTest, public ::testing::WithParamInterface<PeopleKind> {
protected:
    void SetUp() override
    {
        AccountsDatabaseTest::SetUp();
        if (IsSkipped()) return;
        people_ = openPeople();
    }

    // Another handle on the same people: another server's connection, or the file read again.
    std::shared_ptr<LocalAccounts> openPeople()
    {
        if (GetParam() == PeopleKind::postgres) return std::make_shared<backend::PgLocalAccounts>(connection());
        auto json = std::make_shared<backend::JsonLocalAccounts>(folder_.filePath("accounts.json"));
        EXPECT_TRUE(json->load(nullptr));
        return json;
    }

    QTemporaryDir folder_;
    std::shared_ptr<LocalAccounts> people_;
};

}  // namespace

TEST_P(LocalAccountsContractTest, peopleAreFoundBySubjectAndAddressInAnyCaseAndListedOldestFirst)
{
    const LocalAccounts::Created jana = awaitTask(people_->create("Jana", "Jana@Example.com"));
    clock_.advance(std::chrono::seconds(1));
    const LocalAccounts::Created eva = awaitTask(people_->create("Eva Nováková", "eva@example.com"));
    ASSERT_TRUE(jana.account && eva.account);
    EXPECT_FALSE(jana.emailTaken);
    EXPECT_EQ(jana.account->subject.size(), 21);
    EXPECT_NE(jana.account->subject, eva.account->subject);

    const std::shared_ptr<LocalAccounts> again = openPeople();
    const QList<LocalAccounts::Account> all = awaitTask(again->all());
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0].subject, jana.account->subject);
    EXPECT_EQ(all[1].name, "Eva Nováková");
    EXPECT_EQ(all[1].createdAt, clock_.now());

    const auto bySubject = awaitTask(again->find(eva.account->subject));
    ASSERT_TRUE(bySubject);
    EXPECT_EQ(bySubject->email, "eva@example.com");
    const auto byEmail = awaitTask(again->findByEmail("jana@EXAMPLE.com"));
    ASSERT_TRUE(byEmail);
    EXPECT_EQ(byEmail->subject, jana.account->subject);
    EXPECT_FALSE(awaitTask(again->find("0")));
    EXPECT_FALSE(awaitTask(again->findByEmail("%@example.com")));
}

TEST_P(LocalAccountsContractTest, anAddressTakenInOtherLettersMakesNoSecondPerson)
{
    ASSERT_TRUE(awaitTask(people_->create("Jana", "jana@example.com")).account);
    const LocalAccounts::Created second = awaitTask(openPeople()->create("Jana 2", "JANA@example.com"));
    EXPECT_TRUE(second.emailTaken);
    EXPECT_FALSE(second.account);
    EXPECT_EQ(awaitTask(openPeople()->all()).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stores, LocalAccountsContractTest, ::testing::Values(PeopleKind::json, PeopleKind::postgres),
                         [](const ::testing::TestParamInfo<PeopleKind>& info) {
                             return info.param == PeopleKind::json ? std::string("json") : std::string("postgres");
                         });
