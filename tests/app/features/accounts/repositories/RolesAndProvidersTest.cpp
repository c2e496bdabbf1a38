// Roles from roles/{uid}, and what the feature gives a session container: the sign-in state, users
// by id, the role and the administrator inputs.
#include "tests/app/features/accounts/repositories/RepositoriesFixture.h"

#include "core/account/AccountProviders.h"
#include "core/providers/AdminProviders.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/accounts/data/RolesRepository.h"
#include "platform/providers/Providers.h"

#include <gtest/gtest.h>

using namespace vrex;
using namespace vrex::testing;
using providers::AsyncValue;
using providers::ProviderContainer;

namespace {

// Checks how a roles/{uid} document turns into a UserRole, and what a provider container built
// from accountSessionOverrides() then reports about the session. Tests change roles through
// setRole, let the event loop settle and compare the values their listeners collected. The first
// test talks to RolesRepository directly; the others go through the providers. No test hands the
// container a backend, so it has to work on the one the fixture's SetUp installed as the default.
class RolesAndProvidersTest : public RepositoriesTest {
protected:
    // An empty `role` deletes the document. The commit carries server authority because the rules
    // refuse a client's own write to roles/. It settles before returning, so callers can look at
    // their listeners at once.
    void setRole(const QString& uid, const std::optional<ValueMap>& role)
    {
        const QString path = "roles/" + uid;
        backend->firestoreEngine().backend()->commit(
            {role ? firestore::Write::set(path, *role) : firestore::Write::remove(path)},
            firestore::embedded::Auth::server());
        settle();
    }
};

TEST_F(RolesAndProvidersTest, theRoleFollowsItsDocumentAndAnythingUnknownIsAClimber)
{
    const QString uid = signInDirectly().uid();
    RolesRepository roles(db());
    std::vector<UserRole> seen;
    auto listening = roles.watchRole(uid).listen([&](UserRole role) { seen.push_back(role); });
    // No role document exists yet, and the watch still has to answer: exactly one climber, not
    // silence or an error.
    settle();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen.back(), UserRole::climber);

    // An empty `document` stands for a deletion, as in setRole.
    struct Step {
        const char* name;
        std::optional<ValueMap> document;
        UserRole role;
    };
    // The match is exact: "Admin", " admin " and the number 2 all fall back to climber. The order
    // matters too. Most fallbacks follow a real role, so a stale value would show. "no field"
    // follows another climber, so there it is the size check that proves a new event came.
    const std::vector<Step> steps{
        {"organizer", ValueMap{{"role", "organizer"}}, UserRole::organizer},
        {"a capital letter", ValueMap{{"role", "Admin"}}, UserRole::climber},
        {"admin", ValueMap{{"role", "admin"}}, UserRole::admin},
        {"a number", ValueMap{{"role", 2}}, UserRole::climber},
        {"organizer again", ValueMap{{"role", "organizer"}}, UserRole::organizer},
        {"spaces around it", ValueMap{{"role", " admin "}}, UserRole::climber},
        {"no field", ValueMap{{"level", "admin"}}, UserRole::climber},
        {"organizer once more", ValueMap{{"role", "organizer"}}, UserRole::organizer},
        {"the document deleted", std::nullopt, UserRole::climber},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        // Only growth is required, not one event per write; the last value is what has to match.
        const std::size_t before = seen.size();
        setRole(uid, step.document);
        ASSERT_GT(seen.size(), before);
        EXPECT_EQ(seen.back(), step.role);
    }

    // Someone else's role cannot be read: that reads as a climber, not as a failure.
    setRole("someone-else", ValueMap{{"role", "admin"}});
    std::vector<UserRole> others;
    int errors = 0;
    auto refused = roles.watchRole("someone-else").listen([&](UserRole role) { others.push_back(role); },
                                                          [&](std::exception_ptr) { ++errors; });
    // The signed-in user has no right to this document. The refusal must arrive as a single
    // climber value, with the error callback never run.
    settle();
    EXPECT_EQ(others, std::vector<UserRole>{UserRole::climber});
    EXPECT_EQ(errors, 0);
    std::vector<UserRole> nested;
    // Joined to "roles/", this id would form roles/{uid}/x/y, a well-formed path to a deeper
    // document. The climber is expected without a settle(), so it has to come while listen() runs.
    auto nestedListening = roles.watchRole(uid + "/x/y").listen([&](UserRole role) { nested.push_back(role); });
    EXPECT_EQ(nested, std::vector<UserRole>{UserRole::climber});
}

// A user repository that counts what it is asked.
class CountingUserRepository final : public UserRepository {
public:
    // Ids in the order they were asked for, unaltered, so a test can see both that a read happened
    // and with which text.
    QStringList watched;
    Stream<std::optional<AppUser>> watchUser(const QString& uid) override
    {
        watched.append(uid);
        AppUser user;
        user.uid = uid;
        // Gives none first and the user second, the same shape as the real watch. The user carries
        // the id it was asked for, so a changed id would show in the result.
        return Stream<std::optional<AppUser>>::fromList({std::nullopt, user});
    }
    QCoro::Task<> updateProfile(QString, ProfileChanges) override { co_return; }
    QCoro::Task<QString> uploadAvatar(QString, QString) override { co_return QString(); }
    QCoro::Task<> removeAvatar(QString) override { co_return; }
};

TEST_F(RolesAndProvidersTest, aBlankIdIsNobodyWithoutAnyReadAndOtherIdsPassAsTheyAre)
{
    auto counting = std::make_shared<CountingUserRepository>();
    std::vector<providers::Override> overrides = accountSessionOverrides();
    // The cast gives the override the provider's own value type, while `counting` keeps the
    // concrete type so that the test can read `watched`.
    overrides.push_back(userRepositoryProvider.overrideWithValue(std::shared_ptr<UserRepository>(counting)));
    auto container = ProviderContainer::create(std::move(overrides));

    // Null, spaces only, and tab with newline all count as blank. Each must give exactly one
    // value, nobody.
    for (const QString& blank : {QString(), QString("   "), QString("\t\n")}) {
        std::vector<std::optional<AppUser>> values;
        auto listening = container->listen(
            userByIdProvider(blank),
            [&](const auto&, const AsyncValue<std::optional<AppUser>>& next) {
                // Two kinds of empty meet here: a null pointer means there is no value yet and is
                // skipped, while a pointer to an empty optional is the answer "nobody" and is
                // kept.
                if (const auto* value = next.valueOrNull()) values.push_back(*value);
            },
            {.fireImmediately = true});
        settle();
        EXPECT_EQ(values, std::vector<std::optional<AppUser>>{std::nullopt});
    }
    EXPECT_TRUE(counting->watched.isEmpty());

    // Blankness is judged without trimming the id itself: " u1 " reaches the repository with both
    // spaces.
    auto listening = container->listen(userByIdProvider(" u1 "), [](const auto&, const auto&) {});
    settle();
    EXPECT_EQ(counting->watched, QStringList{" u1 "});
    const auto value = container->read(userByIdProvider(" u1 "));
    // The first check is that a value has arrived, the second that it holds a user; the next line
    // dereferences both.
    ASSERT_TRUE(value.valueOrNull() && *value.valueOrNull());
    EXPECT_EQ((*value.valueOrNull())->uid, " u1 ");
}

TEST_F(RolesAndProvidersTest, theSessionsRoleAndGatesFollowTheSignedInUser)
{
    std::vector<providers::Override> overrides = accountSessionOverrides();
    // Even with this owner list, the third administrator input stays false in every state checked
    // below.
    overrides.push_back(ownerAccountEmailsProvider.overrideWithValue(QStringList{"jana@example.com"}));
    auto container = ProviderContainer::create(std::move(overrides));
    std::vector<UserRole> roles;
    auto listeningToRole = container->listen(
        currentRoleProvider,
        [&](const auto&, const AsyncValue<UserRole>& next) {
            // A value that comes while the provider is still loading is skipped, so `roles` holds
            // settled answers only.
            if (const auto* role = next.valueOrNull(); role && !next.isLoading()) roles.push_back(*role);
        },
        {.fireImmediately = true});
    // Held to the end of the test so that the inputs stay listened to between the reads.
    auto keepInputs = container->listen(adminInputsProvider, [](const auto&, const auto&) {});
    settle();
    EXPECT_EQ(roles.back(), UserRole::climber);
    EXPECT_FALSE(container->read(isOrganizerProvider));
    EXPECT_EQ(container->read(adminInputsProvider), (AdminInputs{false, false, false}));

    const QString uid = signInDirectly().uid();
    setRole(uid, ValueMap{{"role", "organizer"}});
    settle();
    ASSERT_TRUE(container->read(currentUserProvider));
    EXPECT_EQ(container->read(currentUserProvider)->uid, uid);
    EXPECT_EQ(roles.back(), UserRole::organizer);
    EXPECT_TRUE(container->read(isOrganizerProvider));
    EXPECT_FALSE(container->read(isAdminProvider));
    EXPECT_EQ(container->read(adminInputsProvider), (AdminInputs{true, false, false}));

    setRole(uid, ValueMap{{"role", "admin"}});
    EXPECT_EQ(roles.back(), UserRole::admin);
    // An administrator passes the organizer input as well: {true, false, false} becomes {true,
    // true, false}, not {false, true, false}.
    EXPECT_EQ(container->read(adminInputsProvider), (AdminInputs{true, true, false}));
    // The role alone does not open an administrator session.
    EXPECT_FALSE(container->read(adminSessionActiveProvider));

    // A new name on the account does not start the role over.
    const std::size_t rolesBefore = roles.size();
    awaitTask(backend->auth().currentUser()->updateDisplayName(QString("Jana N.")));
    settle();
    EXPECT_EQ(container->read(currentUserProvider)->displayName, "Jana N.");
    // An unchanged count means the account change led to no further settled role, not even a
    // repeat of admin.
    EXPECT_EQ(roles.size(), rolesBefore);
    EXPECT_TRUE(container->read(isAdminProvider));

    // The role document still says admin, so it is the sign-out alone that must close every gate.
    signOut();
    settle();
    EXPECT_EQ(roles.back(), UserRole::climber);
    EXPECT_FALSE(container->read(isOrganizerProvider));
    EXPECT_FALSE(container->read(isAdminProvider));
    EXPECT_EQ(container->read(adminInputsProvider), (AdminInputs{false, false, false}));
}

TEST_F(RolesAndProvidersTest, theRepositoriesAreMadeOnceOverTheProcesssServices)
{
    auto container = ProviderContainer::create(accountSessionOverrides());
    const auto authRepository = container->read(authRepositoryProvider);
    // Equal pointers show that a second read gives the same object instead of building another.
    EXPECT_EQ(container->read(authRepositoryProvider), authRepository);
    EXPECT_NE(dynamic_cast<AuthRepositoryImpl*>(authRepository.get()), nullptr);
    EXPECT_NE(dynamic_cast<UserRepositoryImpl*>(container->read(userRepositoryProvider).get()), nullptr);
    EXPECT_EQ(container->read(rolesRepositoryProvider), container->read(rolesRepositoryProvider));

    // The sign-in state is the repository's.
    std::vector<std::optional<AppUser>> states;
    auto listening = container->listen(
        authStateProvider,
        [&](const auto&, const AsyncValue<std::optional<AppUser>>& next) {
            if (const auto* state = next.valueOrNull(); state && !next.isLoading()) states.push_back(*state);
        },
        {.fireImmediately = true});
    settle();
    // The sign-in happens on the backend, not through authRepository, and the provider must still
    // hear of it.
    const QString uid = signInDirectly().uid();
    settle();
    ASSERT_FALSE(states.empty());
    ASSERT_TRUE(states.back());
    EXPECT_EQ(states.back()->uid, uid);
    EXPECT_EQ(states.back()->displayName, "Jana");
}

}  // namespace
