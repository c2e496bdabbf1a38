#pragma once

#include "platform/backend/http/HttpMessage.h"

namespace vrex::backend {

// A request head as read off a connection: the request line and the header fields, without the
// blank line that ends them.
struct RequestHead {
    // 0 when the head can be taken; otherwise the status it is refused with (400 malformed or
    // ambiguous, 411 a body without a length we take, 505 another protocol version). A refused
    // head says nothing reliable about where the request ends, so its connection is closed.
    int refusal = 0;
    HttpRequest request;  // method, target and headers; the body comes later
    qint64 contentLength = 0;
    bool keepAlive = true;
    bool expectsContinue = false;  // the client waits for "100 Continue" before sending the body
};

// Reads a head strictly: lines end with CRLF, one request line in origin form ("/path?query"),
// HTTP/1.1 or 1.0, field names without space before the colon, no folded lines, exactly one Host,
// at most one Content-Length and it a plain number, no Transfer-Encoding (every caller of ours
// sends a length). Whatever two parsers could read in two ways is refused.
RequestHead parseRequestHead(const QByteArray& head);

}  // namespace vrex::backend
