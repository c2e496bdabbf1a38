/*
 * Runs PlaceSearch against a small HTTP server in the test's own thread and checks the request it
 * sends, the hits it returns and the ways it fails. A FakeGeocoder has to exist before the search
 * starts, because it puts its address in an environment variable that the search reads. Requests
 * are served only while the test runs the event loop, as it does when it awaits a search.
 * Refusals, short queries and unreadable answers give an empty list, while network failures and
 * the time limit throw. The parser is also tested directly, without the server.
 */
#include "core/map/PlaceSearch.h"
#include "platform/async/Timeout.h"
#include "platform/clock/Clock.h"
#include "tests/support/AwaitTask.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrlQuery>

#include <memory>

namespace vrex {
namespace {

// A geocoder on 127.0.0.1 that records each request and answers with the status and body the
// test sets, or never answers.
class FakeGeocoder {
public:
    FakeGeocoder()
    {
        // With no port given the system picks a free one, so the address below can be built only
        // after this call.
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            // Several connections may be waiting by the time the signal is handled, so the queue
            // is emptied.
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                // The socket is also the context object, so the handler goes away together with
                // it.
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
            }
        });
        qputenv("VREX_GEOCODER_URL", QStringLiteral("http://127.0.0.1:%1/nominatim/").arg(server_.serverPort()).toUtf8());
    }
    // Later tests in the same process must not inherit the address of a server that is gone.
    ~FakeGeocoder() { qunsetenv("VREX_GEOCODER_URL"); }

    int status = 200;
    QByteArray body = "[]";
    bool silent = false;
    QList<QByteArray> requests;  // request line and headers of each

private:
    void read(QTcpSocket* socket)
    {
        // A request may arrive in pieces, so bytes are gathered per socket until the blank line
        // that ends the headers. A GET has no body, so the request is then whole.
        pending_[socket] += socket->readAll();
        if (!pending_[socket].contains("\r\n\r\n")) return;
        requests.append(pending_[socket]);
        pending_.remove(socket);
        // The request is recorded before this check, so a test can see that a silent server was
        // reached. The connection stays open.
        if (silent) return;
        QByteArray answer = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\n"
                            "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
        socket->write(answer);
        // Qt closes the socket only after the bytes still waiting have been written.
        socket->disconnectFromHost();
    }

    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> pending_;
};

// The request line reads method, target, version. The target is the second part, and value(1)
// gives an empty one if it is missing.
QUrlQuery queryOf(const QByteArray& request)
{
    const QByteArray line = request.left(request.indexOf("\r\n"));
    const QList<QByteArray> parts = line.split(' ');
    return QUrlQuery(QUrl(QString::fromUtf8(parts.value(1))));
}

TEST(PlaceSearch, AsksTheGeocoderWithTheQueryParametersAndItsUserAgent)
{
    FakeGeocoder geocoder;
    geocoder.body = R"([{"lat":"48.1486","lon":"17.1077","display_name":"Bratislava, Slovensko"}])";
    // Left unescaped, the & would start another parameter and the # would end the query. The outer
    // spaces are trimmed off.
    const std::vector<PlaceHit> hits = testing::awaitTask(PlaceSearch::search(QStringLiteral("  Bratislava & co?#x  ")));
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].displayName, QStringLiteral("Bratislava, Slovensko"));
    EXPECT_DOUBLE_EQ(hits[0].point.latitude, 48.1486);
    EXPECT_DOUBLE_EQ(hits[0].point.longitude, 17.1077);

    ASSERT_EQ(geocoder.requests.size(), 1);
    const QByteArray request = geocoder.requests.first();
    EXPECT_TRUE(request.startsWith("GET /nominatim/search?")) << request.toStdString();
    const QUrlQuery query = queryOf(request);
    // The typed text stays one parameter, whatever it holds.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("Bratislava & co?#x"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("format")), QStringLiteral("jsonv2"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("limit")), QStringLiteral("6"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("accept-language")), QStringLiteral("sk,cs,en"));
    // Exactly the four above: a badly escaped & in the typed text would show up here as a fifth.
    EXPECT_EQ(query.queryItems().size(), 4);
    EXPECT_TRUE(request.contains("User-Agent: com.vrex.sk\r\n")) << request.toStdString();
}

TEST(PlaceSearch, AOneCharacterQueryMakesNoRequest)
{
    FakeGeocoder geocoder;
    // A null text, one character, one character after trimming, and nothing but spaces.
    for (const QString& query : {QString(), QStringLiteral("B"), QStringLiteral("   B  "), QStringLiteral("    ")}) {
        EXPECT_TRUE(testing::awaitTask(PlaceSearch::search(query)).empty());
    }
    EXPECT_TRUE(geocoder.requests.isEmpty());
}

TEST(PlaceSearch, RefusalsGiveNoHits)
{
    FakeGeocoder geocoder;
    // A readable hit, so the empty results below come from the status and not from the body.
    geocoder.body = R"([{"lat":"48","lon":"17","display_name":"X"}])";
    for (const int status : {204, 403, 429, 500}) {
        geocoder.status = status;
        EXPECT_TRUE(testing::awaitTask(PlaceSearch::search(QStringLiteral("Nitra"))).empty()) << status;
    }
    // One request for each of the four statuses: a refusal is not tried again.
    EXPECT_EQ(geocoder.requests.size(), 4);
}

TEST(PlaceSearch, ANetworkFailureReachesTheCaller)
{
    FakeGeocoder geocoder;
    // Replaces the fake's address with a port where no server is expected. The fake is still
    // needed, as its destructor clears the variable.
    qputenv("VREX_GEOCODER_URL", "http://127.0.0.1:1");
    EXPECT_THROW(testing::awaitTask(PlaceSearch::search(QStringLiteral("Nitra"))), PlaceSearchError);
}

TEST(PlaceSearch, GivesUpAfterTenSecondsOnTheAppClock)
{
    FakeGeocoder geocoder;
    geocoder.silent = true;
    clock::ManualClock manual;
    // Set before the search starts, so that its time limit is measured on the manual clock.
    // Declared after the clock, it is also undone before the clock is destroyed.
    const clock::ScopedClock scoped(manual);
    auto search = PlaceSearch::search(QStringLiteral("Nitra"));
    // Waits until the server has the request, so that what runs out is the wait for an answer.
    ASSERT_TRUE(testing::runUntil([&] { return geocoder.requests.size() == 1; }));
    // The two steps add up to exactly 10000 ms, with no real waiting.
    manual.advance(std::chrono::milliseconds(9999));
    testing::drainEvents();
    manual.advance(std::chrono::milliseconds(1));
    EXPECT_THROW(testing::awaitTask(std::move(search)), TimeoutError);
}

TEST(PlaceSearch, ParsesTheHitsItCanReadAndSkipsTheRest)
{
    const QByteArray body = R"([
        {"lat":"48.7","lon":"21.25","display_name":"Košice"},
        {"lat":"91","lon":"20","display_name":"too far north"},
        {"lat":"45","lon":"-181","display_name":"too far west"},
        {"lat":"48","lon":"17"},
        {"lat":"48","lon":"17","display_name":12},
        {"lat":49.1,"lon":18.5,"display_name":"numbers too"},
        {"lat":"north","lon":"17","display_name":"not a number"},
        "a text",
        {"lat":"-90","lon":"180","display_name":"the edge"}
    ])";
    const std::vector<PlaceHit> hits = PlaceSearch::parse(body);
    // Three of nine entries remain, in the order of the answer. Coordinates may be text or
    // numbers, and the limits of 90 and 180 degrees are themselves allowed. An entry is dropped
    // when its name is missing or is not text, and one bad entry does not spoil the others.
    const std::vector<PlaceHit> expected{
        {QStringLiteral("Košice"), {48.7, 21.25}},
        {QStringLiteral("numbers too"), {49.1, 18.5}},
        {QStringLiteral("the edge"), {-90, 180}},
    };
    EXPECT_EQ(hits, expected);
}

TEST(PlaceSearch, AnAnswerThatIsNoListGivesNoHits)
{
    // The first body has all the fields of a hit but is an object, not a list. The last is a list
    // cut off after its first character.
    for (const QByteArray& body : {QByteArray(R"({"lat":"48","lon":"17","display_name":"X"})"), QByteArray("not json"),
                                   QByteArray(), QByteArray("null"), QByteArray("[")}) {
        EXPECT_TRUE(PlaceSearch::parse(body).empty()) << body.toStdString();
    }
}

}  // namespace
}  // namespace vrex
