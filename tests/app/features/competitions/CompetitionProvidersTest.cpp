// The session's competition providers over the real repository on the embedded backend with the
// app's rules and the manual clock: nothing asked before the sign-in is known, the active list with
// the spectated competitions, the panel's access answer and its time limit, the map to show, the
// climber's name, and the leaderboard to show for both scoring versions.
#include "core/account/AccountProviders.h"
#include "core/competitions/CompetitionsProviders.h"
#include "features/accounts/data/AccountsProviders.h"
#include "features/competitions/data/CompetitionRepositoryImpl.h"
#include "features/competitions/data/CompetitionsSessionOverrides.h"
#include "features/competitions/presentation/providers/CompetitionProviders.h"
#include "features/walls/data/WallsProviders.h"
#include "platform/backend/jobs/LiveLeaderboardJob.h"
#include "platform/providers/ProviderContainer.h"
#include "tests/app/core/services/ServicesFixture.h"
#include "tests/support/StartedTask.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace vrex::testing {
namespace {

using firestore::Timestamp;
using firestore::ValueList;
using firestore::ValueMap;
using providers::AsyncValue;
using providers::Override;
using namespace std::chrono_literals;

// Runs each test against documents seeded into the embedded backend and a provider container built
// for that test. The usual path is to store records, open a container with the overrides the test
// needs, watch a provider so its streams start, let the events settle and then read the value. The
// container, its subscriptions and the signed-in uid are shared by the helpers, so a test that
// changes the user or the overrides has to open a new container. Time moves only when a test
// advances the clock.
class CompetitionProvidersTest : public ServicesTest {
protected:
    void SetUp() override
    {
        ServicesTest::SetUp();
        backend->installAsDefault();
        // The uid is kept because stored documents have to name it: the spectator and co-author
        // lists, the role document and the participant document are all written with this value.
        me = signInAs(QStringLiteral("climber"));
    }
    void TearDown() override
    {
        // The container goes before the events are drained, so whatever its disposal leaves in the
        // queue runs while the fixture's members still exist.
        closeContainer();
        settle();
    }

    // A session container: the test's overrides first (they win), then the session's own.
    void openContainer(std::vector<Override> first = {})
    {
        // Closing first keeps one container at a time, so a test may call this again to change the
        // user or the overrides without the old listeners still reacting.
        closeContainer();
        std::vector<Override> overrides = std::move(first);
        // The factory counts its own calls, so the counter stays at zero until some provider
        // really asks for the repository. Opening another container does not reset it.
        overrides.push_back(competitionRepositoryProvider.overrideWith([this](providers::Ref&) -> std::shared_ptr<CompetitionRepository> {
            ++repositoriesMade;
            return std::make_shared<CompetitionRepositoryImpl>(db(), backend->storage());
        }));
        for (Override& more : competitionsSessionOverrides()) overrides.push_back(std::move(more));
        for (Override& more : accountSessionOverrides()) overrides.push_back(std::move(more));
        for (Override& more : wallsSessionOverrides()) overrides.push_back(std::move(more));
        container = providers::ProviderContainer::create(std::move(overrides));
        settle();
    }
    void closeContainer()
    {
        // Subscriptions are released before the container they listen to is disposed. The null
        // check lets this run with no container open, as on the first openContainer or in TearDown
        // after a test has closed its own.
        subscriptions.clear();
        if (container) container->dispose();
        container.reset();
    }

    // Watched for the rest of the test, then read once the events have settled.
    template <typename Provider>
    auto watched(const Provider& provider)
    {
        // The callback is empty because the subscription itself is what counts: it keeps the
        // provider observed while settle lets its streams deliver. It stays until closeContainer,
        // so a later plain container->read sees changes made in the meantime.
        subscriptions.push_back(container->listen(provider, [](const auto&, const auto&) {}));
        settle();
        return container->read(provider);
    }

    // Builds a record with fixed times, so nothing in it depends on the clock. Scoring version 2
    // is the default; the computed board needs version 1 passed explicitly.
    static CompetitionEntity competition(const QString& id, CompetitionStatus status, std::int64_t version = 2)
    {
        CompetitionEntity c;
        c.id = id;
        c.name = QStringLiteral("Bouldering cup ") + id;
        c.location = QStringLiteral("Boulder Bar");
        c.creatorId = QStringLiteral("organiser");
        c.creatorName = QStringLiteral("Olga");
        c.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000);
        c.status = status;
        c.scoringVersion = version;
        // Anything past scheduled started one hour after its creation, and a finished one ended an
        // hour after that. A migrated one gets a start but no finish time.
        if (status != CompetitionStatus::scheduled) c.startedAt = c.createdAt.addSecs(3600);
        if (status == CompetitionStatus::finished) c.finishedAt = c.createdAt.addSecs(7200);
        return c;
    }
    // The document as the organiser's screens leave it: the record's own fields with the lists and
    // the older wall link their own operations write.
    void store(const CompetitionEntity& c)
    {
        // The lists are written even when empty, while routesWallId is written only when set, so a
        // competition without the older link has no such key at all. Storing the same id again
        // addresses the same document, which is how a test changes a competition under an open
        // container.
        ValueMap data = c.toMap();
        const auto list = [](const QStringList& items) {
            ValueList values;
            for (const QString& item : items) values.push_back(item);
            return values;
        };
        data.insert(QStringLiteral("coAuthorIds"), list(c.coAuthorIds));
        data.insert(QStringLiteral("coAuthorNames"), list(c.coAuthorNames));
        data.insert(QStringLiteral("spectatorIds"), list(c.spectatorIds));
        data.insert(QStringLiteral("spectatorNames"), list(c.spectatorNames));
        data.insert(QStringLiteral("draft"), c.draft);
        if (c.routesWallId) data.insert(QStringLiteral("routesWallId"), *c.routesWallId);
        seed(QStringLiteral("competitions/") + c.id, data);
    }
    void storeBoulder(const QString& competitionId, const QString& boulderId, int order)
    {
        // The competition id is in the path and again as a field, and the name comes from the
        // boulder id, so b1 is called "Boulder b1".
        seed(QStringLiteral("competitions/%1/boulders/%2").arg(competitionId, boulderId),
             {{"competitionId", competitionId}, {"name", QString(QStringLiteral("Boulder ") + boulderId)}, {"order", order},
              {"createdAt", now()}});
    }
    // A legacy result of a version-1 competition.
    void storeAttempt(const QString& competitionId, const QString& boulderId, const QString& uid, const QString& name,
                      int tops, int failedAttempts, int attemptsToTop)
    {
        // The tops argument also decides the shape of the document. With a top there is one zone
        // attempt and both attempt counts are written; with zero tops those two fields are left
        // out and the attemptsToTop argument is ignored.
        ValueMap data{{"competitionId", competitionId}, {"boulderId", boulderId}, {"climberUid", uid},
                      {"climberName", name}, {"failedAttempts", failedAttempts}, {"tops", tops},
                      {"zoneAttempts", tops ? 1 : 0}, {"updatedAt", now()}};
        if (tops) {
            data.insert(QStringLiteral("attemptsToTop"), attemptsToTop);
            data.insert(QStringLiteral("attemptsToZone"), 1);
        }
        // The id joins competition, boulder and climber, for example v1_b1_ana, so there is one
        // document for each climber on each boulder.
        seed(QStringLiteral("competitionAttempts/%1_%2_%3").arg(competitionId, boulderId, uid), data);
    }

    // A list that is loading or failed gives no ids, the same as an empty one. A test that expects
    // an empty list must therefore check hasValue first.
    QStringList ids(const AsyncValue<std::vector<CompetitionEntity>>& list) const
    {
        QStringList out;
        if (const auto* value = list.valueOrNull()) {
            for (const CompetitionEntity& c : *value) out.push_back(c.id);
        }
        return out;
    }

    void settle()
    {
        // One drain is not enough, because a delivered document can make a provider open a further
        // stream whose events come in a later round. This does not move the manual clock; timers
        // need clock.advance.
        for (int i = 0; i < 10; ++i) drainEvents();
    }

    QString me;
    // Counts over the whole test, across all the containers it opens.
    int repositoriesMade = 0;
    std::shared_ptr<providers::ProviderContainer> container;
    // Declared after the container, so that if any are left they are destroyed before it.
    std::vector<providers::ProviderSubscription> subscriptions;
};

TEST_F(CompetitionProvidersTest, whileTheSignInLoadsNothingIsAskedAndScreensStayLoading)
{
    // The competition exists before the container opens, so a loading answer below can come only
    // from the unknown sign-in and not from a missing document.
    store(competition(QStringLiteral("c1"), CompetitionStatus::running));
    // A stream that never gives a value stands for a sign-in still being restored. That differs
    // from a known signed-out state, which is a stream giving an empty user.
    openContainer({authStateProvider.overrideWith([](providers::Ref&) { return Stream<std::optional<AppUser>>::never(); })});

    EXPECT_TRUE(watched(competitionByIdProvider(QStringLiteral("c1"))).isLoading());
    EXPECT_TRUE(watched(competitionBouldersProvider(QStringLiteral("c1"))).isLoading());
    EXPECT_TRUE(watched(allAttemptsProvider(QStringLiteral("c1"))).isLoading());
    EXPECT_TRUE(watched(leaderboardProvider(QStringLiteral("c1"))).isLoading());
    EXPECT_TRUE(watched(isParticipantProvider(ClimberAttemptsArgs{QStringLiteral("c1"), me})).isLoading());
    // The lists screens show give one empty list at once.
    for (const auto* list : {&allCompetitionsProvider, &activeCompetitionProvider, &coAuthoredCompetitionsProvider}) {
        const auto value = watched(*list);
        // An empty list has to be a value here. Checking only its contents would not tell it from
        // a provider that is still loading.
        ASSERT_TRUE(value.hasValue());
        EXPECT_TRUE(value.valueOrNull()->empty());
    }
    EXPECT_EQ(watched(climberUidProvider), std::nullopt);
    // The factory was not called once, so none of the providers watched above reached for the
    // repository.
    EXPECT_EQ(repositoriesMade, 0);

    // Once signed in, the same session reads the competition.
    closeContainer();
    // Without the override the session reads the real sign-in made in SetUp.
    openContainer();
    const auto read = watched(competitionByIdProvider(QStringLiteral("c1")));
    ASSERT_TRUE(read.hasValue());
    // There are two layers: the outer value says the read has finished, the inner one says the
    // document exists. A missing competition would pass the first check and fail this one.
    ASSERT_TRUE(read.valueOrNull()->has_value());
    EXPECT_EQ((*read.valueOrNull())->status, CompetitionStatus::running);
    // The count was zero until now, so this single repository was made for the second container.
    EXPECT_EQ(repositoriesMade, 1);
    EXPECT_EQ(ids(watched(allCompetitionsProvider)), QStringList{QStringLiteral("c1")});
    const ClimberAttemptsArgs climber{QStringLiteral("c1"), me};
    watched(isParticipantProvider(climber));
    ASSERT_TRUE(container->read(isParticipantProvider(climber)).hasValue());
    // With no participant document the answer is a plain no and not a loading state.
    EXPECT_FALSE(*container->read(isParticipantProvider(climber)).valueOrNull());
    // The document is added while the provider is still watched, so the answer must turn to yes
    // without opening a new container.
    seed(QStringLiteral("competitions/c1/participants/") + me, {{"uid", me}, {"joinedAt", now()}});
    settle();
    EXPECT_TRUE(*container->read(isParticipantProvider(climber)).valueOrNull());
}

TEST_F(CompetitionProvidersTest, aCompetitionBothActiveAndSpectatedComesOnceAtItsActivePlace)
{
    CompetitionEntity running = competition(QStringLiteral("a-running"), CompetitionStatus::running);
    CompetitionEntity spectated = competition(QStringLiteral("b-scheduled"), CompetitionStatus::scheduled);
    // This one starts in two days and the hidden one in a single day. Sorting the joined list by
    // start would put the hidden one first, so the expected order shows that competitions known
    // only from spectating are added after the active ones.
    spectated.scheduledStartAt = clock.now().addDays(2);
    spectated.spectatorIds = {me};
    spectated.spectatorNames = {QStringLiteral("Climber")};
    // Hidden from walls, so only the spectator sees it.
    CompetitionEntity hidden = competition(QStringLiteral("c-hidden"), CompetitionStatus::scheduled);
    hidden.isHiddenFromWalls = true;
    hidden.scheduledStartAt = clock.now().addDays(1);
    hidden.spectatorIds = {me};
    hidden.spectatorNames = {QStringLiteral("Climber")};
    // Spectating does not bring back a competition that is over: this one names the climber but is
    // missing from the expected list.
    CompetitionEntity finished = competition(QStringLiteral("d-finished"), CompetitionStatus::finished);
    finished.spectatorIds = {me};
    for (const CompetitionEntity& c : {running, spectated, hidden, finished}) store(c);

    openContainer();
    const auto active = watched(activeCompetitionProvider);
    ASSERT_TRUE(active.hasValue()) << "an error or still loading";
    // b-scheduled reaches the climber both from the walls' list and from the spectated list, yet
    // is listed once, at the place the walls' list gives it.
    EXPECT_EQ(ids(active), (QStringList{QStringLiteral("a-running"), QStringLiteral("b-scheduled"), QStringLiteral("c-hidden")}));

    // Another climber, who spectates nothing, sees only what walls show.
    closeContainer();
    signOut();
    // The returned uid is not kept, so me still names the first climber and the spectator lists do
    // not match the person now signed in.
    signInAs(QStringLiteral("other"));
    openContainer();
    EXPECT_EQ(ids(watched(activeCompetitionProvider)), (QStringList{QStringLiteral("a-running"), QStringLiteral("b-scheduled")}));
}

TEST_F(CompetitionProvidersTest, thePanelOpensForOrganisersAndCoOrganisersOnly)
{
    CompetitionEntity coOrganised = competition(QStringLiteral("c1"), CompetitionStatus::scheduled);
    coOrganised.coAuthorIds = {me};
    coOrganised.coAuthorNames = {QStringLiteral("Climber")};
    // Only the unrelated competition is stored for now. The co-organised record is built above but
    // stored later, so the first answer is given on an empty list.
    store(competition(QStringLiteral("c2"), CompetitionStatus::running));

    // A plain climber: the co-authored list comes, empty.
    openContainer();
    // The question takes a weak handle, so asking it does not keep the container alive. The last
    // case below relies on this.
    StartedTask<bool> climber(mayOpenCompPanel(container->weakHandle()));
    ASSERT_TRUE(climber.finish());
    EXPECT_FALSE(climber.value());

    // A co-organiser, once their competition is stored.
    store(coOrganised);
    openContainer();
    // Watching the list first shows that it has arrived, so the yes that follows rests on its
    // content.
    EXPECT_EQ(ids(watched(coAuthoredCompetitionsProvider)), QStringList{QStringLiteral("c1")});
    StartedTask<bool> coOrganiser(mayOpenCompPanel(container->weakHandle()));
    ASSERT_TRUE(coOrganiser.finish());
    EXPECT_TRUE(coOrganiser.value());

    // An organiser by role, at once, whatever the list.
    seed(QStringLiteral("roles/") + me, {{"role", "organizer"}});
    // The co-authored list is forced to be empty, so a yes can come only from the role document.
    openContainer({coAuthoredCompetitionsProvider.overrideWith(
        [](providers::Ref&) { return Stream<std::vector<CompetitionEntity>>::value({}); })});
    // The role is loaded before the question is put, which is why the answer may be expected
    // straight away.
    watched(isOrganizerProvider);
    StartedTask<bool> organiser(mayOpenCompPanel(container->weakHandle()));
    settle();
    // Only events were drained and the clock was not moved, so a done task shows that the role
    // answers without using up the time limit.
    ASSERT_TRUE(organiser.isDone());
    EXPECT_TRUE(organiser.value());

    // A container already ended answers no.
    const std::weak_ptr<providers::ProviderContainer> ended = container->weakHandle();
    closeContainer();
    StartedTask<bool> afterwards(mayOpenCompPanel(ended));
    ASSERT_TRUE(afterwards.finish());
    EXPECT_FALSE(afterwards.value());
}

TEST_F(CompetitionProvidersTest, thePanelAnswerIsNoWhenTheCoAuthoredListTakesFourSeconds)
{
    openContainer({coAuthoredCompetitionsProvider.overrideWith(
        [](providers::Ref&) { return Stream<std::vector<CompetitionEntity>>::never(); })});
    StartedTask<bool> answer(mayOpenCompPanel(container->weakHandle()));
    // The question must have started its wait before the clock moves; otherwise the advance below
    // would pass before there is a timer to count it.
    settle();
    // The limit is checked from both sides: one millisecond short of it there is still no answer,
    // and the last millisecond brings the no.
    clock.advance(kCompPanelAnswerWait - 1ms);
    settle();
    EXPECT_FALSE(answer.isDone());
    clock.advance(1ms);
    ASSERT_TRUE(answer.finish());
    EXPECT_FALSE(answer.value());
}

TEST_F(CompetitionProvidersTest, theMapShownFollowsTheWallWhenAskedOrWhenTheCompetitionHasNone)
{
    // The stored address has a space on each side while the expected one has none, so the wall's
    // map must come out trimmed.
    seed(QStringLiteral("walls/w1"), {{"name", "Boulder Bar"}, {"createdBy", "organiser"}, {"createdAt", now()},
                                      {"mapImageUrl", " https://example.invalid/wall-map.jpg "}});
    seed(QStringLiteral("walls/w2"), {{"name", "No map"}, {"createdBy", "organiser"}, {"createdAt", now()}});
    const QString own = QStringLiteral("https://example.invalid/own-map.jpg");
    const QString wall = QStringLiteral("https://example.invalid/wall-map.jpg");
    // Each row gives the competition's own map, whether it follows the wall, its two possible wall
    // links and the map to show. The wall's map wins when it is asked for or when the own map is
    // missing or blank. If the wall has none or does not exist, the own map stays: with an own map
    // and mapFromWall set, w1 shows the wall's map but w2 shows the own one. The older
    // routesWallId serves when linkedWallId is not set.
    const struct {
        const char* what;
        std::optional<QString> ownMap;
        bool mapFromWall;
        std::optional<QString> linkedWallId;
        std::optional<QString> routesWallId;
        std::optional<QString> shows;
    } cases[] = {
        {"own map, taken from the wall", own, true, QStringLiteral("w1"), std::nullopt, wall},
        {"own map, not from the wall", own, false, QStringLiteral("w1"), std::nullopt, own},
        {"no own map", std::nullopt, false, QStringLiteral("w1"), std::nullopt, wall},
        {"a blank own map", QStringLiteral("  "), false, QStringLiteral("w1"), std::nullopt, wall},
        {"the older wall link", std::nullopt, false, std::nullopt, QStringLiteral("w1"), wall},
        {"a wall without a map", own, true, QStringLiteral("w2"), std::nullopt, own},
        {"a wall that does not exist", own, true, QStringLiteral("gone"), std::nullopt, own},
        {"no map anywhere", std::nullopt, true, QStringLiteral("w2"), std::nullopt, std::nullopt},
        {"no wall", std::nullopt, false, std::nullopt, std::nullopt, std::nullopt},
    };
    // The counter gives the documents the ids map1 to map9 in table order. It starts again before
    // the second loop, so each row is checked against the document it produced.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CompetitionEntity shown = competition(QStringLiteral("map%1").arg(++n), CompetitionStatus::running);
        shown.mapImageUrl = c.ownMap;
        shown.mapFromWall = c.mapFromWall;
        shown.linkedWallId = c.linkedWallId;
        shown.routesWallId = c.routesWallId;
        store(shown);
    }
    openContainer();
    // A competition that does not exist gives no map and not a failure.
    EXPECT_EQ(watched(compMapUrlProvider(QStringLiteral("missing"))), std::nullopt);
    n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString id = QStringLiteral("map%1").arg(++n);
        // The map depends on the competition and then on its wall. Each watched call drains the
        // events again, so these two give the whole chain time to load before the value is
        // compared.
        watched(competitionByIdProvider(id));
        watched(compMapUrlProvider(id));
        EXPECT_EQ(watched(compMapUrlProvider(id)), c.shows);
    }
}

TEST_F(CompetitionProvidersTest, theClimberNameIsTheDisplayNameElseTheMailBeforeItsAtSign)
{
    const struct {
        const char* what;
        QString displayName;
        QString email;
        std::optional<QString> name;
    } cases[] = {
        {"a display name", QStringLiteral("  Jana Nováková "), QStringLiteral("jana@example.com"), QStringLiteral("Jana Nováková")},
        {"a blank display name", QStringLiteral("   "), QStringLiteral(" jana.n@example.com "), QStringLiteral("jana.n")},
        {"a mail beginning with its at sign", QString(), QStringLiteral("@example.com"), QStringLiteral("@example.com")},
        {"a mail without an at sign", QString(), QStringLiteral("jana"), QStringLiteral("jana")},
        {"neither", QString(), QStringLiteral("  "), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AppUser user;
        user.uid = me;
        user.displayName = c.displayName;
        user.email = c.email;
        // The override is fixed when a container is made, so every row needs its own container.
        // The user is captured by value because the factory may run after this statement.
        openContainer({authStateProvider.overrideWith(
            [user](providers::Ref&) { return Stream<std::optional<AppUser>>::value(user); })});
        EXPECT_EQ(watched(climberNameProvider), c.name);
        // The uid does not depend on the name: it is there even in the row where no name can be
        // found.
        EXPECT_EQ(watched(climberUidProvider), std::optional<QString>(me));
    }
    openContainer({authStateProvider.overrideWith(
        [](providers::Ref&) { return Stream<std::optional<AppUser>>::value(std::nullopt); })});
    // Here the sign-in is known and there is no user, so both answers are empty.
    EXPECT_EQ(watched(climberNameProvider), std::nullopt);
    EXPECT_EQ(watched(climberUidProvider), std::nullopt);
}

TEST_F(CompetitionProvidersTest, aVersionOneBoardIsComputedWithoutTheResultsOfDeletedBoulders)
{
    // Version 1 is what makes the board be computed from the result documents; nothing in this
    // test writes a board.
    CompetitionEntity legacy = competition(QStringLiteral("v1"), CompetitionStatus::running, 1);
    store(legacy);
    storeBoulder(QStringLiteral("v1"), QStringLiteral("b1"), 0);
    storeBoulder(QStringLiteral("v1"), QStringLiteral("b2"), 1);
    // Ana: two tops. Ben: one top, and a top on a boulder that was deleted since. Cyril ties Ben.
    storeAttempt(QStringLiteral("v1"), QStringLiteral("b1"), QStringLiteral("ana"), QStringLiteral("Ana"), 1, 0, 1);
    storeAttempt(QStringLiteral("v1"), QStringLiteral("b2"), QStringLiteral("ana"), QStringLiteral("Ana"), 1, 1, 2);
    storeAttempt(QStringLiteral("v1"), QStringLiteral("b1"), QStringLiteral("ben"), QStringLiteral("Ben"), 1, 0, 1);
    // No boulder called "gone" is ever stored, so this result points to nothing, as after a
    // deletion.
    storeAttempt(QStringLiteral("v1"), QStringLiteral("gone"), QStringLiteral("ben"), QStringLiteral("Ben"), 1, 0, 1);
    storeAttempt(QStringLiteral("v1"), QStringLiteral("b1"), QStringLiteral("cyril"), QStringLiteral("Cyril"), 1, 0, 1);

    openContainer();
    // The list of results is not filtered and still holds all five, the deleted boulder's
    // included. Leaving that one out happens only when the board is computed.
    EXPECT_EQ(watched(allAttemptsProvider(QStringLiteral("v1"))).valueOrNull()->size(), 5u);
    const auto board = watched(leaderboardProvider(QStringLiteral("v1")));
    ASSERT_TRUE(board.hasValue());
    const Leaderboard& shown = *board.valueOrNull();
    EXPECT_FALSE(shown.hidden);
    EXPECT_FALSE(shown.isFinal);
    EXPECT_FALSE(shown.unpublished);
    ASSERT_EQ(shown.entries.size(), 3u);
    EXPECT_EQ(shown.entries[0].uid, QStringLiteral("ana"));
    EXPECT_EQ(shown.entries[0].rank, 1);
    EXPECT_EQ(shown.entries[0].tops, 2);
    // One attempt on b1 and two on b2 add up to three.
    EXPECT_EQ(shown.entries[0].attemptsToTop, 3);
    // The two tied climbers are checked without their uids, so the test does not fix which of them
    // comes first. If the deleted boulder counted, Ben would have two tops and the tie would be
    // gone.
    for (int i : {1, 2}) {
        EXPECT_EQ(shown.entries[i].tops, 1) << "the deleted boulder's top does not count";
        EXPECT_EQ(shown.entries[i].rank, 2) << "Ben and Cyril share the place";
        EXPECT_FALSE(shown.entries[i].finished);
        EXPECT_EQ(shown.entries[i].category, std::nullopt);
    }

    // Once finished the computed board is final.
    legacy.status = CompetitionStatus::finished;
    // The changed record is stored under the open container, so the board that is already watched
    // must become final by itself.
    legacy.finishedAt = clock.now();
    store(legacy);
    settle();
    const auto ended = container->read(leaderboardProvider(QStringLiteral("v1")));
    ASSERT_TRUE(ended.hasValue());
    EXPECT_TRUE(ended.valueOrNull()->isFinal);
    EXPECT_EQ(ended.valueOrNull()->entries.size(), 3u);

    // A missing competition shows an empty board.
    const auto missing = watched(leaderboardProvider(QStringLiteral("nothing")));
    // The empty board must be a real value, or a screen would go on loading for a competition that
    // does not exist.
    ASSERT_TRUE(missing.hasValue());
    EXPECT_TRUE(missing.valueOrNull()->entries.empty());
    EXPECT_FALSE(missing.valueOrNull()->hidden);
}

TEST_F(CompetitionProvidersTest, aVersionTwoBoardIsTheBackendsOrEmptyWithTheFlagsItsSettingsGive)
{
    // The flags follow from status and settings. While running, showLive alone decides whether the
    // board is hidden. Once finished or migrated the board is final and showResultsAtEnd decides:
    // when it is off the board is both hidden and unpublished. The third row has showLive on and
    // is still hidden, and the last has it off and is shown, so the live setting no longer matters
    // after the end.
    const struct {
        const char* what;
        CompetitionStatus status;
        bool showLive;
        bool showResultsAtEnd;
        bool hidden;
        bool isFinal;
        bool unpublished;
    } cases[] = {
        {"running with the live board", CompetitionStatus::running, true, true, false, false, false},
        {"running without the live board", CompetitionStatus::running, false, true, true, false, false},
        {"finished, results kept back", CompetitionStatus::finished, true, false, true, true, true},
        {"migrated, results kept back", CompetitionStatus::migrated, false, false, true, true, true},
        {"finished, results shown", CompetitionStatus::finished, false, true, false, true, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        CompetitionEntity shown = competition(QStringLiteral("v2-%1").arg(++n), c.status);
        shown.showLiveLeaderboard = c.showLive;
        shown.showResultsAtEnd = c.showResultsAtEnd;
        // The first one is co-organised by the climber, who may read all its scorecards.
        if (n == 1) shown.coAuthorIds = {me};
        store(shown);
    }
    openContainer();
    n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto board = watched(leaderboardProvider(QStringLiteral("v2-%1").arg(++n)));
        ASSERT_TRUE(board.hasValue());
        // No board has been written for any of them yet, and that must give an empty board with
        // the right flags and not a loading state.
        EXPECT_TRUE(board.valueOrNull()->entries.empty());
        EXPECT_EQ(board.valueOrNull()->hidden, c.hidden);
        EXPECT_EQ(board.valueOrNull()->isFinal, c.isFinal);
        EXPECT_EQ(board.valueOrNull()->unpublished, c.unpublished);
    }

    // A climber tops a boulder: the backend ranks the competition at the end of the slot, and its
    // document is what shows.
    storeBoulder(QStringLiteral("v2-1"), QStringLiteral("b1"), 0);
    // The numbers fit together: one failed attempt, then the top on the second, with the zone
    // reached on the first.
    BoulderAttempt top;
    top.competitionId = QStringLiteral("v2-1");
    top.boulderId = QStringLiteral("b1");
    top.climberUid = QStringLiteral("ana");
    top.climberName = QStringLiteral("Ana");
    top.tops = 1;
    top.zoneAttempts = 1;
    top.attemptsToTop = 2;
    top.attemptsToZone = 1;
    top.failedAttempts = 1;
    top.updatedAt = clock.now();
    Scorecard card;
    card.competitionId = QStringLiteral("v2-1");
    card.uid = QStringLiteral("ana");
    card.climberName = QStringLiteral("Ana");
    seed(QStringLiteral("competitions/v2-1/scorecards/ana"), card.withResult(top).toFirestoreChanges(nullptr, true));
    settle();
    // The write has been settled first, so the backend knows of the new result before a full slot
    // passes and its ranking falls due.
    clock.advance(backend::jobs::kLiveLeaderboardSlot);
    settle();
    // Checking the stored document first tells a ranking that did not run from a provider that did
    // not pick it up.
    ASSERT_TRUE(exists(QStringLiteral("competitions/v2-1/leaderboard/live")));
    // A plain read is enough, because the loop above left this board watched.
    const auto written = container->read(leaderboardProvider(QStringLiteral("v2-1")));
    ASSERT_TRUE(written.hasValue());
    ASSERT_EQ(written.valueOrNull()->entries.size(), 1u);
    EXPECT_EQ(written.valueOrNull()->entries[0].uid, QStringLiteral("ana"));
    EXPECT_EQ(written.valueOrNull()->entries[0].tops, 1);
    EXPECT_EQ(written.valueOrNull()->entries[0].attemptsToTop, 2);
    EXPECT_EQ(written.valueOrNull()->entries[0].rank, 1);
    // The results of a scorecard competition are its scorecards' results (for its organisers).
    const auto results = watched(allAttemptsProvider(QStringLiteral("v2-1")));
    ASSERT_TRUE(results.hasValue());
    // This competition has no documents in competitionAttempts, so the single result must come
    // from the seeded scorecard.
    ASSERT_EQ(results.valueOrNull()->size(), 1u);
    EXPECT_EQ(results.valueOrNull()->front().boulderId, QStringLiteral("b1"));
    EXPECT_EQ(results.valueOrNull()->front().attemptsToTop, std::optional<std::int64_t>(2));
    // The other boards stay as they were.
    EXPECT_TRUE(container->read(leaderboardProvider(QStringLiteral("v2-2"))).valueOrNull()->hidden);
}

TEST_F(CompetitionProvidersTest, aComputedBoardKeepsOnlyTheGivenBouldersAndTiesShareTheirPlace)
{
    // A result without a top has no attempt counts at all, which is not the same as zero attempts.
    const auto attempt = [](const QString& boulder, const QString& uid, std::int64_t tops, std::int64_t toTop) {
        BoulderAttempt a;
        a.competitionId = QStringLiteral("c");
        a.boulderId = boulder;
        a.climberUid = uid;
        a.climberName = uid.toUpper();
        a.tops = tops;
        a.zoneAttempts = tops ? 1 : 0;
        a.attemptsToTop = tops ? std::optional<std::int64_t>(toTop) : std::nullopt;
        a.attemptsToZone = tops ? std::optional<std::int64_t>(1) : std::nullopt;
        return a;
    };
    // x tops both boulders; y and z each top b1 on the first attempt and are equal in everything
    // that is ranked.
    const std::vector<BoulderAttempt> attempts{attempt("b1", "x", 1, 1), attempt("b2", "x", 1, 1), attempt("b1", "y", 1, 1),
                                               attempt("b1", "z", 1, 1)};
    // No set at all means no filter, so every result counts. That gives two tops for x and one
    // each for the others, hence the places 1, 2, 2.
    const Leaderboard all = leaderboardFromAttempts(attempts, std::nullopt, true);
    ASSERT_EQ(all.entries.size(), 3u);
    EXPECT_EQ(all.entries[0].uid, QStringLiteral("x"));
    EXPECT_EQ(all.entries[0].tops, 2);
    EXPECT_EQ((std::vector<std::int64_t>{all.entries[0].rank, all.entries[1].rank, all.entries[2].rank}),
              (std::vector<std::int64_t>{1, 2, 2}));
    EXPECT_TRUE(all.isFinal);

    // Without b2, x loses its second top. All three are left with one top in one attempt and share
    // the first place.
    const Leaderboard onlyB1 = leaderboardFromAttempts(attempts, QSet<QString>{QStringLiteral("b1")}, false);
    ASSERT_EQ(onlyB1.entries.size(), 3u);
    for (const LeaderboardEntry& entry : onlyB1.entries) {
        EXPECT_EQ(entry.rank, 1);
        EXPECT_EQ(entry.tops, 1);
    }
    // An empty set is a filter that lets nothing through, the opposite of passing no set.
    EXPECT_TRUE(leaderboardFromAttempts(attempts, QSet<QString>(), false).entries.empty());
}

TEST(CompetitionBoardSource, loadingAndFailuresPassThroughAndAnUnreadableDocumentCountsAsNone)
{
    using Competition = AsyncValue<std::optional<CompetitionEntity>>;
    using Boulders = AsyncValue<std::vector<CompetitionBoulder>>;
    using Server = AsyncValue<std::optional<Leaderboard>>;
    using Attempts = AsyncValue<std::vector<BoulderAttempt>>;
    const auto failure = std::make_exception_ptr(std::runtime_error("permission-denied"));
    CompetitionEntity v2;
    v2.id = QStringLiteral("c");
    v2.status = CompetitionStatus::running;
    v2.scoringVersion = 2;
    // The two records differ only in scoring version, so any difference in the answers below comes
    // from the source each version reads.
    CompetitionEntity v1 = v2;
    v1.scoringVersion = 1;
    const Boulders boulders = Boulders::data({});

    // The last two arguments are the backend's board and the results. A null pointer is passed for
    // a source that the case does not use.
    EXPECT_TRUE(leaderboardFor(Competition::loading(), boulders, nullptr, nullptr).isLoading());
    const auto failed = leaderboardFor(Competition::error(failure), boulders, nullptr, nullptr);
    EXPECT_TRUE(failed.hasError());
    EXPECT_FALSE(failed.hasValue());

    const Server serverLoading = Server::loading();
    EXPECT_TRUE(leaderboardFor(Competition::data(v2), boulders, &serverLoading, nullptr).isLoading());
    const Server serverFailed = Server::error(failure);
    // A failed read of the backend's board is turned into an empty board that is not hidden, so
    // the screen still has something to show.
    const auto unreadable = leaderboardFor(Competition::data(v2), boulders, &serverFailed, nullptr);
    ASSERT_TRUE(unreadable.hasValue());
    EXPECT_FALSE(unreadable.hasError());
    EXPECT_TRUE(unreadable.valueOrNull()->entries.empty());
    EXPECT_FALSE(unreadable.valueOrNull()->hidden);

    const Attempts attemptsLoading = Attempts::loading();
    EXPECT_TRUE(leaderboardFor(Competition::data(v1), boulders, nullptr, &attemptsLoading).isLoading());
    const Attempts attemptsFailed = Attempts::error(failure);
    // Version 1 has no such fallback: the board is made from the results themselves, so their
    // failure is passed on.
    EXPECT_TRUE(leaderboardFor(Competition::data(v1), boulders, nullptr, &attemptsFailed).hasError());
}

}  // namespace
}  // namespace vrex::testing
