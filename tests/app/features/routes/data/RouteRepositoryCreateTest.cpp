/*
 * Runs route creation against the embedded backend and reads back what it left behind: the route
 * document, the wall's route count, the user's daily counters, the rate limit stamp and the
 * uploaded photos. A test signs in, seeds the wall or counters it needs, calls the repository and
 * then compares the stored state, also after failures and retries. The daily window is measured on
 * the fixture's clock, so tests move that clock instead of waiting. The last test covers reading,
 * where indoor and outdoor walls list their routes by different rules.
 */
#include "tests/app/features/routes/data/RoutesDataFixture.h"

#include "app/l10n/AppLocalizations.h"
#include "core/localization/AppStrings.h"
#include "core/widgets/UserFacingException.h"

#include <QRegularExpression>

namespace vrex::testing {
namespace {

using namespace std::chrono_literals;

class RouteCreateTest : public RoutesDataTest {};

TEST_F(RouteCreateTest, StoresSharedThenUploadedPhotosWithTheCountersInOneBatch)
{
    const QString uid = signInAs(QStringLiteral("301"));
    // The wall starts with a count of 4, so the 5 checked further down shows an increment and not
    // a fixed value.
    seedWall(QStringLiteral("w1"), QStringLiteral("owner"), 4);
    auto routes = repository();
    std::vector<double> progress;
    const RouteRepository::Progress onProgress = [&progress](double value) { progress.push_back(value); };
    const QStringList shared{QStringLiteral("https://example.com/wall-a.jpg"), QStringLiteral("https://example.com/wall-b.jpg")};

    // No id is passed, so the repository makes one: ten letters or digits, as the pattern below
    // requires.
    const QString id = awaitTask(routes->create(newRoute(QStringLiteral("w1"), uid), onProgress, std::nullopt,
                                                {photoFile("p0"), photoFile("p1", Qt::green), photoFile("p2", Qt::blue)},
                                                shared));

    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{10}$")).match(id).hasMatch()) << id.toStdString();
    const ValueMap stored = storedRoute(QStringLiteral("w1"), id);
    const QStringList urls = FsParse::stringList(stored.value("imageUrls"));
    ASSERT_EQ(urls.size(), 5);
    EXPECT_EQ(urls.mid(0, 2), shared);
    const QString folder = QStringLiteral("walls/w1/routes/") + id + QLatin1Char('/');
    // Uploaded photos follow the two shared ones in the list but are numbered from 0, so urls[2]
    // ends in photo_0.jpg and urls[4] in photo_2.jpg.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pathOf(urls[2 + i]), folder + QStringLiteral("photo_%1.jpg").arg(i));

    // The write protocol's keys, and the counters and stamp committed with the route.
    EXPECT_EQ(stored.value("syncRevision"), Value(1));
    EXPECT_EQ(stored.value("updatedBy"), Value(uid));
    EXPECT_TRUE(stored.value("updatedAt").is<firestore::Timestamp>());
    EXPECT_EQ(stored.value("hidden"), Value(false));
    EXPECT_TRUE(stored.value("visibleSince").is<firestore::Timestamp>());
    EXPECT_EQ(stored.value("lastConflictCount"), Value(0));
    EXPECT_EQ(routeCountOf(QStringLiteral("w1")), 5);
    // The local variable stored hides the fixture's method of the same name, hence this->. A
    // missing document becomes an empty map, so the checks below fail instead of reading an empty
    // optional.
    const ValueMap counters = this->stored(QStringLiteral("userCounters/") + uid).value_or(ValueMap{});
    EXPECT_EQ(counters.value("routesCount"), Value(1));
    EXPECT_EQ(counters.value("routesDayStart"), Value(now())) << "a first route starts the window";
    EXPECT_TRUE(this->stored(QStringLiteral("rateLimits/") + uid)->value("route").is<firestore::Timestamp>());
    // A successful creation also starts a waiting time in RateLimits within the process, next to
    // the stamp stored on the backend.
    EXPECT_GT(RateLimits::remaining(RateLimitedAction::route).count(), 0);

    // Uploads fill 0..0.92 photo by photo, then the commit reports 0.95 and 1.0.
    ASSERT_GE(progress.size(), 2u);
    EXPECT_EQ(std::vector<double>(progress.end() - 2, progress.end()), (std::vector<double>{0.95, 1.0}));
    // is_sorted accepts equal neighbours, so progress may repeat a value but must not go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // Third from the end, just before 0.95 and 1.0. The tolerance allows for rounding in the
    // fractions.
    EXPECT_NEAR(progress[progress.size() - 3], 0.92, 1e-9) << "the last photo's end";

    // Read back: one route, also in the wall's list.
    const std::optional<ClimbingRoute> read = awaitTask(routes->getById(QStringLiteral("w1"), id));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->name, QStringLiteral("Crimp line"));
    EXPECT_EQ(read->imageUrls, urls);
    EXPECT_EQ(read->creatorId, uid);
    std::vector<std::vector<ClimbingRoute>> lists;
    auto listening = routes->watchByWall(QStringLiteral("w1")).listen([&lists](const auto& list) { lists.push_back(list); });
    // Lets the pending stream events arrive before the list is examined.
    settle();
    ASSERT_FALSE(lists.empty());
    ASSERT_EQ(lists.back().size(), 1u);
    EXPECT_EQ(lists.back().front().id, id);
    listening.cancel();
}

TEST_F(RouteCreateTest, HiddenGeneratorRouteWithoutUploadsKeepsNoCoAuthorsAndNoVisibleSince)
{
    const QString uid = signInAs(QStringLiteral("302"));
    // The o- prefix of the wall id makes this an outdoor area: the route is stored under
    // outdoorAreas and problems instead of walls and routes.
    seedWall(QStringLiteral("o-area1"), QStringLiteral("owner"));
    seed(QStringLiteral("outdoorAccess/") + uid, {{"grantedAt", now()}});
    auto routes = repository();
    ClimbingRoute route = newRoute(QStringLiteral("o-area1"), uid);
    route.generator = true;
    route.hidden = true;
    // Filled in on purpose, to show that create leaves both co-author fields out of this hidden
    // generator route.
    route.coAuthorIds = {QStringLiteral("friend")};
    route.coAuthorNames = {QStringLiteral("Eva")};
    route.communityPhotoUrl = QStringLiteral("https://example.com/community.jpg");
    std::vector<double> progress;
    const RouteRepository::Progress onProgress = [&progress](double value) { progress.push_back(value); };

    const QString id = awaitTask(routes->create(route, onProgress, std::nullopt, {},
                                                {QStringLiteral("https://example.com/template.jpg")}));

    EXPECT_TRUE(id.startsWith(QStringLiteral("o-"))) << "a problem lives in its area's space";
    const ValueMap stored = this->stored(QStringLiteral("outdoorAreas/o-area1/problems/") + id).value_or(ValueMap{});
    EXPECT_EQ(stored.value("hidden"), Value(true));
    // Checks for the key itself, since a stored null would still count as present.
    EXPECT_FALSE(stored.contains("visibleSince"));
    EXPECT_FALSE(stored.contains("coAuthorIds"));
    EXPECT_FALSE(stored.contains("coAuthorNames"));
    EXPECT_EQ(stored.value("generator"), Value(true));
    // The template is the single entry: the community photo set on the route does not slip into
    // imageUrls.
    EXPECT_EQ(FsParse::stringList(stored.value("imageUrls")), QStringList{QStringLiteral("https://example.com/template.jpg")});
    // With no files to upload there are no steps up to 0.92, just the two reports of the commit.
    EXPECT_EQ(progress, (std::vector<double>{0.95, 1.0}));
    // A hidden route counts on its wall like a visible one.
    EXPECT_EQ(routeCountOf(QStringLiteral("o-area1")), 1);
}

TEST_F(RouteCreateTest, MissingWallWritesNothingAnywhere)
{
    const QString uid = signInAs(QStringLiteral("303"));
    auto routes = repository();

    // A fixed id lets the checks below look at the exact path the route would have had. The wall
    // was never seeded, so the call has to fail.
    EXPECT_THROW(awaitTask(routes->create(newRoute(QStringLiteral("gone"), uid), {}, QStringLiteral("r1"),
                                          {photoFile("p0")})),
                 firestore::FirestoreException);
    // Work still under way after the exception gets its chance to finish; otherwise a late write
    // could escape the checks below.
    settle();

    EXPECT_FALSE(exists(routePath(QStringLiteral("gone"), QStringLiteral("r1"))));
    EXPECT_FALSE(exists(QStringLiteral("userCounters/") + uid));
    EXPECT_FALSE(exists(QStringLiteral("rateLimits/") + uid));
    // The call was given a photo, yet no object may remain in storage once it has failed.
    EXPECT_TRUE(objectsUnder(QStringLiteral("walls")).isEmpty());
    // A failed attempt starts no waiting time, so the user can try again at once, as the next test
    // does.
    EXPECT_EQ(RateLimits::remaining(RateLimitedAction::route).count(), 0);
}

TEST_F(RouteCreateTest, RetryWithTheSameIdCountsTheRouteOnce)
{
    const QString uid = signInAs(QStringLiteral("304"));
    auto routes = repository();

    // The first attempt finds no wall; once it exists, the retry creates the route.
    EXPECT_ANY_THROW(awaitTask(routes->create(newRoute(QStringLiteral("w1"), uid), {}, QStringLiteral("r1"))));
    // No clock step is needed between the two attempts, because the failed one left neither a
    // counter nor a waiting time.
    seedWall(QStringLiteral("w1"), QStringLiteral("owner"));
    EXPECT_EQ(created(*routes, newRoute(QStringLiteral("w1"), uid), QStringLiteral("r1"), {photoFile("p0")}),
              QStringLiteral("r1"));
    const QStringList firstUrls = FsParse::stringList(storedRoute(QStringLiteral("w1"), QStringLiteral("r1")).value("imageUrls"));

    // A retry after the batch went through (the job did not learn it): done, nothing counted twice.
    std::vector<double> progress;
    const RouteRepository::Progress onProgress = [&progress](double value) { progress.push_back(value); };
    // The creation above started the route rate limit, so time moves on before the next call.
    clock.advance(11s);
    EXPECT_EQ(awaitTask(routes->create(newRoute(QStringLiteral("w1"), uid, QStringLiteral("Renamed")), onProgress,
                                       QStringLiteral("r1"), {photoFile("p1")})),
              QStringLiteral("r1"));
    // A single 1.0 means the retry ended at the existing route: an upload or a commit would have
    // reported smaller values first.
    EXPECT_EQ(progress, std::vector<double>{1.0});
    const ValueMap stored = storedRoute(QStringLiteral("w1"), QStringLiteral("r1"));
    // The retry carried the name Renamed, but the stored route wins: a repeated id confirms the
    // first creation and does not edit it.
    EXPECT_EQ(stored.value("name"), Value("Crimp line"));
    EXPECT_EQ(FsParse::stringList(stored.value("imageUrls")), firstUrls);
    EXPECT_EQ(routeCountOf(QStringLiteral("w1")), 1);
    EXPECT_EQ(this->stored(QStringLiteral("userCounters/") + uid)->value("routesCount"), Value(1));
    EXPECT_EQ(objectsUnder(QStringLiteral("walls/w1/routes/r1")), QStringList{QStringLiteral("walls/w1/routes/r1/photo_0.jpg")});

    // Another author's route under that id is no success.
    signOut();
    // The id is now taken by user 301's successor in this test, 304, so the early success must
    // depend on the creator and not merely on the id existing.
    const QString other = signInAs(QStringLiteral("305"));
    clock.advance(11s);
    EXPECT_THROW(awaitTask(routes->create(newRoute(QStringLiteral("w1"), other), {}, QStringLiteral("r1"))),
                 firestore::FirestoreException);
}

// The daily allowance: the stored counters against the app clock.
TEST_F(RouteCreateTest, AllowanceWindowOnTheClock)
{
    const QString uid = signInAs(QStringLiteral("306"));
    auto routes = repository();
    const QString counters = QStringLiteral("userCounters/") + uid;
    struct Case {
        const char* name;
        std::optional<std::int64_t> count;  // none: no counters document
        // None while count is set: the counters exist but lack a window start.
        std::optional<std::chrono::minutes> startedAgo;
        bool allowed;
        // True where the question itself must write: count back to 0 and the window starting now.
        bool restarted;
    };
    // The limit is 30 and the window lasts 24 hours. At 30 routes, an age of 1439 minutes still
    // refuses, while 1441 minutes (86460 seconds) is past the 86400 and restarts. A missing start
    // is treated like an expired window.
    const Case cases[] = {
        {"no counters", std::nullopt, std::nullopt, true, false},
        {"29 today", 29, 60min, true, false},
        {"30 today", 30, 60min, false, false},
        {"30, window 23 h 59 min old", 30, 23h + 59min, false, false},
        {"30, window 24 h 1 min old", 30, 24h + 1min, true, true},
        {"30, no window stored", 30, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's counters with server rights, so that the case without a
        // count really finds no document.
        backend->firestoreEngine().backend()->commit({firestore::Write::remove(counters)},
                                                     firestore::embedded::Auth::server());
        if (c.count) {
            ValueMap data{{"routesCount", *c.count}, {"wallsCount", 0}};
            if (c.startedAgo)
                data.insert("routesDayStart", firestore::Timestamp::fromDateTime(clock.now().addSecs(-c.startedAgo->count() * 60)));
            seed(counters, data);
        }
        // Empty when there is no document, so the comparison below also proves that asking did not
        // create one.
        const std::optional<ValueMap> before = stored(counters);

        EXPECT_EQ(awaitTask(routes->canCreateRoute(uid)), c.allowed);

        const std::optional<ValueMap> after = stored(counters);
        if (c.restarted) {
            // Zero and not one: asking opens the window, but a route counts only when it is
            // created.
            EXPECT_EQ(after->value("routesCount"), Value(0));
            EXPECT_EQ(after->value("routesDayStart"), Value(now()));
        } else {
            EXPECT_EQ(after, before) << "nothing written";
        }
        // Gives the next case a different now(), so a start time written earlier cannot pass for a
        // fresh one.
        clock.advance(1s);
    }
}

TEST_F(RouteCreateTest, CreationCountsInTheWindowAndStopsAtItsEnd)
{
    const QString uid = signInAs(QStringLiteral("307"));
    seedWall(QStringLiteral("w1"), QStringLiteral("owner"));
    auto routes = repository();
    const QString counters = QStringLiteral("userCounters/") + uid;
    // One hour old, well inside the window, and different from now(), so a start that was wrongly
    // rewritten would be noticed.
    const firestore::Timestamp start = firestore::Timestamp::fromDateTime(clock.now().addSecs(-3600));

    // Inside the window the count goes up and the start stays.
    seed(counters, {{"routesCount", 28}, {"routesDayStart", start}});
    created(*routes, newRoute(QStringLiteral("w1"), uid));
    EXPECT_EQ(stored(counters)->value("routesCount"), Value(29));
    EXPECT_EQ(stored(counters)->value("routesDayStart"), Value(start));
    // The thirtieth route is still accepted: the count before it is 29, below the limit. The next
    // attempt finds 30 and is refused.
    created(*routes, newRoute(QStringLiteral("w1"), uid));
    EXPECT_EQ(stored(counters)->value("routesCount"), Value(30));

    // A full window refuses before any photo goes up, with the catalogue's text.
    clock.advance(11s);
    try {
        awaitTask(routes->create(newRoute(QStringLiteral("w1"), uid), {}, QStringLiteral("r31"), {photoFile("p")}));
        // Reached when create returns normally; without it a missing refusal would let the test
        // pass.
        ADD_FAILURE() << "created past the allowance";
    } catch (const UserFacingException& e) {
        EXPECT_EQ(e.message(), AppStrings::current()->routeLimitReached());
    }
    EXPECT_TRUE(objectsUnder(QStringLiteral("walls/w1/routes/r31")).isEmpty());
    // Two creations succeeded and the refused third left the wall's count alone.
    EXPECT_EQ(routeCountOf(QStringLiteral("w1")), 2);

    // Once the window is over the next route starts a new one.
    clock.advance(24h);
    // The window began an hour before the test's first creation, so after another 24 hours it is
    // over, whatever the exact seconds.
    created(*routes, newRoute(QStringLiteral("w1"), uid));
    // The new window already includes this route, so it begins at 1, unlike the 0 written when
    // merely asking.
    EXPECT_EQ(stored(counters)->value("routesCount"), Value(1));
    EXPECT_EQ(stored(counters)->value("routesDayStart"), Value(now()));
}

TEST_F(RouteCreateTest, IndoorListNeedsCreatedAtOutdoorListsEveryProblem)
{
    signInAs(QStringLiteral("308"));
    auto routes = repository();
    seed(routePath(QStringLiteral("w1"), QStringLiteral("old")), {{"name", "Old"}, {"createdAt", now()}});
    seed(routePath(QStringLiteral("w1"), QStringLiteral("new")),
         {{"name", "New"}, {"createdAt", firestore::Timestamp::fromDateTime(clock.now().addSecs(60))}});
    // No createdAt: the indoor list leaves this route out, while the outdoor problem Two below is
    // listed without one.
    seed(routePath(QStringLiteral("w1"), QStringLiteral("legacy")), {{"name", "Legacy"}});
    seed(routePath(QStringLiteral("o-a"), QStringLiteral("o-2")), {{"name", "Two"}});
    seed(routePath(QStringLiteral("o-a"), QStringLiteral("o-1")), {{"name", "One"}, {"createdAt", now()}});

    // Listens anew for each wall, keeps the last list received and cancels before returning, so no
    // callback can touch the local list afterwards.
    const auto namesOf = [&](const QString& wallId) {
        QStringList names;
        std::vector<ClimbingRoute> last;
        auto listening = routes->watchByWall(wallId).listen([&last](const auto& list) { last = list; });
        settle();
        listening.cancel();
        for (const ClimbingRoute& route : last) names.append(route.name);
        return names;
    };
    EXPECT_EQ(namesOf(QStringLiteral("w1")), (QStringList{"New", "Old"}));
    // One comes first although Two was seeded first, so the order does not follow the writes.
    EXPECT_EQ(namesOf(QStringLiteral("o-a")), (QStringList{"One", "Two"}));
    // An unknown id is an ordinary answer, an empty optional, and not an exception.
    EXPECT_FALSE(awaitTask(routes->getById(QStringLiteral("w1"), QStringLiteral("missing"))).has_value());
}

}  // namespace
}  // namespace vrex::testing
