/*
 * Compiles a route table into a tree of patterns and searches it with backtracking for the chain
 * of routes that takes a whole location. The recursive search carries the position in the path,
 * the location matched so far and the parameters found, and appends to a shared chain that it
 * undoes on failure. Nodes point into the table's routes, so the table's nodes must outlive the
 * matcher.
 */
#include "platform/router/RouteMatcher.h"

namespace vrex::router {

RouteMatcher::RouteMatcher(const RouteList& routes) : roots_(compile(routes, QStringLiteral("/"))) {}

std::vector<RouteMatcher::Node> RouteMatcher::compile(const RouteList& routes, const QString& parentPath)
{
    std::vector<Node> nodes;
    for (const RouteNode& entry : routes) {
        Node node;
        if (const Route* route = entry.route()) {
            node.route = route;
            node.pattern = PathPattern::compile(route->path);
            node.fullPath = joinPaths(parentPath, route->path);
            node.children = compile(route->routes, node.fullPath);
        } else if (const ShellRoute* shell = entry.shell()) {
            node.shell = shell;
            // A shell adds nothing to the path: its branches compile against the path of the
            // shell's parent.
            node.fullPath = parentPath;
            for (const ShellBranch& branch : shell->branches) node.branches.push_back(compile(branch.routes, parentPath));
        }
        nodes.push_back(std::move(node));
    }
    return nodes;
}

MatchList RouteMatcher::match(const Location& location, const Extra& extra) const
{
    MatchList list;
    list.uri = location;
    list.extra = extra;
    // Patterns are tested against segments, while matched locations are built from raw with the
    // same indexes, so both must divide the path alike.
    const QStringList raw = location.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList segments = location.segments();
    if (!matchIn(roots_, segments, raw, 0, QString(), {}, list.matches)) {
        list.matches.clear();
        list.error = QStringLiteral("no route for ") + location.toString();
        return list;
    }
    // The search gave each page its matched path as uri; the deepest page now gets the full
    // location, query included, and the extra.
    for (auto it = list.matches.rbegin(); it != list.matches.rend(); ++it) {
        if (it->isShell()) continue;
        it->state.uri = location;
        it->state.extra = extra;
        break;
    }
    for (RouteMatch& m : list.matches) {
        if (m.isShell()) m.state.uri = location;
    }
    return list;
}

// On success the chain holds the matches from the outermost down; on failure it is as it was on
// entry. For "/walls/abc", a route "/walls" takes segment 0 and its child ":wallId" is tried from
// segment 1, which ends the path.
bool RouteMatcher::matchIn(const std::vector<Node>& nodes, const QStringList& segments, const QStringList& raw,
                           qsizetype from, const QString& parentLocation, const QMap<QString, QString>& parameters,
                           std::vector<RouteMatch>& chain) const
{
    for (const Node& node : nodes) {
        if (node.shell) {
            for (size_t b = 0; b < node.branches.size(); ++b) {
                RouteMatch shellMatch;
                shellMatch.shell = node.shell;
                shellMatch.branch = static_cast<int>(b);
                shellMatch.state.matchedLocation = parentLocation.isEmpty() ? QStringLiteral("/") : parentLocation;
                shellMatch.state.fullPath = node.fullPath;
                shellMatch.state.pathParameters = parameters;
                chain.push_back(shellMatch);
                // The position stays the same because a shell takes no segment.
                if (matchIn(node.branches[b], segments, raw, from, parentLocation, parameters, chain)) return true;
                chain.pop_back();
            }
            continue;
        }
        // Each candidate works on its own copy, so parameters of a failed attempt do not leak into
        // its siblings.
        QMap<QString, QString> found = parameters;
        if (!node.pattern.matchAt(segments, from, found)) continue;
        const qsizetype next = from + node.pattern.size();
        QString matched = parentLocation;
        for (qsizetype i = from; i < next; ++i) matched += QLatin1Char('/') + raw[i];

        RouteMatch m;
        m.route = node.route;
        // A match of no segments is stored as "/", but children receive the empty text, so their
        // locations do not begin with "//".
        m.state.matchedLocation = matched.isEmpty() ? QStringLiteral("/") : matched;
        m.state.uri = Location::parse(m.state.matchedLocation);
        m.state.fullPath = node.fullPath;
        m.state.name = node.route->name;
        m.state.pathParameters = found;
        chain.push_back(m);
        if (next == segments.size()) {
            // A route at the end of the path counts if it can show or redirect; otherwise the
            // search moves on to its next sibling without trying its children.
            if (node.route->builder || node.route->redirect) return true;
        } else if (matchIn(node.children, segments, raw, next, matched, found, chain)) {
            return true;
        }
        chain.pop_back();
    }
    return false;
}

const RouteMatcher::Node* RouteMatcher::findShell(const std::vector<Node>& nodes, const ShellRoute& shell) const
{
    for (const Node& node : nodes) {
        // Shells are compared by address, so the argument must be the table's own object, not a
        // copy.
        if (node.shell == &shell) return &node;
        if (const Node* inner = findShell(node.children, shell)) return inner;
        for (const auto& branch : node.branches) {
            if (const Node* inner = findShell(branch, shell)) return inner;
        }
    }
    return nullptr;
}

QString RouteMatcher::initialLocationOf(const ShellRoute& shell, int branch) const
{
    if (branch < 0 || branch >= static_cast<int>(shell.branches.size())) return {};
    const ShellBranch& b = shell.branches[static_cast<size_t>(branch)];
    if (!b.initialLocation.isEmpty()) return b.initialLocation;
    const Node* node = findShell(roots_, shell);
    if (!node || node->branches[static_cast<size_t>(branch)].empty()) return {};
    // This is pattern text, so a branch whose first route has a parameter needs an explicit
    // initialLocation.
    return node->branches[static_cast<size_t>(branch)].front().fullPath;
}

}  // namespace vrex::router
