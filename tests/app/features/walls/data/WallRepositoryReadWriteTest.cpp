/*
 * Covers the wall repository's streams and single reads, its updates, deletion requests and the
 * separate writer of a wall's position, all on the embedded backend. Tests seed documents, let the
 * repository act, call settle() so that snapshots and background writes arrive, and then compare
 * what was delivered with what is stored. Reading can itself write, since a missing country is
 * filled in, so several tests check the documents after a plain read. Failures and delays are set
 * up on the engine before the call they are meant for.
 */
#include "tests/app/features/walls/data/WallsDataFixture.h"

#include "core/walls/WallProviders.h"
#include "features/walls/data/WallLocationWriter.h"
#include "features/walls/data/WallsProviders.h"
#include "platform/firestore/embedded/EmbeddedEngine.h"
#include "platform/providers/ProviderContainer.h"

namespace vrex::testing {
namespace {

class WallReadWriteTest : public WallsDataTest {
protected:
    // The latest list a stream delivered, after it settled.
    template <typename T>
    struct Latest {
        // Empty until the first delivery. For a stream whose items are optional themselves, the
        // outer level says that something arrived and the inner one what it was.
        std::optional<T> value;
        // Counted so that a stream feeding itself with its own writes shows up as a growing
        // number.
        int deliveries = 0;
        std::exception_ptr error;
        StreamSubscription subscription;
    };
    // Returns with the first snapshot already in place. A later change needs another settle()
    // before the value is read again.
    template <typename T>
    std::shared_ptr<Latest<T>> follow(const Stream<T>& stream)
    {
        auto latest = std::make_shared<Latest<T>>();
        latest->subscription = stream.listen(
            [latest](const T& value) {
                latest->value = value;
                ++latest->deliveries;
            },
            [latest](std::exception_ptr error) { latest->error = error; });
        settle();
        return latest;
    }
    // Keeps the order of the list, so comparing ids checks the sorting as well as the content.
    static QStringList idsOf(const std::vector<WallEntity>& walls)
    {
        QStringList ids;
        for (const WallEntity& wall : walls) ids.append(wall.id);
        return ids;
    }
};

TEST_F(WallReadWriteTest, ListsInTheirOrdersAndTheCountryBackFill)
{
    const QString uid = signInAs(QStringLiteral("601"));
    seedWall("walls/few", uid, {{"routeCount", 1}, {"createdAt", firestore::Timestamp::fromDateTime(clock.now().addDays(-1))}});
    seedWall("walls/many", "other", {{"routeCount", 9}});
    seedWall("walls/some", uid, {{"routeCount", 4}, {"createdAt", firestore::Timestamp::fromDateTime(clock.now().addDays(1))}});
    // Has no routeCount. Firestore leaves documents without the sort field out of an ordered
    // query, so this wall can appear in the creator's list but not in the full one.
    seed("walls/uncounted", {{"name", "No count"}, {"creatorId", uid}, {"createdAt", firestore::Timestamp::fromDateTime(clock.now().addDays(-2))}});
    seed("walls/nocountry", {{"name", "Old"}, {"creatorId", "other"}, {"routeCount", 2}, {"createdAt", now()}});
    seed("outdoorAreas/o-b", {{"name", "B"}, {"creatorId", uid}});
    seed("outdoorAreas/o-a", {{"name", "A"}, {"creatorId", uid}, {"country", "  "}});
    auto walls = repository();

    auto all = follow(walls->watchAll());
    ASSERT_TRUE(all->value) << (all->error ? "stream failed" : "nothing delivered");
    // By route count, highest first: 9, 4, 2, 1.
    EXPECT_EQ(idsOf(*all->value), (QStringList{"many", "some", "nocountry", "few"}));
    auto mine = follow(walls->watchByCreator(uid));
    ASSERT_TRUE(mine->value);
    // By creation time, newest first: one day ahead, one day back, two days back.
    EXPECT_EQ(idsOf(*mine->value), (QStringList{"some", "few", "uncounted"}));
    auto outdoor = follow(walls->watchOutdoorAreas());
    ASSERT_TRUE(outdoor->value);
    EXPECT_EQ(idsOf(*outdoor->value), (QStringList{"o-a", "o-b"}));
    // A country of blanks counts as missing and is shown as the default.
    EXPECT_EQ(outdoor->value->front().country, QStringLiteral("Slovensko"));

    // The indoor reads stored the default country; the outdoor list left its documents alone.
    settle();
    EXPECT_EQ(stored("walls/nocountry")->value("country"), Value("Slovensko"));
    // This wall is absent from the full list, so its country was stored through the creator's
    // list.
    EXPECT_EQ(stored("walls/uncounted")->value("country"), Value("Slovensko"));
    EXPECT_FALSE(stored("outdoorAreas/o-b")->contains("country"));
    EXPECT_EQ(stored("outdoorAreas/o-a")->value("country"), Value("  "));
    EXPECT_EQ(stored("walls/few")->value("country"), Value("Slovensko"));
}

TEST_F(WallReadWriteTest, GetByIdReadsBothSpacesAndBackFills)
{
    const QString uid = signInAs(QStringLiteral("602"));
    seed(QStringLiteral("outdoorAccess/") + uid, {{"grantedAt", now()}});
    seed("outdoorAreas/sk-velka", {{"name", "Veľká skala"}, {"creatorId", "x"}});
    // A country of the wrong type is treated like a missing one and overwritten.
    seed("walls/plain", {{"name", "Plain"}, {"creatorId", "x"}, {"country", 5}});
    auto walls = repository();

    // The id lacks the o- prefix used elsewhere and is still looked up among the outdoor areas.
    const std::optional<WallEntity> area = awaitTask(walls->getById(QStringLiteral("sk-velka")));
    ASSERT_TRUE(area);
    EXPECT_EQ(area->name, QStringLiteral("Veľká skala"));
    EXPECT_EQ(area->country, QStringLiteral("Slovensko"));
    const std::optional<WallEntity> plain = awaitTask(walls->getById(QStringLiteral("plain")));
    ASSERT_TRUE(plain);
    EXPECT_EQ(awaitTask(walls->getById(QStringLiteral("missing"))), std::nullopt);
    settle();
    // Unlike the outdoor list, a single read does store the default country in an outdoor area.
    EXPECT_EQ(stored("outdoorAreas/sk-velka")->value("country"), Value("Slovensko"));
    EXPECT_EQ(stored("walls/plain")->value("country"), Value("Slovensko"));
}

TEST_F(WallReadWriteTest, ARefusedBackFillIsNotRetriedOnEverySnapshot)
{
    signInAs(QStringLiteral("603"));
    seed("walls/old", {{"name", "Old"}, {"creatorId", "x"}, {"routeCount", 1}});
    auto walls = repository();
    // Armed before the stream starts, so it strikes the back-fill. Only one write is refused: a
    // second attempt would succeed and leave a country in the document, which the last check rules
    // out.
    backend->firestoreEngine().failNextWrite(firestore::ErrorCode::PermissionDenied);

    auto all = follow(walls->watchAll());
    settle();

    ASSERT_TRUE(all->value);
    // The reader gets the default country even though it could not be stored.
    EXPECT_EQ(all->value->front().country, QStringLiteral("Slovensko"));
    // Leaves room for the first snapshot, the local write and its rollback, but not for a loop of
    // retries.
    EXPECT_LE(all->deliveries, 3);
    EXPECT_EQ(backend->firestoreEngine().pendingWriteCount(), 0u);
    EXPECT_FALSE(stored("walls/old")->contains("country"));
}

TEST_F(WallReadWriteTest, UpdateSavesTheRecordButNotTheRouteCountAndDropsLegacyKeys)
{
    const QString uid = signInAs(QStringLiteral("604"));
    seedWall("walls/w1", uid, {{"routeCount", 7}, {"wallType", "gym"}, {"rockBio", "old"}, {"sectorName", "x"}});
    auto walls = repository();
    WallEntity edited = *awaitTask(walls->getById(QStringLiteral("w1")));
    edited.name = QStringLiteral("Renamed");
    edited.description = QStringLiteral("New text");
    // Stands for a stale count in an edited copy. The stored 7 must survive, or saving a text
    // would undo routes counted in the meantime.
    edited.routeCount = 0;

    awaitTask(walls->update(edited));

    const std::optional<ValueMap> saved = stored("walls/w1");
    EXPECT_EQ(saved->value("name"), Value("Renamed"));
    EXPECT_EQ(saved->value("description"), Value("New text"));
    EXPECT_EQ(saved->value("routeCount"), Value(7));
    // The update takes these keys out of the document; leaving them out of the written map alone
    // would keep their old values.
    for (const char* legacy : {"wallType", "rockBio", "sectorName"}) EXPECT_FALSE(saved->contains(legacy)) << legacy;
    EXPECT_FALSE(WallRepositoryImpl::updateMap(edited).contains("routeCount"));
}

TEST_F(WallReadWriteTest, UpdateReportsAFailureWithinTheWaitOnly)
{
    const QString uid = signInAs(QStringLiteral("605"));
    auto walls = repository();
    WallEntity missing = newWall(uid);
    missing.id = QStringLiteral("gone");
    try {
        awaitTask(walls->update(missing));
        ADD_FAILURE() << "an update of a missing wall must fail";
    } catch (const firestore::FirestoreException& e) {
        // The refusal comes while update is still waiting, so it reaches the caller.
        EXPECT_EQ(e.code(), firestore::ErrorCode::NotFound);
    }

    seedWall("walls/slow", uid);
    WallEntity slow = newWall(uid, QStringLiteral("Slow"));
    slow.id = QStringLiteral("slow");
    // Holds back the next write, which keeps the update below waiting until the test decides its
    // outcome.
    firestore::embedded::WriteHold hold = backend->firestoreEngine().holdNextWrite();
    bool finished = false;
    std::exception_ptr failure;
    // The coroutine outlives the lambda object, which is gone at the end of this statement. It
    // therefore captures nothing and takes its state as parameters, which are copied into the
    // coroutine's frame; the two variables pointed to live until the end of the test.
    [](QCoro::Task<> task, bool* done, std::exception_ptr* error) -> QCoro::Task<> {
        try {
            co_await task;
        } catch (...) {
            *error = std::current_exception();
        }
        *done = true;
    }(walls->update(slow), &finished, &failure);
    settle();
    EXPECT_FALSE(finished);

    // One millisecond short of the wait; 5999 + 1 makes the full 6000 at which update returns.
    clock.advance(std::chrono::milliseconds(5999));
    settle();
    EXPECT_FALSE(finished);
    clock.advance(std::chrono::milliseconds(1));
    settle();
    EXPECT_TRUE(finished);
    // Running out of time counts as success for the caller, with the write still on its way.
    EXPECT_FALSE(failure);

    // Its later refusal is nobody's error on the screen.
    hold.fail(firestore::ErrorCode::PermissionDenied);
    settle();
    EXPECT_FALSE(failure);
    // The refused write is rolled back, so the document shows its old name again.
    EXPECT_EQ(stored("walls/slow")->value("name"), Value("Seeded"));
}

TEST_F(WallReadWriteTest, DeletionRequestTrimmedCutWatchedAndCleared)
{
    const QString uid = signInAs(QStringLiteral("606"));
    seedWall("walls/w1", uid);
    auto walls = repository();
    WallEntity wall = *awaitTask(walls->getById(QStringLiteral("w1")));
    auto watched = follow(walls->watchDeletionRequest(QStringLiteral("w1")));
    // Something was delivered, and it says that there is no request. A watcher can thus tell none
    // from not loaded yet.
    ASSERT_TRUE(watched->value.has_value());
    EXPECT_EQ(*watched->value, std::nullopt);

    awaitTask(walls->requestDeletion(wall, QStringLiteral("  ") + QString(600, QLatin1Char('r')) + "  ",
                                     QStringLiteral("Jana N.")));
    settle();

    const std::optional<ValueMap> request = stored("deleteRequests/w1");
    ASSERT_TRUE(request);
    // 600 letters between blanks are trimmed first and then cut to 500. Cutting first would spend
    // two places on the leading blanks and leave 498 letters.
    EXPECT_EQ(request->value("reason"), Value(QString(500, QLatin1Char('r'))));
    EXPECT_EQ(request->value("wallId"), Value("w1"));
    EXPECT_EQ(request->value("wallName"), Value("Seeded"));
    EXPECT_EQ(request->value("requesterId"), Value(uid));
    EXPECT_EQ(request->value("requesterName"), Value("Jana N."));
    EXPECT_EQ(request->value("status"), Value("pending"));
    EXPECT_EQ(request->value("createdAt"), Value(now()));
    ASSERT_TRUE(watched->value && *watched->value);
    EXPECT_TRUE((*watched->value)->isPending());

    // Answers the request as a status change on the same document, with the other fields carried
    // over.
    seed("deleteRequests/w1", [&] {
        ValueMap data = *request;
        data.insert("status", "rejected");
        return data;
    }());
    settle();
    EXPECT_TRUE((*watched->value)->isRejected());

    awaitTask(walls->clearDeletionRequest(QStringLiteral("w1")));
    settle();
    EXPECT_FALSE(exists("deleteRequests/w1"));
    // Deleting the document brings the open stream back to no request, without a new subscription.
    EXPECT_EQ(*watched->value, std::nullopt);

    EXPECT_EQ(WallRepositoryImpl::deletionReason(QStringLiteral("  short  ")), QStringLiteral("short"));
}

TEST_F(WallReadWriteTest, SaveWallLocationWritesOnlyThePositionInTheWallsSpace)
{
    const QString uid = signInAs(QStringLiteral("607"));
    seed(QStringLiteral("outdoorAccess/") + uid, {{"grantedAt", now()}});
    seedWall("walls/w1", uid);
    seedWall("outdoorAreas/o-crag", uid);

    awaitTask(saveWallLocation(QStringLiteral("w1"), LatLng{48.5, 18.25}));
    // The overload that takes the database explicitly; the id alone sends the write to
    // outdoorAreas.
    awaitTask(saveWallLocation(db(), QStringLiteral("o-crag"), LatLng{49.0, 19.0}));

    const std::optional<ValueMap> wall = stored("walls/w1");
    EXPECT_EQ(wall->value("lat"), Value(48.5));
    EXPECT_EQ(wall->value("lng"), Value(18.25));
    // The position is written as an update of two fields, so the wall's other fields stay.
    EXPECT_EQ(wall->value("name"), Value("Seeded"));
    EXPECT_EQ(stored("outdoorAreas/o-crag")->value("lat"), Value(49.0));
    EXPECT_FALSE(exists("walls/o-crag"));
    // An update needs an existing document. A merging write would instead create a wall that has
    // nothing but a position.
    EXPECT_THROW(awaitTask(saveWallLocation(QStringLiteral("missing"), LatLng{1, 2})), firestore::FirestoreException);
    EXPECT_FALSE(exists("walls/missing"));
}

TEST_F(WallReadWriteTest, SessionOverridesGiveTheRepository)
{
    providers::ProviderContainer container(wallsSessionOverrides());
    const std::shared_ptr<WallRepository> walls = container.read(wallRepositoryProvider);
    ASSERT_TRUE(walls);
    // The provider is typed by the interface, so the cast shows that the session overrides supply
    // the real repository.
    EXPECT_TRUE(std::dynamic_pointer_cast<WallRepositoryImpl>(walls));
}

}  // namespace
}  // namespace vrex::testing
