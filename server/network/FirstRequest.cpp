/*
 * Sorts a new connection by its peeked bytes into channel or HTTP, or asks for more bytes while
 * the head is incomplete.
 */
#include "server/network/FirstRequest.h"

#include "platform/backend/http/HttpLimits.h"

namespace vrex::server {

FirstRequest classifyFirstRequest(const QByteArray& peeked)
{
    FirstRequest first;
    const qsizetype end = peeked.indexOf("\r\n\r\n");
    // Without the blank line in sight, the size decides: below the limit more bytes may complete
    // the head, from the limit on waiting is pointless.
    if (end < 0 || end > backend::kMaxRequestHeadBytes) {
        // A head past the limit is the HTTP reading's to refuse.
        first.kind = peeked.size() >= backend::kMaxRequestHeadBytes ? FirstRequest::Kind::http : FirstRequest::Kind::incomplete;
        return first;
    }
    first.head = backend::parseRequestHead(peeked.left(end));
    // A head the parser refused counts as http even on the channel's path.
    first.kind = first.head.refusal == 0 && isChannelUpgrade(first.head.request) ? FirstRequest::Kind::channel
                                                                                 : FirstRequest::Kind::http;
    return first;
}

bool isChannelPath(const backend::HttpRequest& request)
{
    return request.encodedPath == QLatin1String(kChannelPath);
}

bool isChannelUpgrade(const backend::HttpRequest& request)
{
    if (request.method != "GET" || !isChannelPath(request)) return false;
    // Upgrade may list several protocols: "h2c, WebSocket" matches at its second entry, after
    // trimming and ignoring case.
    for (const QByteArray& token : request.header("Upgrade").split(',')) {
        if (token.trimmed().compare("websocket", Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

bool hasHeaderField(const backend::HttpRequest& request, const QByteArray& name)
{
    for (const auto& [field, value] : request.headers) {
        Q_UNUSED(value);
        if (field.compare(name, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

}  // namespace vrex::server
