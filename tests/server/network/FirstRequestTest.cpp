/*
 * Checks two decisions about incoming requests, each with a table of inputs and expected answers.
 * The first takes the bytes received so far on a connection and tells a channel upgrade from plain
 * HTTP, or says that more bytes are needed. The second compares a Host or Origin value with the
 * names, address, port and scheme the server goes by. Both work on bytes alone, without a socket.
 */
#include "platform/backend/http/HttpLimits.h"
#include "server/network/FirstRequest.h"
#include "server/network/HostCheck.h"

#include <gtest/gtest.h>

using namespace vrex::server;

namespace {

TEST(FirstRequestTest, TellsAChannelFromEverythingElseWithoutTakingAByte)
{
    using Kind = FirstRequest::Kind;
    // These lines do not end the head; a row becomes complete only with the blank line it adds
    // itself.
    const QByteArray upgrade = "Upgrade: websocket\r\nConnection: Upgrade\r\n";
    // A channel is a GET for exactly /v1/channel, with or without a query, that has websocket in
    // any case among its Upgrade values. The path is compared as sent: %63 stands for c, yet that
    // row is plain HTTP. The row with bare line feeds stays incomplete, since the CRLF pair that
    // ends a head never comes.
    const struct {
        QByteArray bytes;
        Kind kind;
    } cases[] = {
        {"", Kind::incomplete},
        {"GET /v1/channel HTTP/1.1\r\nHost: a:1\r\n" + upgrade, Kind::incomplete},
        {"GET /v1/channel HTTP/1.1\r\nHost: a:1\r\n" + upgrade + "\r\n", Kind::channel},
        {"GET /v1/channel?resume=4 HTTP/1.1\r\nHost: a:1\r\nUpgrade: WebSocket\r\n\r\n", Kind::channel},
        {"GET /v1/channel HTTP/1.1\r\nHost: a:1\r\nUpgrade: h2c, websocket\r\n\r\n", Kind::channel},
        // What follows the head (a body, the first frame) does not matter.
        {"GET /v1/channel HTTP/1.1\r\nHost: a:1\r\n" + upgrade + "\r\n\x81\x05", Kind::channel},
        {"GET /v1/channel HTTP/1.1\r\nHost: a:1\r\n\r\n", Kind::http},
        {"POST /v1/channel HTTP/1.1\r\nHost: a:1\r\n" + upgrade + "Content-Length: 0\r\n\r\n", Kind::http},
        {"GET /v1/channel/x HTTP/1.1\r\nHost: a:1\r\n" + upgrade + "\r\n", Kind::http},
        {"GET /v1/%63hannel HTTP/1.1\r\nHost: a:1\r\n" + upgrade + "\r\n", Kind::http},
        {"GET /token HTTP/1.1\r\nHost: a:1\r\n\r\n", Kind::http},
        // Malformed: the HTTP reading refuses it.
        {"GET /v1/channel HTTP/1.1\r\nHost: a:1\r\nHost: b:1\r\n" + upgrade + "\r\n", Kind::http},
        {"GET /v1/channel HTTP/1.1\n" + upgrade + "\n", Kind::incomplete},
        {QByteArray(vrex::backend::kMaxRequestHeadBytes, 'a'), Kind::http},
    };
    // The last row has no line end at all, but at the size limit it counts as HTTP instead of
    // waiting for more. Its length is also why a failure prints only the first 120 bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(classifyFirstRequest(c.bytes).kind, c.kind) << c.bytes.left(120).toStdString();
    }
}

TEST(HostCheckTest, TakesThePublicNamesAndTheListenAddressWithThePort)
{
    // A name without a port gets the listening port, 9443, while the alias keeps its own 8443 and
    // is refused with 9443. The last argument says whether the server speaks TLS, which decides
    // the scheme an origin must have. Listening on all addresses makes no address a valid host.
    const HostCheck onAll({QStringLiteral("Vrex.Example.org"), QStringLiteral("alias.example.org:8443")},
                          QHostAddress(QHostAddress::AnyIPv4), 9443, true);
    // On loopback without public names, localhost is taken as well as the address itself.
    const HostCheck onLoopback({}, QHostAddress(QHostAddress::LocalHost), 9443, false);
    const HostCheck onV6({}, QHostAddress(QHostAddress::LocalHostIPv6), 9443, false);
    // 443 is the default port of https, so a host may leave it out here, which the servers on 9443
    // do not allow.
    const HostCheck onDefaultPort({QStringLiteral("vrex.example.org")}, QHostAddress(QStringLiteral("10.0.0.5")), 443, true);
    const struct {
        const HostCheck& check;
        QByteArray host;
        bool ours;
    } cases[] = {
        {onAll, "vrex.example.org:9443", true},
        {onAll, "VREX.example.ORG:9443", true},
        {onAll, "alias.example.org:8443", true},
        {onAll, "alias.example.org:9443", false},
        {onAll, "vrex.example.org", false},
        {onAll, "vrex.example.org:443", false},
        {onAll, "0.0.0.0:9443", false},
        {onAll, "127.0.0.1:9443", false},
        {onAll, "", false},
        {onLoopback, "127.0.0.1:9443", true},
        {onLoopback, "localhost:9443", true},
        {onLoopback, "127.0.0.1", false},
        {onLoopback, "evil.example:9443", false},
        {onV6, "[::1]:9443", true},
        {onV6, "::1:9443", false},
        {onDefaultPort, "vrex.example.org", true},
        {onDefaultPort, "vrex.example.org:443", true},
        {onDefaultPort, "10.0.0.5", true},
        {onDefaultPort, "10.0.0.5:443", true},
        {onDefaultPort, "10.0.0.6", false},
    };
    for (const auto& c : cases) EXPECT_EQ(c.check.isOurs(c.host), c.ours) << c.host.toStdString();

    EXPECT_TRUE(onAll.isOurOrigin("https://vrex.example.org:9443"));
    EXPECT_FALSE(onAll.isOurOrigin("http://vrex.example.org:9443"));
    // The origin is compared whole; a match of its beginning would let this one through.
    EXPECT_FALSE(onAll.isOurOrigin("https://vrex.example.org:9443.evil.example"));
    // Browsers send this word as the origin of pages that have none to name, such as sandboxed
    // ones.
    EXPECT_FALSE(onAll.isOurOrigin("null"));
    EXPECT_TRUE(onLoopback.isOurOrigin("http://localhost:9443"));
}

}  // namespace
