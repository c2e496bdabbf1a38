#pragma once

#include "platform/backend/http/RequestHead.h"

#include <QByteArray>

namespace vrex::server {

// What the first request of a connection is, judged from the bytes peeked so far (nothing is
// taken from the socket: a channel's handshake must see the whole request).
struct FirstRequest {
    enum class Kind {
        incomplete,  // its head has not all arrived and is still within the limit
        http,        // anything the HTTP reading answers, refusals included
        channel,     // a WebSocket upgrade on the channel's path
    };
    Kind kind = Kind::incomplete;
    backend::RequestHead head;  // parsed when the head is complete
};

FirstRequest classifyFirstRequest(const QByteArray& peeked);

// Whether the request asks for the channel: a GET on its path (with or without a query) that
// asks to upgrade to WebSocket.
bool isChannelUpgrade(const backend::HttpRequest& request);
bool isChannelPath(const backend::HttpRequest& request);
// Whether a header of that name is present at all (an empty value counts).
bool hasHeaderField(const backend::HttpRequest& request, const QByteArray& name);

inline constexpr char kChannelPath[] = "/v1/channel";

}  // namespace vrex::server
