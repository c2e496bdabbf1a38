// Private e-mail addresses on the whole embedded backend: only their owner reads them, others find
// a person by a whole address through the lookup the backend keeps, and addresses that older
// versions stored in public profiles are moved when the backend opens.
#include "platform/backend/jobs/AccountEmailJobs.h"
#include "platform/firestore/FirestoreException.h"
#include "tests/platform/backend/jobs/JobsFixture.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <iostream>

namespace vrex::testing {
namespace {

using firestore::ErrorCode;
using firestore::FilterOperator;
using firestore::Value;
using firestore::ValueMap;

// The error code a client read ends with; none when it succeeds.
template <typename Read>
std::optional<ErrorCode> refusalOf(Read read)
{
    try {
        read();
    } catch (const firestore::FirestoreException& e) {
        return e.code();
    }
    return std::nullopt;
}

class AccountEmailTest : public JobsTest {
protected:
    QString recordPath(const QString& uid) { return backend::jobs::accountRecordPath(uid); }

    // Signs in as the subject and stores their address as the sign-in does.
    QString signUp(const QString& subject, const QString& email)
    {
        const QString uid = signInAs(subject);
        awaitTask(db().doc("users/" + uid).set({{"displayName", subject}}, firestore::SetOptions::merge()));
        awaitTask(db().doc(recordPath(uid)).set({{"email", email}}));
        drainEvents();
        return uid;
    }
    // The uids the lookup answers for an address, asked by whoever is signed in.
    QStringList uidsWithAddress(const QString& address)
    {
        const firestore::QuerySnapshot found =
            awaitTask(db().collection("emailLookup").where("address", FilterOperator::Equal, Value(address)).get());
        QStringList uids;
        for (const auto& document : found.docs()) uids << document.id();
        return uids;
    }
};

TEST_F(AccountEmailTest, onlyTheOwnerReadsTheirAddressOthersFindThemByTheWholeAddress)
{
    const QString anna = signUp("anna", "Anna.Horak@Example.com");
    const QString boris = signUp("boris", "boris@example.com");

    // Boris: Anna's public profile holds no address, and her record is closed to get and list.
    EXPECT_FALSE(awaitTask(db().doc("users/" + anna).get()).data().contains("email"));
    EXPECT_EQ(refusalOf([&] { awaitTask(db().doc(recordPath(anna)).get()); }), ErrorCode::PermissionDenied);
    EXPECT_EQ(refusalOf([&] { awaitTask(db().collection("users/" + anna + "/private").get()); }),
              ErrorCode::PermissionDenied);
    EXPECT_EQ(refusalOf([&] { awaitTask(db().collectionGroup("private").get()); }), ErrorCode::PermissionDenied);
    // Nor may a profile carry an address again.
    EXPECT_EQ(refusalOf([&] {
                  awaitTask(db().doc("users/" + boris).set({{"email", "boris@example.com"}}, firestore::SetOptions::merge()));
              }),
              ErrorCode::PermissionDenied);
    // The lookup answers one whole address (trimmed and lower-cased by the backend), nothing else.
    EXPECT_EQ(uidsWithAddress("anna.horak@example.com"), QStringList{anna});
    EXPECT_TRUE(uidsWithAddress("anna.horak@example.co").isEmpty());
    EXPECT_EQ(refusalOf([&] { awaitTask(db().collection("emailLookup").get()); }), ErrorCode::PermissionDenied);
    EXPECT_EQ(refusalOf([&] {
                  awaitTask(db().collection("emailLookup").orderBy("address").startAt({Value("anna")}).get());
              }),
              ErrorCode::PermissionDenied);
    EXPECT_EQ(refusalOf([&] { awaitTask(db().doc("emailLookup/" + anna).get()); }), ErrorCode::PermissionDenied);

    // Anna reads her own.
    signInAs("anna");
    EXPECT_EQ(awaitTask(db().doc(recordPath(anna)).get()).get("email"), Value("Anna.Horak@Example.com"));
}

TEST_F(AccountEmailTest, theLookupFollowsTheRecordAndGoesWithTheProfile)
{
    const QString anna = signUp("anna", "anna@example.com");
    ASSERT_EQ(stored("emailLookup/" + anna), (ValueMap{{"address", "anna@example.com"}}));

    awaitTask(db().doc(recordPath(anna)).set({{"email", " Anna@Climb.sk "}}));
    drainEvents();
    EXPECT_EQ(stored("emailLookup/" + anna), (ValueMap{{"address", "anna@climb.sk"}}));
    // Writing the same address again writes no lookup.
    const int lookupCommits = commitsOf("emailLookup/" + anna);
    awaitTask(db().doc(recordPath(anna)).set({{"email", " Anna@Climb.sk "}}));
    drainEvents();
    EXPECT_EQ(commitsOf("emailLookup/" + anna), lookupCommits);

    // Deleting the profile (an account deletion) takes the record and then the lookup with it.
    awaitTask(db().doc("users/" + anna).remove());
    drainEvents();
    EXPECT_FALSE(stored(recordPath(anna)));
    EXPECT_FALSE(stored("emailLookup/" + anna));
}

TEST_F(AccountEmailTest, addressesInProfilesOfEarlierVersionsAreMovedWhenTheBackendOpens)
{
    const ValueMap since{{"displayName", "Old"}, {"searchKeys", Value::list({"ol", "old"})}};
    struct Case {
        const char* name;
        QString uid;
        Value storedEmail;
        std::optional<ValueMap> record;  // the account record before the move
        std::optional<ValueMap> movedRecord;
        std::optional<QString> lookup;
    };
    const std::vector<Case> cases{
        {"an address moves to a new record", "old1", Value("Old.One@Example.com"), std::nullopt,
         ValueMap{{"email", "Old.One@Example.com"}}, QStringLiteral("old.one@example.com")},
        {"a record's own address is newer and stays", "old2", Value("stale@example.com"),
         ValueMap{{"email", "fresh@example.com"}}, ValueMap{{"email", "fresh@example.com"}}, QStringLiteral("fresh@example.com")},
        {"an empty address is only dropped", "old3", Value(""), std::nullopt, std::nullopt, std::nullopt},
        {"so is a value that is no address", "old4", Value(42), std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        ValueMap profile = since;
        profile.insert("email", c.storedEmail);
        seed("users/" + c.uid, profile);
        if (c.record) seed(recordPath(c.uid), *c.record);
    }
    drainEvents();

    start();  // the app starting again on the same data folder
    drainEvents();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stored("users/" + c.uid), since);
        EXPECT_EQ(stored(recordPath(c.uid)), c.movedRecord);
        const auto lookup = stored("emailLookup/" + c.uid);
        EXPECT_EQ(lookup ? std::optional<Value>(lookup->value("address")) : std::nullopt,
                  c.lookup ? std::optional<Value>(Value(*c.lookup)) : std::nullopt);
    }
}

TEST_F(AccountEmailTest, theMoveGoesInBatchesUntilNoProfileHoldsAnAddress)
{
    for (int i = 0; i < 450; ++i)
        seed(QStringLiteral("users/u%1").arg(i), {{"displayName", "P"}, {"email", QStringLiteral("p%1@example.com").arg(i)}});
    drainEvents();
    QElapsedTimer moving;
    moving.start();
    EXPECT_EQ(backend::jobs::movePublicEmails(server()), 450);
    const qint64 movingMs = moving.elapsed();
    // What every later start pays: one indexed query that finds nothing.
    QElapsedTimer checking;
    checking.start();
    EXPECT_EQ(backend::jobs::movePublicEmails(server()), 0);
    const qint64 checkingUs = checking.nsecsElapsed() / 1000;
    EXPECT_EQ(stored(recordPath("u449")), (ValueMap{{"email", "p449@example.com"}}));
    std::cout << "[ figures  ] moving 450 addresses out of profiles: " << movingMs
              << " ms; the check at a later start: " << checkingUs << " us" << std::endl;
}

}  // namespace
}  // namespace vrex::testing
