#pragma once

#include <QString>

#include <cstdint>

// The names of the channel's messages and their fields (server/PROTOCOL.md describes them).
namespace vrex::firestore::wire {

inline constexpr std::int64_t kProtocolVersion = 1;
// The WebSocket path of the channel.
inline constexpr char kChannelPath[] = "/v1/channel";

// Close codes of the channel (the private range of WebSocket close codes).
enum class CloseCode : std::uint16_t {
    MalformedMessage = 4000,     // a frame that is not a valid message
    UnsupportedProtocol = 4001,  // hello with a protocol version the server does not speak
    SlowConsumer = 4002,         // the client read too slowly: its queue passed the bound
    TimedOut = 4003,             // no hello in time, or no sign of life for too long
    ServerGoingDown = 4004,      // the server is shutting down; reconnect later
};

namespace op {
inline const QString hello = QStringLiteral("hello");
inline const QString auth = QStringLiteral("auth");
inline const QString get = QStringLiteral("get");
inline const QString query = QStringLiteral("query");
inline const QString count = QStringLiteral("count");
inline const QString commit = QStringLiteral("commit");
inline const QString listenDocument = QStringLiteral("listenDocument");
inline const QString listenQuery = QStringLiteral("listenQuery");
inline const QString unlisten = QStringLiteral("unlisten");
inline const QString txBegin = QStringLiteral("txBegin");
inline const QString txGet = QStringLiteral("txGet");
inline const QString txCommit = QStringLiteral("txCommit");
inline const QString txEnd = QStringLiteral("txEnd");
}  // namespace op

// Field names of messages.
namespace key {
inline const QString id = QStringLiteral("id");          // request id (client → server)
inline const QString op = QStringLiteral("op");
inline const QString re = QStringLiteral("re");          // the request a reply answers
inline const QString ok = QStringLiteral("ok");
inline const QString error = QStringLiteral("error");
inline const QString version = QStringLiteral("v");      // protocol version (hello)
inline const QString token = QStringLiteral("token");    // an ID token (hello, auth)
inline const QString path = QStringLiteral("path");
inline const QString query = QStringLiteral("query");
inline const QString writes = QStringLiteral("writes");
inline const QString writeId = QStringLiteral("writeId");
inline const QString listen = QStringLiteral("listen");  // a client's listen id
inline const QString metadata = QStringLiteral("meta");  // includeMetadataChanges
inline const QString resume = QStringLiteral("resume");  // resume version of a listen or a query
inline const QString atLeast = QStringLiteral("atLeast");  // a get: the newest commit version the client knows
inline const QString tx = QStringLiteral("tx");          // a transaction id
inline const QString snapshot = QStringLiteral("snap");  // a listener's snapshot (server → client)
}  // namespace key

}  // namespace vrex::firestore::wire
