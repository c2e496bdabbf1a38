/*
 * Loads the shipped glossary through one shared completer: the first bundledGlossary() call
 * creates it and starts the load, and each later call takes its future from the same one.
 */
#include "features/glossary/data/GlossaryProvider.h"

#include "features/glossary/data/GlossaryLogging.h"
#include "platform/async/Completer.h"
#include "platform/async/Worker.h"

#include <QFile>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcGlossary, "vrex.glossary", QtWarningMsg)

namespace vrex {

namespace {

Glossary readGlossaryFile(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        qCWarning(lcGlossary) << "no glossary file at" << path << "- the glossary is empty";
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("the glossary file could not be opened");
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got even when reading breaks off, so a failure shows only in
    // error().
    if (file.error() != QFileDevice::NoError) throw std::runtime_error("the glossary file could not be read");
    return Glossary::parse(QString::fromUtf8(bytes));
}

// The one load of the shipped file; its result goes to the completer, nobody awaits this task.
QCoro::Task<> fillBundledGlossary(Completer<Glossary> glossary)
{
    try {
        Glossary loaded = co_await loadGlossary(bundledGlossaryPath());
        glossary.complete(std::move(loaded));
    } catch (...) {
        // An exception left in this task would never reach those who wait for the future, so it is
        // passed on.
        glossary.completeError(std::current_exception());
    }
}

QCoro::Task<Glossary> bundledGlossary()
{
    // Initialised once a run, so a failed load is kept too: later calls get the same error and the
    // file is not read again.
    static const Completer<Glossary> glossary = [] {
        Completer<Glossary> completer;
        fillBundledGlossary(completer);
        return completer;
    }();
    return glossary.future();
}

}  // namespace

QString bundledGlossaryPath()
{
    return QStringLiteral(":/assets/glossary/climbing_glossary.json");
}

QCoro::Task<Glossary> loadGlossary(QString path)
{
    // The path is captured by value because the job runs on another thread.
    auto job = [path] { return readGlossaryFile(path); };
    Glossary glossary = co_await runOnWorker(std::move(job));
    co_return glossary;
}

const providers::FutureProvider<Glossary> glossaryProvider("glossaryProvider",
                                                           [](providers::Ref&) { return bundledGlossary(); });

}  // namespace vrex
