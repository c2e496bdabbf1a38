// The generator screen's proposals on the 300-hold sample wall, the real generator on the worker
// pool and the system clock:
// - from the finished template arriving (onTemplate) to the first usable proposal published on the
//   UI thread; goal under 150 ms;
// - the UI thread's longest gap between two turns of its event loop while the three proposals ahead
//   are generated and published, with the plain and the wide lens (the band is laid on the worker);
//   goal no gap over 16 ms.
#include "bench/support/BenchMain.h"
#include "features/generator/domain/WallTemplate.h"
#include "features/generator/presentation/GeneratorScreenController.h"
#include "platform/preferences/PreferencesProvider.h"
#include "platform/providers/ProviderContainer.h"
#include "tools/template-seed/SampleTemplate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

namespace {

vrex::WallTemplate screenBenchWall(bool wideLens)
{
    const vrex::WallTemplate stored = vrex::WallTemplate::fromMap(QString::fromLatin1(vrex::tools::kSampleTemplateId),
                                                                  vrex::tools::sampleTemplateDocument());
    vrex::WallTemplateChanges changes;
    changes.photoUrl = QStringLiteral("http://127.0.0.1:9/sample.jpg?token=bench");
    changes.wideLens = wideLens;
    return stored.copyWith(changes);
}

// A session of its own: the settings in a preferences file of the bench's, the bundled names.
std::shared_ptr<vrex::providers::ProviderContainer> screenBenchSession(const QTemporaryDir& dir)
{
    return vrex::providers::ProviderContainer::create({vrex::preferences::preferencesProvider.overrideWithValue(
        vrex::preferences::PreferencesStore::open(dir.filePath(QStringLiteral("bench-preferences.json"))))});
}

std::unique_ptr<vrex::GeneratorScreenController> screenBenchController(
    const std::shared_ptr<vrex::providers::ProviderContainer>& session, quint32 seed)
{
    vrex::GeneratorScreenController::Options options;
    options.session = session;
    options.randomSeed = seed;
    options.track = [](const QString&) {};
    auto controller = std::make_unique<vrex::GeneratorScreenController>(std::move(options));
    controller->start();
    return controller;
}

// Turns the event loop until the condition holds (or 10 s pass).
void screenBenchPumpUntil(const std::function<bool()>& condition)
{
    QElapsedTimer limit;
    limit.start();
    while (!condition() && limit.elapsed() < 10'000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
}

bool screenBenchAnyUsable(const vrex::GeneratorScreenController& controller)
{
    return std::any_of(controller.entries().begin(), controller.entries().end(),
                       [](const vrex::GeneratorEntryPtr& entry) { return entry->usable(); });
}

bool screenBenchAllPublished(const vrex::GeneratorScreenController& controller)
{
    return !controller.entries().isEmpty() &&
           std::none_of(controller.entries().begin(), controller.entries().end(),
                        [](const vrex::GeneratorEntryPtr& entry) { return entry->generating(); });
}

void generatorFirstUsableProposal(benchmark::State& state)
{
    const QTemporaryDir dir;
    const auto session = screenBenchSession(dir);
    const vrex::WallTemplate wall = screenBenchWall(false);
    quint32 seed = 1;
    double slowestMs = 0;
    for (auto _ : state) {
        auto controller = screenBenchController(session, seed++);
        QElapsedTimer took;
        took.start();
        controller->onTemplate(wall);
        screenBenchPumpUntil([&] { return screenBenchAnyUsable(*controller); });
        const double ms = static_cast<double>(took.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000);
        slowestMs = std::max(slowestMs, ms);
        controller->close();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    state.counters["slowest_ms"] = slowestMs;
    state.SetLabel("goal < 150 ms from the template to the first usable proposal");
}

void generatorUiThreadGaps(benchmark::State& state)
{
    const QTemporaryDir dir;
    const auto session = screenBenchSession(dir);
    const bool wideLens = state.range(0) != 0;
    const vrex::WallTemplate wall = screenBenchWall(wideLens);
    quint32 seed = 100;
    double longestGapMs = 0;
    for (auto _ : state) {
        auto controller = screenBenchController(session, seed++);
        // A timer that fires on every turn of the loop: the time between two firings is how long
        // the UI thread was busy in between.
        QElapsedTimer sinceLast;
        double longest = 0;
        QTimer turns;
        turns.setInterval(0);
        QObject::connect(&turns, &QTimer::timeout, [&] {
            longest = std::max(longest, static_cast<double>(sinceLast.nsecsElapsed()) / 1e6);
            sinceLast.restart();
        });
        QElapsedTimer took;
        took.start();
        sinceLast.start();
        turns.start();
        controller->onTemplate(wall);
        screenBenchPumpUntil([&] { return screenBenchAllPublished(*controller); });
        turns.stop();
        state.SetIterationTime(static_cast<double>(took.nsecsElapsed()) / 1e9);
        longestGapMs = std::max(longestGapMs, longest);
        controller->close();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }
    state.counters["longest_gap_ms"] = longestGapMs;
    state.SetLabel(wideLens ? "wide lens; goal no UI-thread gap over 16 ms" : "goal no UI-thread gap over 16 ms");
}

}  // namespace

BENCHMARK(generatorFirstUsableProposal)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(generatorUiThreadGaps)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

int main(int argc, char** argv)
{
    return vrex::bench::runBenchmarks<QCoreApplication>(argc, argv);
}
