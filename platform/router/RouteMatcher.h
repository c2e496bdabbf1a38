#pragma once

#include "platform/router/MatchList.h"
#include "platform/router/PathPattern.h"
#include "platform/router/RouteTable.h"

namespace vrex::router {

// Finds the routes of a location in a route table: depth first, in table order, parents before
// children; the first route whose path (with its parents') takes the whole location wins.
class RouteMatcher {
public:
    explicit RouteMatcher(const RouteList& routes);

    // The matches of the location; an error naming the location when nothing matches. The targeted
    // page gets the whole location and the extra; the pages below it their matched path only.
    MatchList match(const Location& location, const Extra& extra) const;

    // The location a shell branch starts at: its initial location, else its first route's path.
    QString initialLocationOf(const ShellRoute& shell, int branch) const;

private:
    struct Node {
        const Route* route = nullptr;
        const ShellRoute* shell = nullptr;
        PathPattern pattern;
        QString fullPath;
        std::vector<Node> children;
        std::vector<std::vector<Node>> branches;
    };

    static std::vector<Node> compile(const RouteList& routes, const QString& parentPath);
    bool matchIn(const std::vector<Node>& nodes, const QStringList& segments, const QStringList& raw,
                 qsizetype from, const QString& parentLocation, const QMap<QString, QString>& parameters,
                 std::vector<RouteMatch>& chain) const;
    const Node* findShell(const std::vector<Node>& nodes, const ShellRoute& shell) const;

    std::vector<Node> roots_;
};

}  // namespace vrex::router
