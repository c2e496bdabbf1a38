#include "platform/backend/http/HttpRouting.h"

namespace vrex::backend {

namespace {

// What a browser sends to another origin without asking first; anything else it asks about
// first, and no server of ours ever says yes.
bool isBodyTypeAnyPageMaySend(const QByteArray& mediaType)
{
    return mediaType.isEmpty() || mediaType == "application/x-www-form-urlencoded" ||
           mediaType == "multipart/form-data" || mediaType == "text/plain";
}

}  // namespace

HttpRoute routeAmong(const std::vector<std::shared_ptr<RouteHandler>>& handlers, const HttpRequest& head,
                     qint64 contentLength)
{
    for (const auto& handler : handlers) {
        if (!handler->accepts(head)) continue;
        if (contentLength > handler->maxBodyBytes(head)) return HttpRoute{nullptr, HttpResponse::text(413, "body too large")};
        return HttpRoute{handler, std::nullopt};
    }
    return HttpRoute{nullptr, HttpResponse::text(404, "not found")};
}

bool isPlainPostFromElsewhere(const HttpRequest& head, const std::function<bool(const QByteArray&)>& originIsOurs)
{
    if (head.method != "POST" || !isBodyTypeAnyPageMaySend(head.mediaType())) return false;
    // A browser sends the page's origin, or "null" for a page that keeps its origin to itself
    // (which none of ours does).
    for (const auto& [name, value] : head.headers) {
        if (name.compare("Origin", Qt::CaseInsensitive) == 0 && !originIsOurs(value)) return true;
    }
    return false;
}

}  // namespace vrex::backend
