#pragma once

#include <QtGlobal>

#include <chrono>

namespace vrex::backend {

// What one request may cost the loopback server. Any local process, and any web page the person
// opens, can reach it: a request is refused from its head once it would pass these, before more of
// it is read.

// The request line and every header together, up to the blank line.
inline constexpr qint64 kMaxRequestHeadBytes = 16 * 1024;
// A body a handler takes unless it states another limit: the forms and JSON the routes read are
// a few hundred bytes.
inline constexpr qint64 kDefaultMaxBodyBytes = 64 * 1024;
// What a connection's socket buffers before the server takes it; while an answer is pending the
// server takes nothing, so a client that sends on fills this and is then held back by TCP.
inline constexpr qint64 kSocketReadBufferBytes = 16 * 1024;
// What is read and thrown away after a refusal whose body was never read, so that the client
// sees the answer instead of a reset; a client that sends more is cut off.
inline constexpr qint64 kMaxDiscardedBytes = 1024 * 1024;
// How much of its answers may wait for a client before the server reads its next request.
inline constexpr qint64 kMaxUnsentAnswerBytes = 1024 * 1024;
// How long a closing connection waits for its client to close after the answer was sent.
inline constexpr std::chrono::seconds kMaxLingerTime{5};

}  // namespace vrex::backend
