#pragma once

#include "platform/router/Extra.h"
#include "platform/router/Location.h"

#include <QMap>
#include <QString>

#include <optional>

namespace vrex::router {

// What a page builder and a redirect see of a navigation.
struct RouteState {
    // The location this page shows: the whole location (with its query) for the page that a
    // navigation targets, the matched path alone for the pages below it.
    Location uri;
    // The part of the path this route matched ("/walls/abc") and the route's whole pattern
    // ("/walls/:wallId").
    QString matchedLocation;
    QString fullPath;
    QString name;
    QMap<QString, QString> pathParameters;
    // The navigation's in-memory object; given to the targeted page only.
    Extra extra;
    // Why the error page is shown; empty elsewhere.
    QString error;
    QString pageKey;

    QString location() const { return uri.toString(); }
    QString path() const { return uri.path; }
    // A path parameter of the route; the table guarantees the ones its pattern names.
    QString param(const QString& name) const { return pathParameters.value(name); }
    // A query parameter, or none when the location has none of that name.
    std::optional<QString> query(const QString& name) const { return uri.queryParameter(name); }
};

}  // namespace vrex::router
