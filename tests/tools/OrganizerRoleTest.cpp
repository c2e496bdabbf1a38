// The organiser-role tool's library on a real data folder: accounts that signed in through the
// embedded backend, found by address or uid, given a role the signed-in app then reads through the
// access rules, and nothing written for an account that is not there or a uid that is no name; and
// the program itself on a closed app's folder.
#include "tools/organizer-role/OrganizerRole.h"

#include "features/accounts/data/RolesRepository.h"
#include "platform/auth/embedded/JsonAccountStore.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "tests/platform/backend/BackendFixture.h"
#include "tests/support/TemporaryFolders.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

namespace vrex::tools {
namespace {

using firestore::Value;
using firestore::ValueMap;
using vrex::testing::runUntil;

// Adds to the backend fixture a sign-in that yields a uid and direct reads of the roles
// collection. The reads go through the same database object that the tests hand to changeRole, so
// they check what was stored, apart from what a signed-in client gets to see.
class OrganizerRoleTest : public vrex::testing::BackendTest {
protected:
    // An account that signed in once with its Google address.
    QString signedInAccount(const QString& subject, const QString& email)
    {
        return vrex::testing::awaitTask(backend->auth().signInWithCredential(auth::GoogleAuthProvider::credential(
                                            providerToken({{"sub", subject}, {"email", email}}))))
            .user.uid();
    }
    firestore::embedded::EmbeddedBackend& database() { return *backend->firestoreEngine().backend(); }
    std::optional<ValueMap> storedRole(const QString& uid)
    {
        // Held in a named local so that it lasts until the read below is over.
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        const auto document = database().document(QStringLiteral("roles/") + uid);
        // No document gives nullopt, which stays distinct from a document without fields.
        return document ? std::optional<ValueMap>(*document->data) : std::nullopt;
    }
    // Counts the whole collection, so a role written under an unexpected uid shows up as well.
    std::size_t storedRoles()
    {
        firestore::QueryDefinition query;
        query.collectionPath = QStringLiteral("roles");
        const firestore::embedded::AllowUiWaitForSetUp testsOwnRead;
        return database().documentsOf(query).size();
    }
};

TEST_F(OrganizerRoleTest, theRoleNamesAreTheThreeTheToolTakes)
{
    // " Admin " and "NONE" show that outer spaces and letter case don't matter, while a near miss
    // such as "organiser" gives no role.
    const struct {
        const char* word;
        std::optional<GrantedRole> role;
    } cases[] = {{"organizer", GrantedRole::organizer}, {" Admin ", GrantedRole::admin}, {"NONE", GrantedRole::none},
                 {"organiser", std::nullopt},          {"climber", std::nullopt},      {"", std::nullopt}};
    for (const auto& each : cases) {
        EXPECT_EQ(grantedRoleNamed(QString::fromUtf8(each.word)), each.role) << each.word;
    }
}

TEST_F(OrganizerRoleTest, anAccountFoundByAddressOrUidGetsTheRoleTheSignedInAppReads)
{
    // This account signs in first because the later sign-in is the one that stays current, and the
    // watch below needs that to be Jana.
    const QString other = signedInAccount(QStringLiteral("200000000000000000002"), QStringLiteral("bea@example.com"));
    const QString jana = signedInAccount(QStringLiteral("100000000000000000001"), QStringLiteral("Jana.Horak@Example.com"));
    ASSERT_NE(jana, other);
    // Jana stays signed in: the app's own client follows her role through the access rules.
    RolesRepository roles(backend->firestore());
    // Declared before the subscription, so it is destroyed after it and the callback never writes
    // to a dead vector.
    std::vector<UserRole> seen;
    auto listening = roles.watchRole(jana).listen([&](UserRole role) { seen.push_back(role); });
    // The first value comes through the event loop; seen.back() may only be read once it is there.
    // Without a role document it is climber.
    ASSERT_TRUE(runUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen.back(), UserRole::climber);

    // The rows build on each other and can't be reordered: before is the role the previous row
    // left. It runs from "" to "organizer" to "admin", and is "" again in the last row because the
    // third took the role away.
    const struct {
        const char* step;
        RoleAccount account;
        GrantedRole role;
        const char* before;
        UserRole read;
    } steps[] = {
        {"by address, in other letters", {QStringLiteral(" jana.horak@example.COM "), {}}, GrantedRole::organizer, "", UserRole::organizer},
        {"by uid", {{}, jana}, GrantedRole::admin, "organizer", UserRole::admin},
        {"taken away", {QStringLiteral("jana.horak@example.com"), {}}, GrantedRole::none, "admin", UserRole::climber},
        {"given again", {{}, jana}, GrantedRole::organizer, "", UserRole::organizer},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.step);
        const RoleChange change = changeRole(dir.path(), database(), step.account, step.role);
        ASSERT_TRUE(change.done) << change.error.toStdString();
        EXPECT_EQ(change.uid, jana);
        EXPECT_EQ(change.before, QString::fromUtf8(step.before));
        const std::optional<ValueMap> stored = storedRole(jana);
        // Taking a role away removes the document instead of storing a word for it.
        if (step.role == GrantedRole::none) {
            EXPECT_FALSE(stored.has_value());
        } else {
            ASSERT_TRUE(stored.has_value());
            // Compares the whole map, so an extra field next to the role would fail too.
            EXPECT_EQ(*stored, (ValueMap{{QStringLiteral("role"), Value(storedRoleName(step.role))}}));
        }
        // The watch reports the write some time after changeRole returns, so this waits until the
        // newest value is the expected one.
        ASSERT_TRUE(runUntil([&] { return seen.back() == step.read; }));
    }
    // The other account was never touched.
    EXPECT_FALSE(storedRole(other).has_value());
    // The one document is Jana's, from the last step.
    EXPECT_EQ(storedRoles(), 1u);
}

TEST_F(OrganizerRoleTest, nothingIsWrittenForAnAccountThatIsNotThereOrAUidThatIsNoName)
{
    const QString jana = signedInAccount(QStringLiteral("100000000000000000001"), QStringLiteral("jana@example.com"));
    // A uid in the account file that is no single document name (the file edited by hand).
    auth::AccountStore::Account forged;
    // Pasted after "roles/", this uid would make a path with more segments than a document name
    // has.
    forged.record.uid = QStringLiteral("../roles/x");
    forged.record.email = QStringLiteral("forged@example.com");
    {
        // The store writes into the folder that changeRole searches, and its block ends before the
        // first search. The put is asserted because without the forged account the last row below
        // would be refused merely as an unknown address.
        auth::JsonAccountStore store(QDir(dir.path()).filePath(QStringLiteral("auth")));
        ASSERT_TRUE(store.load(nullptr));
        ASSERT_EQ(store.put(forged), auth::AccountStore::PutResult::stored);
    }

    // Each row must fail for its own reason. "jana@" and "%@example.com" would find Jana if
    // addresses were matched by prefix or wildcard, and "both" is refused although its address and
    // uid name the same account.
    const struct {
        const char* step;
        RoleAccount account;
    } refused[] = {
        {"an unknown address", {QStringLiteral("nobody@example.com"), {}}},
        {"part of an address", {QStringLiteral("jana@"), {}}},
        {"an address as a pattern", {QStringLiteral("%@example.com"), {}}},
        {"an unknown uid", {{}, QStringLiteral("someone")}},
        {"a path for a uid", {{}, jana + QStringLiteral("/../x")}},
        {"both", {QStringLiteral("jana@example.com"), jana}},
        {"neither", {}},
        {"an account whose uid is a path", {QStringLiteral("forged@example.com"), {}}},
    };
    for (const auto& each : refused) {
        SCOPED_TRACE(each.step);
        // Asks for a real role, so a request that slipped through would leave a document for the
        // count below to find.
        const RoleChange change = changeRole(dir.path(), database(), each.account, GrantedRole::admin);
        EXPECT_FALSE(change.done);
        EXPECT_FALSE(change.error.isEmpty());
    }
    EXPECT_EQ(storedRoles(), 0u);
    // roleWrite checks the uid itself, whatever the account search let through, and does so for a
    // removal as well.
    EXPECT_THROW(roleWrite(QStringLiteral("a/b"), GrantedRole::organizer), firestore::FirestoreException);
    EXPECT_THROW(roleWrite(QString(), GrantedRole::none), firestore::FirestoreException);
}

TEST_F(OrganizerRoleTest, aDataFolderWhereNobodySignedInHasNoAccountToFind)
{
    vrex::testing::TemporaryDir empty;
    const AccountMatch match = findRoleAccount(empty.path(), RoleAccount{QStringLiteral("jana@example.com"), {}});
    EXPECT_FALSE(match.uid.has_value());
    EXPECT_FALSE(match.error.isEmpty());
    // Looking did not make the sign-in service's folder.
    EXPECT_FALSE(QDir(empty.path()).exists(QStringLiteral("auth")));
}

// The program as a person runs it on the folder of a closed app: the account by its address, the
// outcome in its exit code and line, nothing written for a refused request.
TEST_F(OrganizerRoleTest, theProgramGivesTheRoleInAClosedAppsDataFolder)
{
    const QString jana = signedInAccount(QStringLiteral("100000000000000000001"), QStringLiteral("jana@example.com"));
    // Closes the app before the program opens its folder. Until start() below there is no backend,
    // so storedRole and storedRoles can't be called in between.
    backend.reset();
    const auto run = [&](const QStringList& arguments, QByteArray* said = nullptr) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Drops a data folder set on the developer's machine, so that only --data says where the
        // program works.
        environment.remove(QStringLiteral("VREX_DATA_DIR"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VREX_ORGANIZER_ROLE_PROGRAM), arguments);
        EXPECT_TRUE(program.waitForFinished(30000));
        if (said) *said = program.readAllStandardOutput() + program.readAllStandardError();
        // A crash becomes -1, which can't be mistaken for the expected codes 0, 1 and 2.
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    };
    QByteArray said;
    // Names no role, so the run also covers the default, which the read at the end shows to be
    // organizer.
    EXPECT_EQ(run({QStringLiteral("--data"), dir.path(), QStringLiteral("--email"), QStringLiteral("JANA@example.com")}, &said), 0);
    EXPECT_TRUE(said.contains(jana.toUtf8())) << said.toStdString();
    EXPECT_FALSE(said.contains("jana@example.com")) << "the address is not repeated";
    // A well-formed request that can't be met ends with 1; the unknown role word in the next run
    // ends with 2.
    EXPECT_EQ(run({QStringLiteral("--data"), dir.path(), QStringLiteral("--uid"), QStringLiteral("nobody"), QStringLiteral("--role"),
                   QStringLiteral("admin")}),
              1);
    EXPECT_EQ(run({QStringLiteral("--data"), dir.path(), QStringLiteral("--uid"), jana, QStringLiteral("--role"), QStringLiteral("boss")}), 2);
    // A mistyped folder must be refused without being created.
    EXPECT_EQ(run({QStringLiteral("--data"), dir.filePath(QStringLiteral("missing")), QStringLiteral("--uid"), jana}), 1);
    EXPECT_FALSE(QDir(dir.filePath(QStringLiteral("missing"))).exists());

    start();
    // Opened again, the app finds the role from the first run; the refused runs neither changed it
    // nor added another.
    EXPECT_EQ(storedRole(jana), (ValueMap{{QStringLiteral("role"), Value(QStringLiteral("organizer"))}}));
    EXPECT_EQ(storedRoles(), 1u);
}

}  // namespace
}  // namespace vrex::tools
