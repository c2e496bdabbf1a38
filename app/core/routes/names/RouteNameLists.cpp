/*
 * Reads the two word lists on a worker and shares one resulting generator through a static
 * completer. The first bundledRouteNames() call starts the load, and later calls only take another
 * future of that completer. A read error is thrown on the worker, passes through the co_await and
 * is stored as the outcome, so it is not retried.
 */
#include "core/routes/names/RouteNameLists.h"

#include "platform/async/Completer.h"
#include "platform/async/Worker.h"

#include <QFile>

namespace vrex {

namespace {

QString readRouteNameList(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw RouteNameListError(path);
    const QByteArray bytes = file.readAll();
    // readAll() does not report a failure itself, so without this check a list cut short would
    // pass as complete.
    if (file.error() != QFileDevice::NoError) throw RouteNameListError(path);
    return QString::fromUtf8(bytes);
}

// Runs the one load of the bundled lists; nobody awaits this task, its result goes to the completer.
QCoro::Task<> fillBundledRouteNames(Completer<RouteNameGenerator> names)
{
    try {
        RouteNameGenerator generator = co_await loadRouteNames(bundledRouteNameLists());
        names.complete(std::move(generator));
    } catch (...) {
        names.completeError(std::current_exception());
    }
}

}  // namespace

RouteNameListFiles bundledRouteNameLists()
{
    return {QStringLiteral(":/assets/generator/pridavne_mena.txt"),
            QStringLiteral(":/assets/generator/podstatne_mena.txt")};
}

RouteNameListError::RouteNameListError(const QString& path)
    : std::runtime_error("the route name list " + path.toStdString() + " could not be read")
{
}

QCoro::Task<RouteNameGenerator> loadRouteNames(RouteNameListFiles files)
{
    // The job holds its own copy of the paths, since it runs on another thread.
    auto job = [files] {
        const QString adjectives = readRouteNameList(files.adjectives);
        const QString nouns = readRouteNameList(files.nouns);
        return RouteNameGenerator::fromText(adjectives, nouns);
    };
    RouteNameGenerator generator = co_await runOnWorker(std::move(job));
    co_return generator;
}

QCoro::Task<RouteNameGenerator> bundledRouteNames()
{
    // The initialiser of a local static runs once even when threads race to it.
    static const Completer<RouteNameGenerator> names = [] {
        Completer<RouteNameGenerator> completer;
        fillBundledRouteNames(completer);
        return completer;
    }();
    return names.future();
}

}  // namespace vrex
