#include "core/places/GooglePlacesService.h"
#include "core/places/PlacesPhotoCache.h"
#include "platform/async/Timeout.h"
#include "platform/clock/Clock.h"
#include "platform/functions/Functions.h"
#include "tests/app/core/places/FakeHttpServer.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/EventLoop.h"

#include <QJsonArray>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace vrex::testing {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::seconds;

// A place id no other test uses, so the process-wide photo cache never carries over.
QString freshPlaceId()
{
    // The counter is shared by the whole process, so both fixtures draw from one sequence. The
    // first id is ChIJtest000001abcdefgh, 22 characters long, which is inside the length the
    // service accepts as a plain id.
    static int next = 0;
    return QStringLiteral("ChIJtest%1abcdefgh").arg(++next, 6, 10, QLatin1Char('0'));
}

// Builds a photo in the proxy's flat form, where the image address is already known. The direct
// tests have to fake a place lookup and a separate media lookup instead.
QJsonObject photo(const QString& uri, const QString& author)
{
    return {{"photoUri", uri}, {"authorName", author}, {"authorUri", "https://maps.google.com/contrib/1"}};
}

// Numbers the addresses from 0.jpg upwards, so a test can tell the photos apart and compare their
// order as well as their count.
QJsonObject photosAnswer(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i) list.append(photo(QStringLiteral("https://img.example.com/%1.jpg").arg(i), QStringLiteral("Author %1").arg(i)));
    return {{"photos", list}};
}

// Runs the service in its proxy variant. Tests change the server handler, the token or the clock
// between calls, and the service made in SetUp picks the change up on its next call.
class PlacesProxyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A key in the environment selects the direct variant even when a proxy is installed, so
        // one inherited from the shell would send these requests past the fake server.
        qunsetenv("VREX_PLACES_API_KEY");
        qunsetenv("VREX_PLACES_API_URL");
        // The function name is appended to this base, which gives the path
        // /vrex-local/europe-west1/placesProxy that the search test expects.
        functions = std::make_unique<functions::Functions>(QUrl(server.base().toString() + "/vrex-local/europe-west1"));
        functions::Functions::install(functions.get());
        // The provider reads the token member when it is called, not when the service is built, so
        // a test can sign the user out by assigning to token later.
        service = std::make_unique<GooglePlacesService>([this]() -> QCoro::Task<std::optional<QString>> {
            co_return std::optional<QString>(token);  // a copy: co_return moves from members
        });
    }
    void TearDown() override
    {
        // The service goes first, while the Functions object is still installed and alive.
        // Draining the events last lets work queued by the teardown run before the servers and the
        // clock are destroyed with the fixture.
        service.reset();
        functions::Functions::install(nullptr);
        drainEvents();
    }

    // Photos answered by the proxy: `count` photos for every "photos" request.
    void answerPhotos(int count, bool hold = false)
    {
        // The handler outlives this function, so count and hold are captured by value. It ignores
        // the maxPhotos in the request, which lets a test ask for two photos and be given three.
        server.setHandler([count, hold](const FakeHttpRequest&) {
            FakeHttpAnswer answer = FakeHttpAnswer::json(200, photosAnswer(count));
            answer.hold = hold;
            return answer;
        });
    }
    // Waits for the answer before returning, so calls made through this helper never overlap.
    // Tests about shared or interrupted requests call fetchPlacePhotos themselves and keep the
    // task.
    std::vector<GooglePlacePhoto> photos(const QString& id, int max) { return awaitTask(service->fetchPlacePhotos(id, max)); }

    // The exception a search gives against an answer of this status and body.
    GooglePlacesException searchFailure(int status, const QByteArray& body)
    {
        // Only GooglePlacesException is caught below. Another exception type passes through and
        // fails the calling test.
        server.setHandler([status, body](const FakeHttpRequest&) { return FakeHttpAnswer{status, body, false}; });
        try {
            awaitTask(service->searchPlaces(QStringLiteral("Boulder Bar"), std::nullopt, std::nullopt, std::nullopt));
        } catch (const GooglePlacesException& error) {
            return error;
        }
        // ADD_FAILURE records the failure but does not leave the function, so a value must still
        // be returned. Its status 0 matches no case in the callers' table.
        ADD_FAILURE() << "the search did not fail";
        return GooglePlacesException(0, QString());
    }

    // Declaration order matters: the clock must exist before scopedClock is built from it, and
    // members are destroyed in reverse, so the service goes before the server and the clock.
    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    FakeHttpServer server;
    std::unique_ptr<functions::Functions> functions;
    // The padding is deliberate: the Authorization header is expected to carry the trimmed form,
    // Bearer id-token-1.
    std::optional<QString> token = QStringLiteral("  id-token-1  ");
    std::unique_ptr<GooglePlacesService> service;
};

TEST_F(PlacesProxyTest, searchSendsTheProxyProtocolAndKeepsUsableCandidates)
{
    server.setHandler([](const FakeHttpRequest&) {
        // Two of the five entries survive. The first needs its id and name trimmed, and the third
        // lacks a name and has a number as address; the others fall out for a short id, for not
        // being an object and for spaces in the id. A bad entry is dropped alone and does not fail
        // the search.
        const QJsonArray candidates{
            QJsonObject{{"id", " ChIJ0123456789abc "}, {"name", " Boulder Bar "}, {"address", "Landererova 12"}},
            QJsonObject{{"id", "abc"}, {"name", "too short"}},
            QJsonObject{{"id", "ChIJzyxwvutsrqpo"}, {"address", 12}},
            QJsonValue("not an object"),
            QJsonObject{{"id", "has spaces in it"}},
        };
        return FakeHttpAnswer::json(200, {{"candidates", candidates}});
    });
    // The name, location and language are padded so that the body checks below also prove trimming
    // before sending.
    const auto found = awaitTask(service->searchPlaces(QStringLiteral("  Boulder Bar "), QStringLiteral(" Bratislava "),
                                                       48.14, 17.1, QStringLiteral(" en ")));

    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (GooglePlaceCandidate{"ChIJ0123456789abc", "Boulder Bar", QStringLiteral("Landererova 12")}));
    // No name: the name asked for; an address that is not text: none.
    EXPECT_EQ(found[1], (GooglePlaceCandidate{"ChIJzyxwvutsrqpo", "Boulder Bar", std::nullopt}));

    // ASSERT ends the test here if the count is wrong, since the next line indexes the list of
    // requests.
    ASSERT_EQ(server.count(), 1);
    const FakeHttpRequest& request = server.requests()[0];
    EXPECT_EQ(request.verb, "POST");
    EXPECT_EQ(request.path(), "/vrex-local/europe-west1/placesProxy");
    EXPECT_EQ(request.header("Authorization"), "Bearer id-token-1");
    EXPECT_EQ(request.header("X-Vrex-Client"), "1");
    EXPECT_TRUE(request.header("Content-Type").startsWith("application/json"));
    const QJsonObject body = request.json();
    EXPECT_EQ(body.value("action").toString(), "search");
    EXPECT_EQ(body.value("name").toString(), "Boulder Bar");
    EXPECT_EQ(body.value("location").toString(), "Bratislava");
    EXPECT_DOUBLE_EQ(body.value("lat").toDouble(), 48.14);
    EXPECT_DOUBLE_EQ(body.value("lng").toDouble(), 17.1);
    EXPECT_EQ(body.value("languageCode").toString(), "en");
}

TEST_F(PlacesProxyTest, blankSearchAsksNobodyButABlankNameWithAPlaceStillAsks)
{
    server.setHandler([](const FakeHttpRequest&) { return FakeHttpAnswer::json(200, {{"candidates", QJsonArray()}}); });
    // Coordinates alone are not worth a request: with name and location both blank after trimming,
    // the search gives an empty list at once.
    EXPECT_TRUE(awaitTask(service->searchPlaces(QStringLiteral("   "), QStringLiteral(" "), 1.0, 2.0)).empty());
    EXPECT_EQ(server.count(), 0);

    // A null name is still sent, as an empty string, because the location gives something to
    // search for. Missing coordinates are left out of the body instead of being sent as zero, and
    // a blank language falls back to sk.
    EXPECT_TRUE(awaitTask(service->searchPlaces(QString(), QStringLiteral("Brno"), std::nullopt, std::nullopt, " ")).empty());
    ASSERT_EQ(server.count(), 1);
    const QJsonObject body = server.requests()[0].json();
    EXPECT_EQ(body.value("name").toString(), "");
    EXPECT_TRUE(body.contains("name"));
    EXPECT_FALSE(body.contains("lat"));
    EXPECT_FALSE(body.contains("lng"));
    EXPECT_EQ(body.value("languageCode").toString(), "sk");
}

TEST_F(PlacesProxyTest, signedOutSearchAndResolveFailWith401WithoutARequest)
{
    // No token and a token of spaces must behave alike, since the token is trimmed before it is
    // judged.
    for (const std::optional<QString>& missing : {std::optional<QString>(), std::optional<QString>(QStringLiteral("  "))}) {
        token = missing;
        try {
            awaitTask(service->searchPlaces(QStringLiteral("Wall"), std::nullopt, std::nullopt, std::nullopt));
            ADD_FAILURE() << "search did not fail";
        } catch (const GooglePlacesException& error) {
            EXPECT_EQ(error.statusCode(), 401);
            EXPECT_EQ(error.message(), "Sign in required for Places search");
        }
        try {
            // The text contains spaces, so it cannot pass for a place id and be answered locally;
            // resolving it needs the proxy and therefore a session.
            awaitTask(service->resolveInput(QStringLiteral("Boulder Bar Bratislava"), QStringLiteral("sk")));
            ADD_FAILURE() << "resolve did not fail";
        } catch (const GooglePlacesException& error) {
            EXPECT_EQ(error.statusCode(), 401);
            // toString puts the status in brackets before the message. The message differs from
            // the search one, so the two calls can be told apart in a log.
            EXPECT_EQ(error.toString(), "GooglePlacesException(401): Sign in required");
        }
        // Photos never fail: nobody signed in gives none.
        EXPECT_TRUE(photos(freshPlaceId(), 3).empty());
    }
    EXPECT_EQ(server.count(), 0);
}

TEST_F(PlacesProxyTest, failedSearchesCarryTheirStatusAndShortTextReason)
{
    // A reason of nullopt means that the exception must carry none, which is different from
    // carrying an empty text.
    struct Case {
        int status;
        QByteArray body;
        std::optional<QString> reason;
    };
    // Sixty characters is the longest reason kept. With 61 the reason is dropped whole, not cut to
    // fit, so a caller never sees half a reason.
    const QByteArray longReason = "{\"reason\":\"" + QByteArray(61, 'x') + "\"}";
    const QByteArray fitting = "{\"reason\":\"" + QByteArray(60, 'y') + "\"}";
    // The reason field wins over error, as the REQUEST_DENIED case shows, and error is used when
    // reason is absent. A number, an object, an empty body or text that is not JSON gives no
    // reason but keeps the status.
    const std::vector<Case> cases{
        {401, "{}", std::nullopt},
        {429, "{\"error\":\"rate-limited\"}", QStringLiteral("rate-limited")},
        {500, "{\"reason\":\"places-not-configured\"}", QStringLiteral("places-not-configured")},
        {500, "not json at all", std::nullopt},
        {502, "{\"reason\":\"REQUEST_DENIED\",\"error\":\"other\"}", QStringLiteral("REQUEST_DENIED")},
        {502, "", std::nullopt},
        {503, "{\"reason\":42}", std::nullopt},
        {500, longReason, std::nullopt},
        {500, fitting, QString(60, QLatin1Char('y'))},
        {500, "{\"error\":{\"status\":\"INTERNAL\"}}", std::nullopt},
    };
    for (const Case& c : cases) {
        const GooglePlacesException error = searchFailure(c.status, c.body);
        EXPECT_EQ(error.statusCode(), c.status) << c.body.constData();
        EXPECT_EQ(error.reason(), c.reason) << c.body.constData();
        // The message names only the status; the server's reason stays in its own field and is not
        // mixed into the text.
        EXPECT_EQ(error.message(), QStringLiteral("Places proxy search returned HTTP %1").arg(c.status));
    }
}

TEST_F(PlacesProxyTest, aSearchThatOutlivesItsEightSecondsFailsWithTheTimeOut)
{
    // The third field holds the answer back, so the request stays open until release is called and
    // only the clock can end it.
    server.setHandler([](const FakeHttpRequest&) { return FakeHttpAnswer{200, "{}", true}; });
    auto task = service->searchPlaces(QStringLiteral("Wall"), std::nullopt, std::nullopt, std::nullopt);
    // The clock must not move before the request has reached the server; otherwise the deadline
    // might be set after the jump and never be reached.
    ASSERT_TRUE(runUntil([this] { return server.held() == 1; }));
    // 7999 ms and then 1 ms add up to exactly the 8000 ms deadline. Draining in between lets due
    // work run at the earlier time first.
    clock.advance(milliseconds(7999));
    drainEvents();
    clock.advance(milliseconds(1));
    try {
        awaitTask(std::move(task));
        ADD_FAILURE() << "no time-out";
    } catch (const functions::FunctionsException& error) {
        // The deadline surfaces as the Functions layer's own exception and is not turned into
        // GooglePlacesException, so a caller of searchPlaces has two types to handle.
        EXPECT_EQ(error.code(), functions::codes::kDeadlineExceeded);
    }
    server.release();
}

TEST_F(PlacesProxyTest, photoCountsAreClampedAndBadIdsAskNobody)
{
    answerPhotos(1);
    // The wanted count is clamped to between 1 and 5: 0 is sent as 1 and 9 as 5. New ids keep the
    // second call from being answered by the first one's cached set.
    photos(freshPlaceId(), 0);
    photos(freshPlaceId(), 9);
    ASSERT_EQ(server.count(), 2);
    EXPECT_EQ(server.requests()[0].json().value("maxPhotos").toInt(), 1);
    EXPECT_EQ(server.requests()[1].json().value("maxPhotos").toInt(), 5);
    EXPECT_EQ(server.requests()[1].json().value("action").toString(), "photos");

    // An id with spaces or of only five characters gives an empty list without an exception, and
    // the count stays at two.
    EXPECT_TRUE(photos(QStringLiteral("ChIJ with spaces inside"), 3).empty());
    EXPECT_TRUE(photos(QStringLiteral("short"), 3).empty());
    EXPECT_EQ(server.count(), 2);
}

TEST_F(PlacesProxyTest, aCachedLargerSetAnswersFewerPhotosUntilItAges)
{
    const QString id = freshPlaceId();
    answerPhotos(5);
    // The padded id is trimmed for the request and for the cache alike, since the plain id below
    // finds the same set.
    const auto five = photos(QStringLiteral("  ") + id + QStringLiteral(" "), 5);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(server.requests()[0].json().value("placeId").toString(), id);

    // The five remembered photos are cut to the first two in their order, so the request count
    // stays at one.
    const auto two = photos(id, 2);
    EXPECT_EQ(server.count(), 1);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0], five[0]);
    EXPECT_EQ(two[1], five[1]);

    // A smaller cached set never answers a larger request.
    answerPhotos(2);
    const QString other = freshPlaceId();
    // Asking for two and then for three of the same place makes two requests, which brings the
    // total from one to three.
    photos(other, 2);
    photos(other, 3);
    EXPECT_EQ(server.count(), 3);

    // Six hours later the set is stale: asked again.
    clock.advance(hours(6) + milliseconds(1));
    // The extra millisecond steps past the limit, so the outcome at exactly six hours is left open
    // here. The five photos fetched first no longer count, although two would have been enough.
    photos(id, 2);
    EXPECT_EQ(server.count(), 4);
}

TEST_F(PlacesProxyTest, concurrentRequestsForOnePlaceAndCountShareOneCall)
{
    const QString id = freshPlaceId();
    // Holding the answers keeps the calls in flight together. If the first one finished early, the
    // cache would answer the second and sharing would not be tested.
    answerPhotos(3, /*hold=*/true);
    auto first = service->fetchPlacePhotos(id, 3);
    auto second = service->fetchPlacePhotos(id, 3);
    // Another count of the same place is its own request.
    auto fewer = service->fetchPlacePhotos(id, 2);
    // Three calls lead to two held requests: the first two share one, while the call for two
    // photos has its own. A larger request still in flight does not serve a smaller one; only a
    // finished, cached set does.
    ASSERT_TRUE(runUntil([this] { return server.held() == 2; }));
    // Gives a wrongly made third request time to arrive before the count is checked.
    drainEvents();
    EXPECT_EQ(server.count(), 2);
    server.release();
    const auto a = awaitTask(std::move(first));
    const auto b = awaitTask(std::move(second));
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(a, b);
    EXPECT_EQ(awaitTask(std::move(fewer)).size(), 3u);  // the proxy's answer is taken as it is
    EXPECT_EQ(server.count(), 2);
}

TEST_F(PlacesProxyTest, aFailedSharedFetchGivesEveryWaiterNothingAndIsNotRemembered)
{
    const QString id = freshPlaceId();
    // The failing answer is held as well, so the second caller joins before the failure is known.
    server.setHandler([](const FakeHttpRequest&) { return FakeHttpAnswer{500, "{}", true}; });
    auto first = service->fetchPlacePhotos(id, 4);
    auto second = service->fetchPlacePhotos(id, 4);
    ASSERT_TRUE(runUntil([this] { return server.held() == 1; }));
    server.release();
    EXPECT_TRUE(awaitTask(std::move(first)).empty());
    EXPECT_TRUE(awaitTask(std::move(second)).empty());
    // The cache key is made of place and count. Not finding it proves that the failure was not
    // stored as an empty set, which would have hidden the photos for six hours.
    EXPECT_FALSE(placesPhotoCache().contains(PlacesPhotoCache::keyOf(id, 4)));
    answerPhotos(4);
    EXPECT_EQ(photos(id, 4).size(), 4u);
    // One shared failed request and one new attempt make two.
    EXPECT_EQ(server.count(), 2);
}

TEST_F(PlacesProxyTest, notFoundIsRememberedForSixHoursAndEmptyPlacesToo)
{
    const QString missing = freshPlaceId();
    // The proxy reports an unknown place as status 200 with a flag, so this is a definite answer
    // and may be remembered, unlike an error status.
    server.setHandler([](const FakeHttpRequest&) { return FakeHttpAnswer::json(200, {{"notFound", true}}); });
    EXPECT_TRUE(photos(missing, 5).empty());
    EXPECT_TRUE(photos(missing, 5).empty());
    EXPECT_TRUE(photos(missing, 1).empty());  // answered by the larger remembered set
    EXPECT_EQ(server.count(), 1);

    const QString bare = freshPlaceId();
    server.setHandler([](const FakeHttpRequest&) { return FakeHttpAnswer::json(200, {{"photos", QJsonArray()}}); });
    // An empty list is a definite answer too: the second call adds no request, and the total goes
    // only from one to two.
    photos(bare, 2);
    photos(bare, 2);
    EXPECT_EQ(server.count(), 2);

    clock.advance(hours(6) + milliseconds(1));
    // Remembered absence ages like remembered photos, so a place that appears later is found once
    // six hours have passed.
    photos(missing, 5);
    EXPECT_EQ(server.count(), 3);
}

TEST_F(PlacesProxyTest, transientAndUnusableAnswersAreNotRemembered)
{
    struct Case {
        int status;
        QByteArray body;
    };
    // These range from an error status through broken or wrongly shaped JSON to lists in which no
    // photo is usable. The last kind matters: a list that ends up empty because its entries were
    // refused is not treated like one that was sent empty.
    const std::vector<Case> cases{
        {500, "{}"},
        {200, "[1,2]"},
        {200, "{broken"},
        {200, "{\"photos\":\"none\"}"},
        {200, "{\"photos\":[{\"photoUri\":\"ftp://img.example.com/1.jpg\",\"authorName\":\"A\"}]}"},
        {200, "{\"photos\":[{\"photoUri\":\"https:///no-host\"},\"text\"]}"},
    };
    for (const Case& c : cases) {
        // A new id for each case keeps an earlier one from influencing the count.
        const QString id = freshPlaceId();
        server.setHandler([c](const FakeHttpRequest&) { return FakeHttpAnswer{c.status, c.body, false}; });
        const int before = server.count();
        EXPECT_TRUE(photos(id, 2).empty()) << c.body.constData();
        EXPECT_TRUE(photos(id, 2).empty()) << c.body.constData();
        // Two calls must make two requests. An increase of one would mean that the first useless
        // answer had been stored.
        EXPECT_EQ(server.count(), before + 2) << c.body.constData();
    }
}

TEST_F(PlacesProxyTest, photosKeepUsableOnesAndNameTheirAuthors)
{
    server.setHandler([](const FakeHttpRequest&) {
        // Three of the five entries remain. Both http and https addresses are accepted, after
        // trimming; the javascript address and the bare number are dropped. A missing author and a
        // blank one both become Google.
        const QJsonArray list{
            photo(" https://img.example.com/a.jpg ", " Jana "),
            QJsonObject{{"photoUri", "http://img.example.com/b.jpg"}},
            photo("https://img.example.com/c.jpg", "   "),
            photo("javascript:alert(1)", "X"),
            QJsonValue(7),
        };
        return FakeHttpAnswer::json(200, {{"photos", list}});
    });
    const auto got = photos(freshPlaceId(), 5);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (GooglePlacePhoto{"https://img.example.com/a.jpg", "Jana"}));
    EXPECT_EQ(got[1], (GooglePlacePhoto{"http://img.example.com/b.jpg", "Google"}));
    EXPECT_EQ(got[2].authorName, "Google");
}

TEST_F(PlacesProxyTest, theCacheHoldsEightyListsAndDropsTheOldestFirst)
{
    answerPhotos(1);
    std::vector<QString> ids;
    // Stores one set more than the limit, each under its own id, so the last insert has to push
    // something out.
    for (int i = 0; i < PlacesPhotoCache::kMaxEntries + 1; ++i) {
        ids.push_back(freshPlaceId());
        photos(ids.back(), 1);
    }
    EXPECT_LE(placesPhotoCache().size(), PlacesPhotoCache::kMaxEntries);
    const int asked = server.count();
    photos(ids.back(), 1);
    EXPECT_EQ(server.count(), asked);  // the newest is kept
    // Anything left in the shared cache by earlier tests is older than these sets, so by the last
    // insert kMaxEntries newer lists have displaced the first one, whichever tests ran before.
    EXPECT_FALSE(placesPhotoCache().contains(PlacesPhotoCache::keyOf(ids.front(), 1)));
}

TEST_F(PlacesProxyTest, resolveSendsAtMostTwoThousandCharactersAndReadsThePlace)
{
    server.setHandler([](const FakeHttpRequest&) {
        return FakeHttpAnswer::json(200, {{"place", QJsonObject{{"id", " ChIJresolved12345 "}, {"name", "Boulder Bar"}, {"address", "Main 1"}}}});
    });
    // The input has 2503 characters: a space, 2500 letters and a two-character tail. Trimming must
    // come before cutting; the other way round, the leading space would use up a place and only
    // 1999 letters would be sent.
    const QString input = QStringLiteral(" ") + QString(2500, QLatin1Char('a')) + QStringLiteral(" b");
    const auto place = awaitTask(service->resolveInput(input, QString()));
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(*place, (GooglePlaceCandidate{"ChIJresolved12345", "Boulder Bar", QStringLiteral("Main 1")}));
    ASSERT_EQ(server.count(), 1);
    const QJsonObject body = server.requests()[0].json();
    EXPECT_EQ(body.value("action").toString(), "resolve");
    EXPECT_EQ(body.value("input").toString(), QString(2000, QLatin1Char('a')));
    // An empty language falls back to sk here just as a blank one does in a search.
    EXPECT_EQ(body.value("languageCode").toString(), "sk");
}

TEST_F(PlacesProxyTest, resolveOfAnIdOrLinkAsksNobodyAndUnusableAnswersGiveNone)
{
    // The id in the link is enough, so a candidate comes back without a request. Its name is empty
    // and its address absent because nobody was asked for them; callers must cope with that.
    const auto fromLink = awaitTask(service->resolveInput(
        QStringLiteral("https://www.google.com/maps/search/?api=1&query=Boulder&query_place_id=ChIJlinked0000001"), "sk"));
    ASSERT_TRUE(fromLink.has_value());
    EXPECT_EQ(*fromLink, (GooglePlaceCandidate{"ChIJlinked0000001", QString(), std::nullopt}));
    EXPECT_FALSE(awaitTask(service->resolveInput(QStringLiteral("   "), "sk")).has_value());
    EXPECT_EQ(server.count(), 0);

    // Status 200 with a missing place, a bad id, a text in place of an object or an array at the
    // top gives no place and no exception. Only an error status throws, as checked below.
    for (const QByteArray& body : {QByteArray("{}"), QByteArray("{\"place\":{\"id\":\"bad id\"}}"),
                                   QByteArray("{\"place\":\"ChIJresolved12345\"}"), QByteArray("[]")}) {
        server.setHandler([body](const FakeHttpRequest&) { return FakeHttpAnswer{200, body, false}; });
        EXPECT_FALSE(awaitTask(service->resolveInput(QStringLiteral("Boulder Bar Bratislava"), "sk")).has_value())
            << body.constData();
    }

    server.setHandler([](const FakeHttpRequest&) { return FakeHttpAnswer{502, "{\"reason\":\"REQUEST_DENIED\"}", false}; });
    try {
        awaitTask(service->resolveInput(QStringLiteral("Boulder Bar"), "sk"));
        ADD_FAILURE() << "resolve did not fail";
    } catch (const GooglePlacesException& error) {
        EXPECT_EQ(error.statusCode(), 502);
        EXPECT_EQ(error.reason(), QStringLiteral("REQUEST_DENIED"));
        EXPECT_EQ(error.message(), "Places proxy resolve returned HTTP 502");
    }
}

TEST_F(PlacesProxyTest, afterDisposeSearchesFailAndPhotosAreEmpty)
{
    answerPhotos(2);
    service->dispose();
    // After dispose the object may still be called: photos keep their promise never to throw and
    // give an empty list, while a search fails. Neither reaches the server.
    EXPECT_TRUE(photos(freshPlaceId(), 2).empty());
    EXPECT_ANY_THROW(awaitTask(service->searchPlaces(QStringLiteral("Wall"), std::nullopt, std::nullopt, std::nullopt)));
    EXPECT_EQ(server.count(), 0);
}

TEST_F(PlacesProxyTest, disposingWhileARequestRunsEndsIt)
{
    const QString id = freshPlaceId();
    answerPhotos(2, /*hold=*/true);
    auto pending = service->fetchPlacePhotos(id, 2);
    // Waiting for the held request makes sure that the service is destroyed in the middle of a
    // call and not before it starts.
    ASSERT_TRUE(runUntil([this] { return server.held() == 1; }));
    // The pending task outlives its service and must still finish, with an empty list, before the
    // server lets the answer go. The pointer is null from here on, which TearDown's reset
    // tolerates.
    service.reset();
    EXPECT_TRUE(awaitTask(std::move(pending)).empty());
    server.release();
}

TEST(PlaceIds, extractPlaceIdFindsIdsInLinksIdsAndWords)
{
    const QString chij = QStringLiteral("ChIJ0123456789");
    struct Case {
        QString text;
        std::optional<QString> id;
    };
    // A plain id consists of letters, digits, underscores and hyphens: 12 characters pass, 11 and
    // 121 do not. In links a valid id parameter is used after decoding and trimming, so %20 around
    // it does no harm; a bad one is passed over in favour of an id found elsewhere in the text.
    // Words joined by underscores or hyphens look like an id and are taken as one.
    const std::vector<Case> cases{
        {chij, chij},
        {QStringLiteral("  ") + chij + QStringLiteral("  "), chij},
        {QStringLiteral("ChIJ012345678"), QStringLiteral("ChIJ012345678")},  // 13 characters: a plain id
        {QStringLiteral("https://www.google.com/maps/search/?api=1&query=x&query_place_id=ChIJabcdefghijkl"),
         QStringLiteral("ChIJabcdefghijkl")},
        {QStringLiteral("https://maps.example.com/?place_id=%20GhIJabcdefghijkl%20"), QStringLiteral("GhIJabcdefghijkl")},
        {QStringLiteral("https://www.google.com/maps/place/Boulder/data=!4m2!3m1!1sChIJ9876543210xyz!8m2"),
         QStringLiteral("ChIJ9876543210xyz")},
        {QStringLiteral("google.com/maps?query_place_id=bad&x=ChIJfoundinside12"), QStringLiteral("ChIJfoundinside12")},
        {QStringLiteral("https://maps.app.goo.gl/AbCdEf"), std::nullopt},
        {QStringLiteral("abcdefghijkl"), QStringLiteral("abcdefghijkl")},
        {QStringLiteral("Boulder_Bar-Bratislava"), QStringLiteral("Boulder_Bar-Bratislava")},
        {QStringLiteral("abcdefghijk"), std::nullopt},
        {QString(121, QLatin1Char('a')), std::nullopt},
        {QStringLiteral("Boulder Bar Bratislava"), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(GooglePlacesService::extractPlaceId(c.text), c.id) << c.text.toStdString();
    // The check trims its input, so a caller that stores an id must trim it as well.
    EXPECT_TRUE(GooglePlacesService::isValidPlaceId(QStringLiteral("  abcdefghijkl ")));
    EXPECT_FALSE(GooglePlacesService::isValidPlaceId(QStringLiteral("abc def ghi jkl")));
    EXPECT_FALSE(GooglePlacesService::isValidPlaceId(QString()));
}

// ---- the direct variant, against a fake of Google's Places API ----

class PlacesDirectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The key and the address are set before the service is built. The key alone selects the
        // direct variant.
        qputenv("VREX_PLACES_API_KEY", kKey);
        qputenv("VREX_PLACES_API_URL", google.base().toString().toUtf8());
        // A proxy is configured too: the key wins.
        functions = std::make_unique<functions::Functions>(QUrl(proxy.base().toString() + "/p/r"));
        functions::Functions::install(functions.get());
        // The provider never gives a token, so the calls that succeed in this fixture prove that
        // the direct variant needs no signed-in user.
        service = std::make_unique<GooglePlacesService>([]() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    }
    void TearDown() override
    {
        service.reset();
        functions::Functions::install(nullptr);
        // Environment variables belong to the process and would otherwise carry over into tests
        // that run later.
        qunsetenv("VREX_PLACES_API_KEY");
        qunsetenv("VREX_PLACES_API_URL");
        drainEvents();
    }
    // The key went only in headers.
    void expectKeyNeverInUrls() const
    {
        // Looks at the whole target, path and query, of the recorded requests and also demands the
        // key header on them. With no requests it checks nothing, so call it after the service has
        // been used.
        for (const FakeHttpRequest& request : google.requests()) {
            EXPECT_FALSE(request.target.contains(kKey)) << request.target.constData();
            EXPECT_FALSE(request.target.contains("key=")) << request.target.constData();
            EXPECT_EQ(request.header("X-Goog-Api-Key"), kKey);
        }
    }

    static constexpr const char* kKey = "test-places-key-123";
    clock::ManualClock clock;
    clock::ScopedClock scopedClock{clock};
    FakeHttpServer google;
    // Present only to be left alone: its count must stay at zero while the key is set.
    FakeHttpServer proxy;
    std::unique_ptr<functions::Functions> functions;
    std::unique_ptr<GooglePlacesService> service;
};

TEST_F(PlacesDirectTest, searchCallsTextSearchWithItsFieldMaskAndBias)
{
    google.setHandler([](const FakeHttpRequest&) {
        // The second place has no display name, so it takes the name that was searched for, as in
        // the proxy variant.
        const QJsonArray places{QJsonObject{{"id", "ChIJdirect0000001"}, {"displayName", QJsonObject{{"text", "Bar"}}},
                                            {"formattedAddress", "Street 1"}},
                                QJsonObject{{"id", "ChIJdirect0000002"}}};
        return FakeHttpAnswer::json(200, {{"places", places}});
    });
    const auto found = awaitTask(service->searchPlaces(QStringLiteral("Boulder"), QStringLiteral("Praha"), 50.0, 14.4));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], (GooglePlaceCandidate{"ChIJdirect0000001", "Bar", QStringLiteral("Street 1")}));
    EXPECT_EQ(found[1].name, "Boulder");
    ASSERT_EQ(google.count(), 1);
    const FakeHttpRequest& request = google.requests()[0];
    EXPECT_EQ(request.verb, "POST");
    EXPECT_EQ(request.path(), "/v1/places:searchText");
    EXPECT_EQ(request.header("X-Goog-FieldMask"), "places.id,places.displayName,places.formattedAddress");
    const QJsonObject body = request.json();
    // The direct variant has no separate location field: name and location are joined by a space
    // into a single query.
    EXPECT_EQ(body.value("textQuery").toString(), "Boulder Praha");
    EXPECT_EQ(body.value("maxResultCount").toInt(), 5);
    const QJsonObject circle = body.value("locationBias").toObject().value("circle").toObject();
    // The radius is in metres, so results are drawn towards a circle of 30 km around the given
    // point.
    EXPECT_DOUBLE_EQ(circle.value("radius").toDouble(), 30000.0);
    EXPECT_DOUBLE_EQ(circle.value("center").toObject().value("latitude").toDouble(), 50.0);
    EXPECT_EQ(proxy.count(), 0);
    expectKeyNeverInUrls();

    // The body offers a reason on purpose: the direct variant reports the status only and leaves
    // the reason unset.
    google.setHandler([](const FakeHttpRequest&) { return FakeHttpAnswer{403, "{\"reason\":\"x\"}", false}; });
    try {
        awaitTask(service->searchPlaces(QStringLiteral("Boulder"), std::nullopt, 50.0, std::nullopt));
        ADD_FAILURE() << "no failure";
    } catch (const GooglePlacesException& error) {
        EXPECT_EQ(error.statusCode(), 403);
        EXPECT_EQ(error.message(), "Places text search returned HTTP 403");
        EXPECT_FALSE(error.reason().has_value());
    }
    EXPECT_FALSE(google.requests().back().json().contains("locationBias"));  // only with both coordinates
    expectKeyNeverInUrls();
}

TEST_F(PlacesDirectTest, photosResolveEachMediaWithTheKeyInTheHeaderOnly)
{
    const QString id = freshPlaceId();
    // One handler plays two endpoints and tells them apart by the path's ending. For
    // /v1/places/ID/photos/p1/media, sections 2 to 5 give the photo name places/ID/photos/p1; for
    // the place lookup, section 3 is the id.
    google.setHandler([](const FakeHttpRequest& request) {
        if (request.path().endsWith("/media")) {
            const QString name = request.path().section('/', 2, 5);
            if (name.endsWith("p3")) return FakeHttpAnswer::json(200, {{"photoUri", "ftp://bad/3.jpg"}});
            return FakeHttpAnswer::json(200, {{"photoUri", QString("https://lh3.example.com/" + name.section('/', -1) + ".jpg")}});
        }
        const QString place = request.path().section('/', 3, 3);
        // Six entries cover the ways a photo can turn out. A leading slash in the name is
        // tolerated, while an empty name and one with .. in its path are skipped before a media
        // request is made. The p3 photo passes that check but is dropped later for its ftp
        // address, and p5 has an attribution of the wrong type.
        const QJsonArray list{
            QJsonObject{{"name", QString("places/" + place + "/photos/p1")},
                        {"authorAttributions", QJsonArray{QJsonObject{{"displayName", " Eva "}, {"uri", "https://x.example"}}}}},
            QJsonObject{{"name", QString("/places/" + place + "/photos/p2")},
                        {"html_attributions", QJsonArray{"<a href=\"x\">Tom &amp; Jerry&#39;s</a>"}}},
            QJsonObject{{"name", ""}},
            QJsonObject{{"name", QString("places/" + place + "/photos/p3")}},
            QJsonObject{{"name", "places/../../secret/photos/p4"}},
            QJsonObject{{"name", QString("places/" + place + "/photos/p5")}, {"authorAttributions", QJsonArray{3}}},
        };
        return FakeHttpAnswer::json(200, {{"id", place}, {"photos", list}});
    });
    const auto got = awaitTask(service->fetchPlacePhotos(id, 5));
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], (GooglePlacePhoto{"https://lh3.example.com/p1.jpg", "Eva"}));
    // The older attribution form is HTML: its tags are removed and its entities decoded, so &amp;
    // becomes & and &#39; an apostrophe.
    EXPECT_EQ(got[1], (GooglePlacePhoto{"https://lh3.example.com/p2.jpg", "Tom & Jerry's"}));
    EXPECT_EQ(got[2], (GooglePlacePhoto{"https://lh3.example.com/p5.jpg", "Google"}));

    // The place lookup has to be the first request, because the photo names for the media requests
    // come out of its answer.
    const FakeHttpRequest& place = google.requests()[0];
    EXPECT_EQ(place.verb, "GET");
    EXPECT_EQ(place.path(), "/v1/places/" + id);
    EXPECT_EQ(place.header("X-Goog-FieldMask"), "id,photos");
    int media = 0;
    // Picks the media requests by path and not by position, so the checks do not depend on the
    // order in which they arrive.
    for (const FakeHttpRequest& request : google.requests()) {
        if (!request.path().endsWith("/media")) continue;
        ++media;
        // The recorded target holds only path and query, so a dummy host is put in front to let
        // QUrl parse it.
        const QUrlQuery query(QUrl::fromEncoded("http://x" + request.target));
        EXPECT_EQ(query.queryItemValue("maxHeightPx"), "1200");
        EXPECT_EQ(query.queryItemValue("maxWidthPx"), "1200");
        EXPECT_EQ(query.queryItemValue("skipHttpRedirect"), "true");
        EXPECT_FALSE(request.path().contains("secret"));
    }
    EXPECT_EQ(media, 4);  // p1, p2, p3, p5: the unsafe name asks nothing
    expectKeyNeverInUrls();
    EXPECT_EQ(proxy.count(), 0);

    // Remembered: asked again, nothing is requested.
    const int asked = google.count();
    awaitTask(service->fetchPlacePhotos(id, 5));
    EXPECT_EQ(google.count(), asked);
}

TEST_F(PlacesDirectTest, directPhotosCountAndStatuses)
{
    const QString twoOnly = freshPlaceId();
    google.setHandler([](const FakeHttpRequest& request) {
        if (request.path().endsWith("/media")) return FakeHttpAnswer::json(200, {{"photoUri", "https://lh3.example.com/x.jpg"}});
        QJsonArray list;
        for (int i = 0; i < 5; ++i) list.append(QJsonObject{{"name", QStringLiteral("places/a/photos/p%1").arg(i)}});
        return FakeHttpAnswer::json(200, {{"photos", list}});
    });
    EXPECT_EQ(awaitTask(service->fetchPlacePhotos(twoOnly, 2)).size(), 2u);
    // One place lookup and two media requests make three. The other three listed photos are not
    // looked up, as two were wanted.
    EXPECT_EQ(google.count(), 3);

    struct Case {
        int status;
        bool remembered;
    };
    // 404 and 400 are taken as lasting answers about the place and remembered as an empty set; 500
    // and 429 may pass, so the next call asks again. Two calls thus cost one request or two.
    for (const Case c : {Case{404, true}, Case{400, true}, Case{500, false}, Case{429, false}}) {
        const QString id = freshPlaceId();
        google.setHandler([c](const FakeHttpRequest&) { return FakeHttpAnswer{c.status, "{}", false}; });
        const int before = google.count();
        EXPECT_TRUE(awaitTask(service->fetchPlacePhotos(id, 1)).empty());
        EXPECT_TRUE(awaitTask(service->fetchPlacePhotos(id, 1)).empty());
        EXPECT_EQ(google.count(), before + (c.remembered ? 1 : 2)) << c.status;
    }
    // The direct variant resolves only ids and links.
    EXPECT_FALSE(awaitTask(service->resolveInput(QStringLiteral("Boulder Bar Praha"), "cs")).has_value());
    expectKeyNeverInUrls();
}

TEST_F(PlacesDirectTest, theKeyIsNeverSentToAPlainHttpAddressElsewhere)
{
    // Replaces the address after the service was built, so the test relies on it being read at the
    // time of the call. With plain http and a host elsewhere, the search is refused with 401.
    qputenv("VREX_PLACES_API_URL", "http://places.example.com");
    try {
        awaitTask(service->searchPlaces(QStringLiteral("Boulder"), std::nullopt, std::nullopt, std::nullopt));
        ADD_FAILURE() << "no failure";
    } catch (const GooglePlacesException& error) {
        EXPECT_EQ(error.statusCode(), 401);
    }
    // The same refusal reaches a photo caller as an empty list, in keeping with photos never
    // throwing.
    EXPECT_TRUE(awaitTask(service->fetchPlacePhotos(freshPlaceId(), 1)).empty());
}

TEST(PlacesWithoutProxy, noKeyAndNoProxyRefusesTheDirectVariant)
{
    // Takes away both ways out, the key and the proxy. The provider below still gives a token,
    // which shows that a session alone is not enough.
    qunsetenv("VREX_PLACES_API_KEY");
    functions::Functions::install(nullptr);
    GooglePlacesService service([]() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("token"); });
    try {
        awaitTask(service.searchPlaces(QStringLiteral("Boulder"), std::nullopt, std::nullopt, std::nullopt));
        ADD_FAILURE() << "no failure";
    } catch (const GooglePlacesException& error) {
        EXPECT_EQ(error.statusCode(), 401);
        EXPECT_EQ(error.message(), "Places API key or session unavailable");
    }
    EXPECT_TRUE(awaitTask(service.fetchPlacePhotos(freshPlaceId(), 1)).empty());
}

}  // namespace
}  // namespace vrex::testing
