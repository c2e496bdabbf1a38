#pragma once

// The route name word lists as files: the two shipped with the application, read and turned into a
// generator on a worker thread.
#include "core/routes/names/RouteNameGenerator.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <stdexcept>

namespace vrex {

// Where the two word lists are read from.
struct RouteNameListFiles {
    QString adjectives;
    QString nouns;
};

// The lists bundled with the application (Qt resources): adjectives and nouns, one word a line.
RouteNameListFiles bundledRouteNameLists();

// A word list that is missing or cannot be read.
class RouteNameListError : public std::runtime_error {
public:
    explicit RouteNameListError(const QString& path);
};

// Reads both lists (adjectives first, UTF-8) and builds the generator, all on a worker thread, so
// the calling thread never waits on a file. Fails with RouteNameListError.
QCoro::Task<RouteNameGenerator> loadRouteNames(RouteNameListFiles files);

// The generator of the bundled lists, loaded once in the process on first call; every later call,
// from any session, awaits the same result (or its failure).
QCoro::Task<RouteNameGenerator> bundledRouteNames();

}  // namespace vrex
