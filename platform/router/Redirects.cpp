/*
 * Follows redirects from a requested location until one match list stands or the chain fails.
 * Every round matches the current location afresh, asks the top-level redirect, and asks the
 * routes' own redirects if that gave no answer. Failures come back as error lists, so exceptions
 * thrown by a redirect do not reach the caller.
 */
#include "platform/router/Redirects.h"

#include <exception>

namespace vrex::router {

namespace {

MatchList errorList(const Location& location, const Extra& extra, QString error)
{
    MatchList list;
    list.uri = location;
    list.extra = extra;
    list.error = std::move(error);
    return list;
}

std::optional<QString> routeRedirectOf(const MatchList& list)
{
    for (const RouteMatch& m : list.matches) {
        if (!m.route || !m.route->redirect) continue;
        // Pages below the target carry just their matched path, so a copy of the state gets the
        // full location and extra before the redirect sees it.
        RouteState state = m.state;
        state.uri = list.uri;
        state.extra = list.extra;
        if (auto next = m.route->redirect(state)) return next;
    }
    return std::nullopt;
}

}  // namespace

RouteState redirectStateOf(const MatchList& list)
{
    RouteState state;
    state.uri = list.uri;
    state.matchedLocation = list.uri.path;
    state.extra = list.extra;
    state.error = list.error;
    if (!list.matches.empty()) {
        const RouteMatch& last = list.matches.back();
        state.fullPath = last.state.fullPath;
        state.name = last.state.name;
        state.pathParameters = last.state.pathParameters;
    }
    return state;
}

MatchList resolveLocation(const RouteMatcher& matcher, const Location& requested, const Extra& extra,
                          const Redirect& topLevel, int limit)
{
    Location location = requested;
    // Kept for the error text, which shows the whole chain of locations.
    QStringList chain{location.toString()};
    for (int redirects = 0;; ++redirects) {
        MatchList list = matcher.match(location, extra);
        std::optional<QString> next;
        try {
            if (topLevel) next = topLevel(redirectStateOf(list));
            // A list in error has no routes to ask, but the top-level redirect above may still
            // have rescued it.
            if (!next && !list.isError()) next = routeRedirectOf(list);
        } catch (const std::exception& e) {
            return errorList(location, extra, QStringLiteral("redirect failed at %1: %2")
                                                  .arg(location.toString(), QString::fromUtf8(e.what())));
        } catch (...) {
            return errorList(location, extra, QStringLiteral("redirect failed at ") + location.toString());
        }
        if (!next) return list;
        const Location target = Location::parse(*next);
        if (target.toString() == location.toString()) return list;
        chain << target.toString();
        // With a limit of 5, the fifth redirect has redirects at 4 and passes; the sixth gives 5 +
        // 1 > 5 and fails.
        if (redirects + 1 > limit) {
            return errorList(target, extra, QStringLiteral("too many redirects: ") + chain.join(QStringLiteral(" → ")));
        }
        location = target;
    }
}

}  // namespace vrex::router
